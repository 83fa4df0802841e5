// GPX writing (layout, escaping, numbers, file names), reading (ranges, names, dialects of other
// programs, malformed and hostile XML) and the round trip checked against the GPX 1.1 schema.

#include "WaypointGpxSchema.h"

#include "Waypoints/GPXReader.h"
#include "Core/GPXText.h"
#include "Waypoints/GPXWriter.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimeZone>

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace {

using namespace Qt::StringLiterals;

// A fixed instant in UTC, so every written document is reproducible. It appears in the metadata as
// 2025-06-01T08:30:00.000Z, with milliseconds and no offset other than Z.
const QDateTime kGPXDate(QDate(2025, 6, 1), QTime(8, 30), Qt::UTC);

// The folder comes from a macro set at build time, so the fixtures are found whatever directory
// the tests run in.
QString gpxFixture(const QString &name)
{
    return QStringLiteral(PLK_SOURCE_DIR "/tests/Waypoints/data/gpx/") + name;
}

// The id is derived from the name, so two waypoints built with the same name would share an id.
SavedWaypoint gpxWaypoint(const QString &name, double lat, double lng, WaypointSymbol symbol = WaypointSymbol::Pin)
{
    SavedWaypoint waypoint;
    waypoint.id = u"id-"_s + name;
    waypoint.name = name;
    waypoint.lat = lat;
    waypoint.lng = lng;
    waypoint.symbol = symbol;
    waypoint.listId = u"list-1"_s;
    return waypoint;
}

RoutePlanPoint gpxPlanPoint(const QString &name, double lat, double lon)
{
    RoutePlanPoint point;
    point.name = name;
    point.lat = lat;
    point.lon = lon;
    return point;
}

// An empty result means the text validates. Callers compare it with "" rather than test a flag, so
// a failure prints the schema messages themselves.
QString schemaErrors(const QString &text)
{
    return waypointGpxSchemaErrors(text);
}

TEST(GPXWriter, WritesTheFixedLayout)
{
    // The origin, the intermediate points and the destination are held in separate fields; the
    // writer must flatten them in that order into the three rtept elements expected below.
    WaypointRoutePlan plan;
    plan.name = u"Groix"_s;
    plan.origin = gpxPlanPoint(u"Lorient"_s, 47.7, -3.36);
    plan.waypoints = {gpxPlanPoint(u"Passe"_s, 47.65, -3.42)};
    plan.destination = gpxPlanPoint(u"Port-Tudy"_s, 47.6445, -3.4462);
    // The longitude is the whole number -3 and must still be written as -3.000000. The name and
    // the symbol's text are both "Bouée" here, which is why the word occurs twice in the wpt
    // element.
    const QString text = GPXWriter::document(u"Mes waypoints"_s, {gpxWaypoint(u"Bouée"_s, 47.5, -3, WaypointSymbol::Buoy)},
                                             {plan}, kGPXDate);
    EXPECT_EQ(text.toStdString(),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<gpx version=\"1.1\" creator=\"Pelorin\" xmlns=\"http://www.topografix.com/GPX/1/1\">\n"
              "  <metadata>\n"
              "    <name>Mes waypoints</name>\n"
              "    <time>2025-06-01T08:30:00.000Z</time>\n"
              "  </metadata>\n"
              "  <wpt lat=\"47.500000\" lon=\"-3.000000\">\n"
              "    <name>Bouée</name>\n"
              "    <sym>Bouée</sym>\n"
              "  </wpt>\n"
              "  <rte>\n"
              "    <name>Groix</name>\n"
              "    <rtept lat=\"47.700000\" lon=\"-3.360000\">\n"
              "      <name>Lorient</name>\n"
              "    </rtept>\n"
              "    <rtept lat=\"47.650000\" lon=\"-3.420000\">\n"
              "      <name>Passe</name>\n"
              "    </rtept>\n"
              "    <rtept lat=\"47.644500\" lon=\"-3.446200\">\n"
              "      <name>Port-Tudy</name>\n"
              "    </rtept>\n"
              "  </rte>\n"
              "</gpx>\n");
}

TEST(GPXWriter, EmptyDocumentHasSevenLinesAndValidates)
{
    const QString text = GPXWriter::document(u"Vide"_s, {}, {}, kGPXDate);
    // The seven are the XML declaration, the gpx start tag, the four lines of metadata (its start
    // tag, name, time and end tag) and the gpx end tag. With no points nothing else is written,
    // and the last line ends with a newline too.
    EXPECT_EQ(text.count(u'\n'), 7);
    EXPECT_TRUE(text.endsWith(u"</gpx>\n"_s));
    EXPECT_EQ(schemaErrors(text).toStdString(), "");
}

TEST(GPXWriter, EscapesMarkupOnceAndKeepsOtherCharacters)
{
    // The input is plain text, never markup that is already escaped. The "&amp;" in it therefore
    // becomes "&amp;amp;", which reads back as the five characters that were typed, while é needs
    // no escape in UTF-8.
    EXPECT_EQ(GPXText::escaped(u"A&B <C> \"D\" 'E' é &amp;"_s).toStdString(),
              "A&amp;B &lt;C&gt; &quot;D&quot; &apos;E&apos; é &amp;amp;");
}

TEST(GPXWriter, DropsEveryCharacterXMLForbidsAndReadsBackWhatIsLeft)
{
    QString forbidden;
    // Covers the control characters from 0 to 0x1f. Tab, line feed and carriage return are the
    // three XML 1.0 allows, so 29 of the 32 are collected.
    for (char16_t u = 0; u < 0x20; ++u) {
        if (u != 0x09 && u != 0x0a && u != 0x0d)
            forbidden += QChar(u);
    }
    // The low half must come before the high half. In the other order 0xd800 0xdc00 would be a
    // valid pair, the character U+10000, which XML permits and the writer would have to keep.
    forbidden += QChar(0xdc00); // a lone low surrogate
    forbidden += QChar(0xd800); // a lone high surrogate
    forbidden += QChar(0xfffe);
    forbidden += QChar(0xffff);
    // The fish lies outside the 16-bit range and is stored as a proper surrogate pair, so the
    // filter has to tell pairs from lone halves and cannot simply drop every surrogate.
    const QString name = u"Bou"_s + forbidden + u"ée 🐟"_s;
    EXPECT_EQ(GPXText::escaped(name), u"Bouée 🐟"_s);
    const QString text = GPXWriter::document(u"Doc"_s + forbidden, {gpxWaypoint(name, 47.5, -3, WaypointSymbol::Fish)}, {},
                                             kGPXDate);
    EXPECT_EQ(schemaErrors(text).toStdString(), "");
    const auto rows = GPXReader::rows(text.toUtf8());
    // Stops the test here if the count is wrong, because front() on an empty result is undefined.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows.front().name, u"Bouée 🐟"_s);
}

// The schema's longitude range includes -180 but excludes 180. Both name the same meridian, so the
// writer changes the sign; without that a point at 180 would make the file invalid.
TEST(GPXWriter, WritesLongitude180AsMinus180)
{
    // The plan has neither origin nor intermediate points, so its destination is the only rtept.
    // This checks the sign change for routes as well as for waypoints.
    WaypointRoutePlan plan;
    plan.name = u"Antiméridien"_s;
    plan.destination = gpxPlanPoint(u"Est"_s, -16.5, 180);
    const QString text = GPXWriter::document(u"Doc"_s, {gpxWaypoint(u"Fidji"_s, -17, 180, WaypointSymbol::Star)}, {plan},
                                             kGPXDate);
    EXPECT_EQ(schemaErrors(text).toStdString(), "");
    EXPECT_TRUE(text.contains(u"<wpt lat=\"-17.000000\" lon=\"-180.000000\">"_s));
    EXPECT_TRUE(text.contains(u"<rtept lat=\"-16.500000\" lon=\"-180.000000\">"_s));
}

// GoogleTest finds PrintTo by argument lookup and prints the case name on failure; without it the
// struct would be shown as raw bytes.
struct CoordinateTextCase
{
    std::string name;
    double value;
    std::string expected;
    friend void PrintTo(const CoordinateTextCase &c, std::ostream *os) { *os << c.name; }
};
class GPXCoordinateTest : public ::testing::TestWithParam<CoordinateTextCase> {};
TEST_P(GPXCoordinateTest, HasSixDecimalsAndAPoint)
{
    // The tests run with LANG=fr_FR.UTF-8: a locale-following format would write a comma.
    EXPECT_EQ(GPXText::degrees(GetParam().value).toStdString(), GetParam().expected);
}
// The seventh decimal is rounded and not cut: 47.1234567 gives 47.123457. Trailing zeros stay, so
// -33.8688197 gives -33.868820. The last argument turns the case name into part of the test name,
// so names must be unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(GPX, GPXCoordinateTest, ::testing::Values(
    CoordinateTextCase{"Half", 47.5, "47.500000"},
    CoordinateTextCase{"NegativeWhole", -3, "-3.000000"},
    CoordinateTextCase{"RoundsTheSeventhDecimal", 47.1234567, "47.123457"},
    CoordinateTextCase{"Zero", 0, "0.000000"},
    CoordinateTextCase{"SouthWest", -33.8688197, "-33.868820"}),
    [](const auto &row) { return row.param.name; });

