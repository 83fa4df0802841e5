/*
 * Checks how a route becomes a roadbook CSV: its text, its suggested file name and the wording of
 * its numbers, plus the text files that can carry such content. The row cases build a route of one
 * point, run it through make() and parse the result back with a small reader, so their
 * expectations are plain cell values, not quoted text. The golden test pins the exact text,
 * including where line feeds fall. The point builder and the expected-row builder hold the same
 * fixed numbers and have to change together.
 */
#include "Routing/RtRoadbookCsv.h"

#include "Routing/RoutingTextFile.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <ostream>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

using CsvRow = std::vector<QString>;

/**
 * The rows of an RFC 4180 text as a spreadsheet reads them: fields split at commas and lines at
 * line feeds, a quoted field holding commas, line breaks and doubled quotes. Fails the test on a
 * quote in an unquoted field or text after a closing quote.
 */
std::vector<CsvRow> readCsv(const QString &text)
{
    std::vector<CsvRow> rows(1);
    QString field;
    bool quoted = false, closed = false, fieldStart = true;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            // A doubled quote stands for one: the second is skipped, and the size check keeps the
            // look-ahead inside the text. The field "a ""b""" reads as a "b".
            if (c == u'"' && i + 1 < text.size() && text[i + 1] == u'"') {
                field += c;
                ++i;
            } else if (c == u'"') {
                quoted = false;
                closed = true;
            } else {
                field += c;
            }
            // Inside quotes commas and line feeds are data, so they must not reach the separator
            // test below.
            continue;
        }
        if (c == u',' || c == u'\n') {
            rows.back().push_back(field);
            field.clear();
            closed = false;
            fieldStart = true;
            if (c == u'\n')
                rows.emplace_back();
            continue;
        }
        // EXPECT and not ASSERT: the ASSERT macros leave with a bare return, which a function
        // returning a value can't compile. Parsing goes on after a failure.
        EXPECT_FALSE(closed) << "text after a closing quote at " << i;
        if (c == u'"') {
            EXPECT_TRUE(fieldStart) << "a quote inside an unquoted field at " << i;
            quoted = true;
        } else {
            field += c;
        }
        fieldStart = false;
    }
    EXPECT_FALSE(quoted) << "an unclosed quote";
    // The last field has no separator after it. A text ending in a line feed therefore gains an
    // extra row with one empty field, which the row counts below would catch.
    rows.back().push_back(field);
    return rows;
}

// Column order matters: roadbookRow() and the row written out for the engine case list their cells
// in this order.
const CsvRow kHeader{u"time"_s,   u"latitude"_s, u"longitude"_s,    u"heading_deg"_s, u"cog_deg"_s,
                     u"stw_kn"_s, u"sog_kn"_s,   u"tws_kn"_s,       u"twd_from_deg"_s, u"twa_deg"_s,
                     u"gust_kn"_s, u"wave_m"_s,  u"current_kn"_s,   u"mode"_s,        u"manoeuvre"_s};

// Leaves gust, wave and current unset, which has to give empty cells.
RtRoutePoint roadbookPoint(const QString &time, std::optional<QString> manoeuvre = {})
{
    RtRoutePoint point;
    point.time = time;
    point.lat = 43.2965;
    point.lon = 6.25;
    point.headingDeg = 92;
    point.cogDeg = 95.5;
    point.stwKn = 6;
    point.sogKn = 6.4;
    point.twsKn = 14.2;
    point.twdFromDeg = 310;
    // Negative zero: the cell is expected to read 0, without a sign.
    point.twaDeg = -0.0;
    point.manoeuvre = std::move(manoeuvre);
    return point;
}

struct RoadbookCase
{
    const char *name;
    RtRoutePoint point;
    /** The row a spreadsheet reads back. */
    CsvRow row;
};

void PrintTo(const RoadbookCase &row, std::ostream *os) { *os << row.name; }

class RtRoadbookCsvRows : public ::testing::TestWithParam<RoadbookCase>
{
};