struct FileNameCase
{
    std::string name;
    QString input;
    std::string expected;
    friend void PrintTo(const FileNameCase &c, std::ostream *os) { *os << c.name; }
};
class GPXFileNameTest : public ::testing::TestWithParam<FileNameCase> {};
TEST_P(GPXFileNameTest, FoldsToAsciiWords)
{
    EXPECT_EQ(GPXWriter::fileName(GetParam().input).toStdString(), GetParam().expected);
}
// Letters lose their accents and become lower case, and a run of other characters becomes one
// hyphen, with none left at either end: "  Façade — Sud  " gives facade-sud. When nothing remains,
// as for "***", the word "waypoints" stands in, so the name is never just the prefix.
INSTANTIATE_TEST_SUITE_P(GPX, GPXFileNameTest, ::testing::Values(
    FileNameCase{"MesWaypoints", u"Mes waypoints"_s, "pelorin-mes-waypoints.gpx"},
    FileNameCase{"Empty", u""_s, "pelorin-waypoints.gpx"},
    FileNameCase{"Diacritics", u"Île d'Yeu 2025"_s, "pelorin-ile-d-yeu-2025.gpx"},
    FileNameCase{"OnlyAsterisks", u"***"_s, "pelorin-waypoints.gpx"},
    FileNameCase{"Cedilla", u"  Façade — Sud  "_s, "pelorin-facade-sud.gpx"}),
    [](const auto &row) { return row.param.name; });

// Coordinates are expected as text because import rows carry them as text, which makes the exact
// spelling part of the check. An empty list means the reader gives no row at all.
struct GPXReadCase
{
    std::string name;
    QByteArray body; // the children of <gpx>
    std::vector<std::array<std::string, 3>> expected; // name, lat, lng
    friend void PrintTo(const GPXReadCase &c, std::ostream *os) { *os << c.name; }
};
class GPXReaderTest : public ::testing::TestWithParam<GPXReadCase> {};
TEST_P(GPXReaderTest, ReadsPoints)
{
    // The end tag is added even to a body that breaks off, so in the cut-off case the input ends
    // in "<na</gpx>" and the reader meets a syntax error after one completed point.
    const QByteArray bytes = "<?xml version=\"1.0\"?><gpx version=\"1.1\" creator=\"t\" "
                             "xmlns=\"http://www.topografix.com/GPX/1/1\">" + GetParam().body + "</gpx>";
    std::vector<std::array<std::string, 3>> got;
    // Whatever the body, a row that is returned must be preselected and free of warnings; a point
    // that cannot be read is left out instead of being flagged.
    for (const WaypointImportRow &row : GPXReader::rows(bytes)) {
        got.push_back({row.name.toStdString(), row.lat.toStdString(), row.lng.toStdString()});
        EXPECT_EQ(row.source, u"GPX");
        EXPECT_TRUE(row.selected);
        EXPECT_FALSE(row.warning);
    }
    EXPECT_EQ(got, GetParam().expected);
}
// Whole numbers come back with one decimal, so "90" reads as "90.0", and +4.75e1 as "47.5".
// Unnamed points are numbered by their place among the rows kept: a point dropped for its missing
// lon uses up no number, so the next one is "Waypoint 1", while a blank name after a named point
// gives "Waypoint 2". Track points count only when there are no waypoints or route points, even if
// the track comes first in the document.
INSTANTIATE_TEST_SUITE_P(GPX, GPXReaderTest, ::testing::Values(
    GPXReadCase{"LatitudeAbove90Ignored", R"(<wpt lat="91" lon="0"><name>A</name></wpt>)", {}},
    GPXReadCase{"BoundsAccepted", R"(<wpt lat="90" lon="-180"><name>Pole</name></wpt>)", {{"Pole", "90.0", "-180.0"}}},
    GPXReadCase{"SpacesAroundNumbersRead", "<wpt lat=\" 47 \" lon=\"\t-3\n\"><name>A</name></wpt>", {{"A", "47.0", "-3.0"}}},
    GPXReadCase{"SpaceInsideANumberIgnored", R"(<wpt lat="4 7" lon="-3"><name>A</name></wpt>)", {}},
    GPXReadCase{"DecimalCommaIgnored", R"(<wpt lat="47,5" lon="-3"><name>A</name></wpt>)", {}},
    GPXReadCase{"SignAndExponentRead", R"(<wpt lat="+4.75e1" lon="-1e-05"><name>A</name></wpt>)",
                {{"A", "47.5", "-1e-05"}}},
    GPXReadCase{"NotFiniteIgnored", R"(<wpt lat="nan" lon="0"/><wpt lat="0" lon="inf"/>)", {}},
    GPXReadCase{"MissingLonIgnoredWithItsName", R"(<wpt lat="47"><name>A</name></wpt><wpt lat="1" lon="2"/>)",
                {{"Waypoint 1", "1.0", "2.0"}}},
    GPXReadCase{"WaypointsWinOverTrack",
                R"(<trk><trkseg><trkpt lat="1" lon="1"/></trkseg></trk><wpt lat="2" lon="2"><name>W</name></wpt>)",
                {{"W", "2.0", "2.0"}}},
    GPXReadCase{"RouteAndWaypointsInDocumentOrder",
                R"(<rte><rtept lat="1" lon="1"><name>R</name></rtept></rte><wpt lat="2" lon="2"><name>W</name></wpt>)",
                {{"R", "1.0", "1.0"}, {"W", "2.0", "2.0"}}},
    GPXReadCase{"BlankNameNumbered", R"(<wpt lat="1" lon="1"><name>A</name></wpt><wpt lat="2" lon="2"><name> 
 </name></wpt>)",
                {{"A", "1.0", "1.0"}, {"Waypoint 2", "2.0", "2.0"}}},
    GPXReadCase{"EntityReadWhole", R"(<wpt lat="1" lon="1"><name>Houat &amp; Hoëdic</name></wpt>)",
                {{"Houat & Hoëdic", "1.0", "1.0"}}},
    GPXReadCase{"CDATAIsText", R"(<wpt lat="1" lon="1"><name><![CDATA[Houat & <Hoëdic>]]></name></wpt>)",
                {{"Houat & <Hoëdic>", "1.0", "1.0"}}},
    GPXReadCase{"CDATABesideText", R"(<wpt lat="1" lon="1"><name>Ile <![CDATA[d'Yeu]]></name></wpt>)",
                {{"Ile d'Yeu", "1.0", "1.0"}}},
    GPXReadCase{"OtherNamesIgnored",
                R"(<metadata><name>Doc</name></metadata><rte><name>Route</name><rtept lat="1" lon="1"><desc>d</desc></rtept></rte>)",
                {{"Waypoint 1", "1.0", "1.0"}}},
    GPXReadCase{"CutOffKeepsCompletedPoints", R"(<wpt lat="1" lon="1"><name>A</name></wpt><wpt lat="2" lon="2"><na)",
                {{"A", "1.0", "1.0"}}}),
    [](const auto &row) { return row.param.name; });