TEST_P(RtRoadbookCsvRows, ReadBackAsWritten)
{
    RtOptimizedRoute route;
    route.points = {GetParam().point};
    const std::vector<CsvRow> rows = readCsv(RtRoadbookCsv::make(route).text);
    ASSERT_EQ(rows.size(), 2U);
    EXPECT_EQ(rows[0], kHeader);
    EXPECT_EQ(rows[1], GetParam().row);
}

// The cells expected for roadbookPoint(): the three empty ones are gust, wave and current. A
// missing manoeuvre is an empty cell too.
CsvRow roadbookRow(const QString &time, const QString &manoeuvre, const QString &mode = u"sail"_s)
{
    return {time,     u"43.2965"_s, u"6.25"_s, u"92"_s, u"95.5"_s, u"6"_s, u"6.4"_s, u"14.2"_s,
            u"310"_s, u"0"_s,       {},         {},      {},        mode,    manoeuvre};
}

// Texts that open with =, +, -, @, a tab or a carriage return gain a leading apostrophe, so a
// spreadsheet takes them as text. Control characters such as U+0001, escape and delete are
// dropped, while tab, line feed and carriage return stay. Dropping comes before the look at the
// first character: U+0000 followed by =1+2 becomes '=1+2. Numeric cells keep a bare minus, as
// -12.5 in the last case shows.
INSTANTIATE_TEST_SUITE_P(
    Points, RtRoadbookCsvRows,
    ::testing::Values(
        RoadbookCase{"PlainPoint", roadbookPoint(u"2024-07-05T08:00:00Z"_s),
                     roadbookRow(u"2024-07-05T08:00:00Z"_s, {})},
        RoadbookCase{"Manoeuvre", roadbookPoint(u"2024-07-05T08:00:00Z"_s, u"tack"_s),
                     roadbookRow(u"2024-07-05T08:00:00Z"_s, u"tack"_s)},
        RoadbookCase{"CommaInAText", roadbookPoint(u"2024-07-05T08:00:00Z"_s, u"tack,1,2"_s),
                     roadbookRow(u"2024-07-05T08:00:00Z"_s, u"tack,1,2"_s)},
        RoadbookCase{"QuotesAndLineBreaks", roadbookPoint(u"2024\"07\n05"_s, u"a \"b\"\r\nc"_s),
                     roadbookRow(u"2024\"07\n05"_s, u"a \"b\"\r\nc"_s)},
        RoadbookCase{"FormulaGetsAnApostrophe", roadbookPoint(u"=1+2"_s, u"@SUM(A1:A9)"_s),
                     roadbookRow(u"'=1+2"_s, u"'@SUM(A1:A9)"_s)},
        RoadbookCase{"SignsGetAnApostrophe", roadbookPoint(u"+33"_s, u"-2+3,cmd"_s),
                     roadbookRow(u"'+33"_s, u"'-2+3,cmd"_s)},
        RoadbookCase{"ControlCharactersAndEmoji", roadbookPoint(u"\t08:00\u0001"_s, u"⛵ virement\r🌊"_s),
                     roadbookRow(u"'\t08:00"_s, u"⛵ virement\r🌊"_s)},
        RoadbookCase{"LeadingCarriageReturnAndEscapes", roadbookPoint(u"\r=HYPERLINK(1)"_s, u"a\u001b[2Jb\u007f"_s),
                     roadbookRow(u"'\r=HYPERLINK(1)"_s, u"a[2Jb"_s)},
        RoadbookCase{"ControlCharacterBeforeAFormula", roadbookPoint(u"\u0000=1+2"_s, u"\u0002@cmd"_s),
                     roadbookRow(u"'=1+2"_s, u"'@cmd"_s)},
        RoadbookCase{"TenThousandCharacters", roadbookPoint(QString(10'000, u','), QString(10'000, u'-')),
                     roadbookRow(QString(10'000, u','), u"'"_s + QString(10'000, u'-'))},
        RoadbookCase{"EngineAndAllValues",
                     [] {
                         RtRoutePoint point = roadbookPoint(u"2024-07-05T09:00:00.250+02:00"_s);
                         point.engine = true;
                         point.lat = -12.5;
                         point.lon = -179.99999;
                         point.gustKn = 21;
                         point.waveM = 0.00001;
                         point.currentKn = 1.25;
                         // Neither the current's direction nor the sail has a column, so setting
                         // them must leave the row unchanged.
                         point.currentDirectionToDeg = 40;
                         point.sail = u"Génois"_s;
                         return point;
                     }(),
                     {u"2024-07-05T09:00:00.250+02:00"_s, u"-12.5"_s, u"-179.99999"_s, u"92"_s, u"95.5"_s, u"6"_s,
                      u"6.4"_s, u"14.2"_s, u"310"_s, u"0"_s, u"21"_s, u"1e-05"_s, u"1.25"_s, u"engine"_s, {}}}));

// The day enters the name only when the departure opens with a full yyyy-MM-dd date. 2024-07-0 is
// one digit short and 2024/07/05 has other separators, so both give the name without a day, as do
// the rows that look like paths.
TEST(RtRoadbookCsv, TheFileNameIsAPlainNameWhateverTheDeparture)
{
    const struct
    {
        const char16_t *departure;
        const char16_t *name;
    } rows[] = {
        {u"2024-07-05T08:00:00Z", u"pelorin-route-sailing-2024-07-05.csv"},
        {u"../../x/y/z.csv", u"pelorin-route-sailing.csv"},
        {u"2024/07/05T08:00", u"pelorin-route-sailing.csv"},
        {u"..\\..\\a\\b.csv", u"pelorin-route-sailing.csv"},
        {u"", u"pelorin-route-sailing.csv"},
        {u"2024-07-0", u"pelorin-route-sailing.csv"},
    };
    for (const auto &row : rows) {
        RtOptimizedRoute route;
        route.departure = QString::fromUtf16(row.departure);
        EXPECT_EQ(RtRoadbookCsv::fileName(route), QString::fromUtf16(row.name)) << route.departure.toStdString();
        EXPECT_FALSE(RtRoadbookCsv::fileName(route).contains(u'/'));
    }
}

// Rows are joined by line feeds with none after the last. Three unset values between 0 and sail
// give four commas in a row, and the comma after sail leads to the empty manoeuvre cell.
TEST(RtRoadbookCsv, GoldenText)
{
    RtOptimizedRoute route;
    route.profile = RtRouteProfile::fastest;
    route.departure = u"2024-07-05T08:00:00Z"_s;
    RtRoutePoint second = roadbookPoint(u"2024-07-05T08:10:00Z"_s, u"gybe"_s);
    second.gustKn = 18.5;
    second.engine = true;
    route.points = {roadbookPoint(u"2024-07-05T08:00:00Z"_s), second};
    const RtRoadbookCsv::Roadbook roadbook = RtRoadbookCsv::make(route);
    EXPECT_EQ(roadbook.fileName, u"pelorin-route-fastest-2024-07-05.csv"_s);
    EXPECT_EQ(roadbook.text,
              u"time,latitude,longitude,heading_deg,cog_deg,stw_kn,sog_kn,tws_kn,twd_from_deg,twa_deg,gust_kn,wave_m,"
              u"current_kn,mode,manoeuvre\n"
              u"2024-07-05T08:00:00Z,43.2965,6.25,92,95.5,6,6.4,14.2,310,0,,,,sail,\n"
              u"2024-07-05T08:10:00Z,43.2965,6.25,92,95.5,6,6.4,14.2,310,0,18.5,,,engine,gybe"_s);
}

TEST(RtRoadbookCsv, EmptyRouteIsTheHeaderAlone)
{
    RtOptimizedRoute route;
    route.departure = u"2024"_s;
    const RtRoadbookCsv::Roadbook roadbook = RtRoadbookCsv::make(route);
    EXPECT_EQ(readCsv(roadbook.text), std::vector<CsvRow>{kHeader});
    EXPECT_FALSE(roadbook.text.endsWith(u'\n'));
    EXPECT_EQ(roadbook.fileName, u"pelorin-route-sailing.csv"_s) << "a year alone is no day";
}

struct NumberCase
{
    const char *name;
    double value;
    QString text;
};

void PrintTo(const NumberCase &row, std::ostream *os) { *os << row.name; }

class RtRoadbookCsvNumbers : public ::testing::TestWithParam<NumberCase>
{
};

// Numbers are written with a point whatever the locale, since a decimal comma would clash with the
// column separator. 0.0001 stays plain while 0.00001 becomes 1e-05; the largest fifteen-digit
// whole number is still written out in full, and NaN gives the text nan.
TEST_P(RtRoadbookCsvNumbers, ShortestWithoutLocale)
{
    EXPECT_EQ(RtRoadbookCsv::number(GetParam().value), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Values, RtRoadbookCsvNumbers,
    ::testing::Values(NumberCase{"Whole", 12.0, u"12"_s}, NumberCase{"NegativeZero", -0.0, u"0"_s},
                      NumberCase{"NegativeWhole", -180.0, u"-180"_s}, NumberCase{"Fraction", 43.2965, u"43.2965"_s},
                      NumberCase{"NegativeFraction", -0.1, u"-0.1"_s}, NumberCase{"TenThousandth", 0.0001, u"0.0001"_s},
                      NumberCase{"Small", 0.00001, u"1e-05"_s}, NumberCase{"Tiny", -2.5e-300, u"-2.5e-300"_s},
                      NumberCase{"LastWholeBelowLimit", 999'999'999'999'999.0, u"999999999999999"_s},
                      NumberCase{"Huge", 1e300, u"1e+300"_s},
                      NumberCase{"NotANumber", std::numeric_limits<double>::quiet_NaN(), u"nan"_s}));

TEST(RoutingTextFile, WritesUtf8AndReadsAnythingBack)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"route.csv"_s);
    const RoutingTextFile written{u"a,é\n⛵"_s, RoutingTextFile::ContentType::commaSeparatedText};
    ASSERT_TRUE(written.write(path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("a,\xc3\xa9\n\xe2\x9b\xb5"));
    file.close();
    const RoutingTextFile read = RoutingTextFile::read(path);
    EXPECT_EQ(read.text, written.text);
    // The content type isn't stored in the file: text written as CSV comes back as plain text.
    EXPECT_EQ(read.contentType, RoutingTextFile::ContentType::plainText);

    QFile latin1(dir.filePath(u"latin1.csv"_s));
    ASSERT_TRUE(latin1.open(QIODevice::WriteOnly));
    // é in Latin-1, but in UTF-8 only the first byte of an unfinished sequence, so it reads back
    // as the replacement character U+FFFD.
    latin1.write("\xe9");
    latin1.close();
    EXPECT_EQ(RoutingTextFile::read(latin1.fileName()).text, QString(QChar(0xFFFD)));
    // A folder or a missing file reads as empty text, so the text alone can't tell them from an
    // empty file.
    EXPECT_EQ(RoutingTextFile::read(dir.path()).text, QString());
    EXPECT_EQ(RoutingTextFile::read(dir.filePath(u"missing.csv"_s)).text, QString());
}

TEST(RoutingTextFile, WriteFailsWithoutAFileToReplace)
{
    QTemporaryDir dir;
    // write() doesn't create the missing parent folder.
    EXPECT_FALSE(RoutingTextFile{u"x"_s}.write(dir.filePath(u"missing/route.gpx"_s)));
    ASSERT_TRUE(QDir(dir.path()).mkdir(u"folder.gpx"_s));
    EXPECT_FALSE(RoutingTextFile{u"x"_s}.write(dir.filePath(u"folder.gpx"_s)));
    EXPECT_TRUE(QFileInfo(dir.filePath(u"folder.gpx"_s)).isDir());
    EXPECT_EQ(RoutingTextFile::readableContentTypes(),
              std::vector<RoutingTextFile::ContentType>{RoutingTextFile::ContentType::plainText});
}

} // namespace