TEST(GPXReader, ShortestTextOfAnyFiniteNumberReadsBackTheSame)
{
    // The comparison is exact, without a tolerance: shortestText must keep enough digits to
    // identify the double, and number must accept exponents up to the largest finite value of
    // either sign.
    for (const double value : {1.0, -180.0, 47.123456789, 1e-05, 1.2222222222222222e119, -1e300,
                               std::numeric_limits<double>::max(), -std::numeric_limits<double>::max()})
        EXPECT_EQ(GPXReader::number(GPXReader::shortestText(value)), value) << value;
}

TEST(GPXReader, NotXMLOrEmptyGivesNoRow)
{
    EXPECT_TRUE(GPXReader::rows("Ceci n'est pas du XML").empty());
    EXPECT_TRUE(GPXReader::rows({}).empty());
}

TEST(GPXReader, DeepNestingReadsWithoutRecursion)
{
    // The one waypoint is complete before the nesting starts, and neither the nested elements nor
    // gpx is ever closed. A reader that called itself once per level would run out of stack at
    // 200,000 levels; this one must reach the end and still return the point.
    QByteArray bytes = "<gpx><wpt lat=\"1\" lon=\"2\"><name>A</name></wpt>";
    for (int i = 0; i < 200000; ++i)
        bytes += "<e>";
    const auto rows = GPXReader::rows(bytes);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].name, u"A");
}

TEST(GPXReader, KeepsTheFirst500AndCountsTheRest)
{
    QByteArray bytes = "<gpx>";
    // The remainder keeps latitudes between 0 and 89, so no point is dropped for its range and all
    // 10,000 count towards the limit: 500 kept, 9,500 left out.
    for (int i = 0; i < 10'000; ++i)
        bytes += "<wpt lat=\"" + QByteArray::number(i % 90) + "\" lon=\"1\"/>";
    bytes += "</gpx>";
    const GPXReader::Reading reading = GPXReader::read(bytes);
    EXPECT_EQ(reading.leftOut, 9'500);
    const auto &rows = reading.rows;
    ASSERT_EQ(rows.size(), 500u);
    EXPECT_EQ(rows.front().id, u"row-0");
    // Ids count from 0 and default names from 1, so the 500th row is row-499 but is called
    // "Waypoint 500".
    EXPECT_EQ(rows.back().id, u"row-499");
    EXPECT_EQ(rows.back().name, u"Waypoint 500");
}

TEST(GPXReader, EntityDeclarationsAreNeverExpanded)
{
    // Billion laughs: nine levels of ten references; expanded it would take gigabytes.
    QByteArray dtd = "<?xml version=\"1.0\"?>\n<!DOCTYPE gpx [\n<!ENTITY l0 \"ha\">\n";
    // Builds l1 to l9, each made of ten references to the one before. l9 thus stands for 10^9
    // copies of the two letters in l0, about 2 GB of text.
    for (int i = 1; i < 10; ++i) {
        dtd += "<!ENTITY l" + QByteArray::number(i) + " \"";
        for (int j = 0; j < 10; ++j)
            dtd += "&l" + QByteArray::number(i - 1) + ";";
        dtd += "\">\n";
    }
    dtd += "]>\n<gpx><wpt lat=\"1\" lon=\"1\"><name>&l9;</name></wpt></gpx>";
    // The point has valid coordinates, yet it gives no row: the reference in its name ends the
    // reading before the point is complete.
    EXPECT_TRUE(GPXReader::rows(dtd).empty());
    // An entity that refers to a file on disk has the same outcome. The point is not returned, so
    // no file content can turn up as a waypoint name.
    const QByteArray external = "<?xml version=\"1.0\"?><!DOCTYPE gpx [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>"
                                "<gpx><wpt lat=\"1\" lon=\"1\"><name>&x;</name></wpt></gpx>";
    EXPECT_TRUE(GPXReader::rows(external).empty());
}

// The file is a name inside the GPX fixture folder; the expected triples are name, latitude and
// longitude, in the order the reader returns them.
struct DialectCase
{
    std::string name;
    QString file;
    std::vector<std::array<std::string, 3>> expected;
    friend void PrintTo(const DialectCase &c, std::ostream *os) { *os << c.name; }
};
class GPXDialectTest : public ::testing::TestWithParam<DialectCase> {};
TEST_P(GPXDialectTest, ImportsFilesOfOtherPrograms)
{
    QFile file(gpxFixture(GetParam().file));
    // A fixture that cannot be opened ends the test here, instead of showing up below as a
    // puzzling difference between lists.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    std::vector<std::array<std::string, 3>> got;
    // The bytes are handed over undecoded, so the reader itself has to settle the encoding of each
    // file.
    for (const WaypointImportRow &row : GPXReader::rows(file.readAll()))
        got.push_back({row.name.toStdString(), row.lat.toStdString(), row.lng.toStdString()});
    EXPECT_EQ(got, GetParam().expected);
}
// Digits are kept as far as the file gives them, such as 47.638333333, and not cut to the six
// decimals the writer uses. A point without a name is numbered by its position, so the second of
// three is "Waypoint 2" although the first has a name of its own.
INSTANTIATE_TEST_SUITE_P(GPX, GPXDialectTest, ::testing::Values(
    DialectCase{"ChartplotterExtensionsAndMissingName", u"garmin-extensions.gpx"_s,
                {{"LORIENT ENTREE", "47.711667", "-3.36"}, {"Waypoint 2", "47.6445", "-3.4462"},
                 {"Belle-Île & Houat", "47.0", "-2.5"}}},
    DialectCase{"PlannerRouteWithExtensions", u"opencpn-route.gpx"_s,
                {{"001", "47.638333333", "-3.45"}, {"Penfret", "47.716666667", "-3.995"}, {"Waypoint 3", "47.7", "-4.0"}}},
    DialectCase{"TrackOnly", u"track-only.gpx"_s,
                {{"Waypoint 1", "47.273184", "-2.213708"}, {"Waypoint 2", "47.273551", "-2.214993"}}},
    DialectCase{"NamespacePrefix", u"prefixed.gpx"_s,
                {{"Pointe du Raz", "48.0383", "-4.7433"}, {"Cap Fréhel", "48.6833", "-2.3167"}}},
    DialectCase{"GPX10Latin1", u"gpx10.gpx"_s, {{"La Rochelle", "46.1591", "-1.152"}, {"Île de Ré", "46.2", "-1.35"}}}),
    [](const auto &row) { return row.param.name; });

TEST(GPXRoundTrip, WrittenFilesValidateAndReadBackEqual)
{
    const std::vector<SavedWaypoint> waypoints{
        gpxWaypoint(u"Port-Tudy"_s, 47.6445, -3.4462, WaypointSymbol::Harbor),
        gpxWaypoint(u"A&B <\"quai\"> l'île"_s, -33.8688197, 151.2092955, WaypointSymbol::Danger),
        gpxWaypoint(u"Équateur"_s, 0, 0, WaypointSymbol::Star),
        gpxWaypoint(u"Pôle"_s, 90, -180, WaypointSymbol::Fish)};
    // No origin is set, so the route contributes two points, the intermediate one and the
    // destination.
    WaypointRoutePlan plan;
    plan.name = u"Tour & retour"_s;
    plan.waypoints = {gpxPlanPoint(u"Passe <1>"_s, 47.65, -3.42)};
    plan.destination = gpxPlanPoint(u"Arrivée"_s, 47.7, -3.36);
    const QString text = GPXWriter::document(u"Mes waypoints"_s, waypoints, {plan}, kGPXDate);
    EXPECT_EQ(schemaErrors(text).toStdString(), "");

    const auto rows = GPXReader::rows(text.toUtf8());
    // Four waypoints and two route points. The indexes used below depend on this count, hence the
    // assertion that stops the test.
    ASSERT_EQ(rows.size(), waypoints.size() + 2);
    for (size_t i = 0; i < waypoints.size(); ++i) {
        EXPECT_EQ(rows[i].name, waypoints[i].name);
        // The file holds six decimals, so -33.8688197 returns as -33.86882 and comparing the
        // doubles would fail. Formatting both sides gives -33.868820 each time.
        EXPECT_EQ(GPXText::degrees(rows[i].lat.toDouble()), GPXText::degrees(waypoints[i].lat));
        EXPECT_EQ(GPXText::degrees(rows[i].lng.toDouble()), GPXText::degrees(waypoints[i].lng));
    }
    // The writer puts wpt elements before rte and the reader keeps document order, so the route
    // points follow the four waypoints at 4 and 5.
    EXPECT_EQ(rows[4].name, u"Passe <1>");
    EXPECT_EQ(rows[5].name, u"Arrivée");
}

TEST(GPXRoundTrip, SaveWritesUTF8WithoutByteOrderMark)
{
    // The directory and the file in it are removed when this object is destroyed at the end of the
    // test.
    QTemporaryDir dir;
    const QString path = dir.filePath(GPXWriter::fileName(u"Mes waypoints"_s));
    const QString text = GPXWriter::document(u"Mes waypoints"_s, {gpxWaypoint(u"Hoëdic"_s, 47.34, -2.87)}, {}, kGPXDate);
    ASSERT_TRUE(GPXWriter::save(path, text));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // A byte order mark would come before the "<?xml". The raw bytes are checked because decoding
    // them to a QString can hide the mark.
    EXPECT_TRUE(bytes.startsWith("<?xml"));
    EXPECT_EQ(QString::fromUtf8(bytes), text);
}

} // namespace
