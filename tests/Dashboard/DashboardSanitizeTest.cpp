/*
 * Checks how a stored dashboard document, which may be damaged or odd in any part, is rebuilt into
 * a usable layout or refused. Most checks are rows of one table: each holds a JSON text and a
 * function that judges the result, and a single test body parses the text, sanitizes it and hands
 * the result to that function. Helpers build the repeated JSON and the common judging functions.
 * The separate tests at the end cover a missing document, inputs too large or too deep to write
 * out, and values that are easier to build directly than to write as JSON text.
 */
#include "Dashboard/DashboardRules.h"

#include <QtCore/QRegularExpression>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using SanitizedLayout = std::optional<DashboardLayout>;

/** A document of pages, each given as JSON text. */
QByteArray sanitizePagesDocument(const QStringList &pages)
{
    // The pages are joined as they are, with no escaping, so each must be well-formed JSON by
    // itself. UTF-8 matters for the case with an accented id.
    return "{\"version\":1,\"pages\":[" + pages.join(u',').toUtf8() + "]}";
}

// The id also becomes part of the name, so a result shows which entry it came from. Any extra text
// has to begin with a comma, as it follows the name directly.
QString sanitizePage(const QString &id, const QString &extra = {})
{
    // Passing both values in one arg() call replaces them in a single pass, so a percent sign and
    // digit inside the first is not taken for a place to fill.
    return QStringLiteral(R"({"id":"%1","name":"N %1"%2})").arg(id, extra);
}

/** A document of one custom page holding one instrument given as JSON text. */
QByteArray sanitizeInstrumentDocument(const char *instrument)
{
    // The text goes inside the array brackets, so it may also hold several entries separated by
    // commas. The document has no version, and the cases still expect a layout from it.
    return QByteArray(R"({"pages":[{"id":"p","name":"P","instruments":[)") + instrument + "]}]}";
}

// Value tiles i0, i1 and so on, as a fragment to pass to sanitizePage. The entry at duplicateAt
// takes the id i0 instead of its own; the default of -1 matches no index, so all ids differ.
QString sanitizeInstruments(int count, int duplicateAt = -1)
{
    QStringList items;
    for (int i = 0; i < count; ++i)
        items.append(QStringLiteral(R"({"id":"i%1","type":"value"})").arg(i == duplicateAt ? 0 : i));
    return QStringLiteral(R"(,"instruments":[%1])").arg(items.join(u','));
}

// Keeps the order of the pages, so comparing the result with a list checks order and count as well
// as the ids.
QStringList sanitizeIds(const std::vector<DashboardPage> &pages)
{
    QStringList ids;
    for (const DashboardPage &page : pages)
        ids.append(page.id);
    return ids;
}

QStringList sanitizeIds(const std::vector<DashboardInstrument> &items)
{
    QStringList ids;
    for (const DashboardInstrument &item : items)
        ids.append(item.id);
    return ids;
}

// The reference points into the layout passed in and is valid only as long as that layout.
const DashboardInstrument &onlyInstrument(const SanitizedLayout &layout)
{
    // Returned when the shape is wrong, so that the caller's checks have an object to read. A
    // function that returns a value can't use the ASSERT macros, hence the recorded failure
    // followed by a normal return.
    static const DashboardInstrument none;
    if (!layout || layout->pages.size() != 1 || layout->pages[0].instruments.size() != 1) {
        ADD_FAILURE() << "expected one page holding one instrument";
        return none;
    }
    return layout->pages[0].instruments[0];
}

// A row of the table. The name becomes part of the test's name, so it must be unique in the table
// and hold no spaces or punctuation.
struct SanitizeCase
{
    std::string name;
    QByteArray text;
    std::function<void(const SanitizedLayout &)> expect;
    friend void PrintTo(const SanitizeCase &c, std::ostream *os) { *os << c.name; }
};

class DashboardSanitizeTest : public ::testing::TestWithParam<SanitizeCase> {};
TEST_P(DashboardSanitizeTest, RebuildsWhatItCanUse)
{
    const auto &c = GetParam();
    // The result of parsing is passed on without a check, so text that is not JSON must also end
    // as no layout.
    c.expect(DashboardRules::sanitizeLayout(JSONValue::from(c.text)));
}

// Used in the table by its plain name, since it needs no expected value; the other judging
// functions are made by calls that store one.
void expectNoLayout(const SanitizedLayout &layout)
{
    EXPECT_EQ(layout, std::nullopt);
}

std::function<void(const SanitizedLayout &)> expectPages(QStringList ids)
{
    // The ids are captured by value because the function is kept in the table and runs long after
    // this call has returned.
    return [ids](const SanitizedLayout &layout) {
        // Leaves only this lambda, which is enough to keep the lines below from reading an empty
        // optional.
        ASSERT_TRUE(layout);
        EXPECT_EQ(layout->version, 1);
        EXPECT_EQ(sanitizeIds(layout->pages), ids);
    };
}

// The cases using this show how names are treated: spaces, tabs and no-break spaces are cut from
// both ends, but a line break stops the cutting, so a name ending in a line break, a space and a
// tab keeps the break. What ends up empty, or was not text, becomes Page. The limit is 40
// characters as a reader sees them: 50 times e with a combining accent is cut to 40 pairs, or 80
// code units, and 10000 combining marks in a row count as one character and stay.
std::function<void(const SanitizedLayout &)> expectName(QString name)
{
    return [name](const SanitizedLayout &layout) {
        ASSERT_TRUE(layout);
        // at() throws on an empty list, which the test framework reports as a failure, where plain
        // indexing would be undefined.
        EXPECT_EQ(layout->pages.at(0).name, name);
    };
}

std::function<void(const SanitizedLayout &)> expectInstrument(std::function<void(const DashboardInstrument &)> check)
{
    // The check runs even after onlyInstrument has recorded a failure; it then sees the empty
    // instrument and may add failures of its own.
    return [check](const SanitizedLayout &layout) { check(onlyInstrument(layout)); };
}

// The end is not included: 0 to 15 gives p0 to p14.
QStringList numberedPages(int from, int to, const QString &prefix = QStringLiteral("p"))
{
    QStringList pages;
    for (int i = from; i < to; ++i)
        pages.append(sanitizePage(prefix + QString::number(i)));
    return pages;
}

// The space in the id makes each of the first twelve unusable. The case expects no layout although
// the thirteenth page is good, so the limit of twelve counts the entries looked at, not the pages
// kept.
QStringList twelveBrokenThenValid()
{
    QStringList pages;
    for (int i = 0; i < 12; ++i)
        pages.append(QStringLiteral(R"({"id":"bad id %1"})").arg(i));
    pages.append(sanitizePage(QStringLiteral("late")));
    return pages;
}

QStringList expectedPageIds(int count)
{
    QStringList ids;
    for (int i = 0; i < count; ++i)
        ids.append(QStringLiteral("p%1").arg(i));
    return ids;
}

// Without at least one usable page there is no layout at all, rather than an empty one. A page id
// must be text of 1 to 40 characters from the ASCII letters, digits, underscore and hyphen: 40
// letters pass, while 41, an empty id, an accent, a space or the number 7 drop the page. A missing
// or wrong name never drops it.
INSTANTIATE_TEST_SUITE_P(
    Documents, DashboardSanitizeTest,
    ::testing::Values(
        SanitizeCase{"NotJSON", "{pages:", expectNoLayout},
        SanitizeCase{"Array", "[{\"id\":\"p\"}]", expectNoLayout},
        SanitizeCase{"EmptyObject", "{}", expectNoLayout},
        SanitizeCase{"NoPages", R"({"version":1})", expectNoLayout},
        SanitizeCase{"PagesNotArray", R"({"pages":{"id":"p"}})", expectNoLayout},
        SanitizeCase{"NoUsablePage", R"({"pages":[1,null,{},"p",{"name":"x"}]})", expectNoLayout},
        SanitizeCase{"VersionIgnoredUnknownKeysDropped",
                     R"({"version":7,"extra":true,"pages":[{"id":"p","name":"P","colour":"red"}]})",
                     [](const SanitizedLayout &layout) {
                         ASSERT_TRUE(layout);
                         // Comparing the encoded bytes shows several rules at once: version 7 is
                         // replaced by 1, unknown keys vanish on both levels, and the missing mode
                         // and instruments are filled in.
                         EXPECT_EQ(layout->encoded(),
                                   QByteArray(R"({"version":1,"pages":[{"id":"p","name":"P","mode":"custom","instruments":[]}]})"));
                     }},
        SanitizeCase{"FifteenPagesKeepTwelve", sanitizePagesDocument(numberedPages(0, 15)),
                     expectPages(expectedPageIds(12))},
        SanitizeCase{"LaterPagesNeverLookedAt", sanitizePagesDocument(twelveBrokenThenValid()), expectNoLayout},
        SanitizeCase{"DuplicatePageIdFirstWins",
                     sanitizePagesDocument({sanitizePage(QStringLiteral("a")), sanitizePage(QStringLiteral("b")),
                                            QStringLiteral(R"({"id":"a","name":"Second"})")}),
                     [](const SanitizedLayout &layout) {
                         ASSERT_TRUE(layout);
                         EXPECT_EQ(sanitizeIds(layout->pages), QStringList({QStringLiteral("a"), QStringLiteral("b")}));
                         // The third entry has the same id and the name Second, so this name
                         // proves that the first was neither replaced nor renamed.
                         EXPECT_EQ(layout->pages[0].name, QStringLiteral("N a"));
                     }},
        SanitizeCase{"BadPageIdsDropped",
                     sanitizePagesDocument({sanitizePage(QString(41, u'a')), sanitizePage(QString()),
                                            sanitizePage(QStringLiteral("café")), sanitizePage(QStringLiteral("a b")),
                                            QStringLiteral(R"({"id":7,"name":"N"})"), sanitizePage(QString(40, u'Z')),
                                            sanitizePage(QStringLiteral("A_z-09"))}),
                     expectPages({QString(40, u'Z'), QStringLiteral("A_z-09")})},
        SanitizeCase{"FortyInstrumentsKeepThirtyTwo",
                     sanitizePagesDocument({sanitizePage(QStringLiteral("p"), sanitizeInstruments(40))}),
                     [](const SanitizedLayout &layout) {
                         ASSERT_TRUE(layout);
                         const auto &items = layout->pages[0].instruments;
                         // Stops the case on a wrong count, so back() below is never called on an
                         // empty list.
                         ASSERT_EQ(items.size(), 32u);
                         EXPECT_EQ(items.back().id, QStringLiteral("i31"));
                     }},
        SanitizeCase{"DuplicateInstrumentDroppedBeforeTheCap",
                     sanitizePagesDocument({sanitizePage(QStringLiteral("p"), sanitizeInstruments(33, 5))}),
                     [](const SanitizedLayout &layout) {
                         ASSERT_TRUE(layout);
                         const QStringList ids = sanitizeIds(layout->pages[0].instruments);
                         // The 33 entries run from i0 to i32, with a second i0 in place of i5,
                         // which leaves 32 different ids. Had the list been cut to 32 before the
                         // duplicate was dropped, i32 would be lost and 31 would remain. This
                         // differs from pages, where unusable entries use up the limit.
                         ASSERT_EQ(ids.size(), 32);
                         EXPECT_EQ(ids.count(QStringLiteral("i0")), 1);
                         EXPECT_FALSE(ids.contains(QStringLiteral("i5")));
                         EXPECT_EQ(ids.back(), QStringLiteral("i32"));
                     }},
        SanitizeCase{"AutoPageStoresNoInstruments",
                     sanitizePagesDocument({sanitizePage(QStringLiteral("p"), QStringLiteral(R"(,"mode":"auto")")
                                                                                  + sanitizeInstruments(3))}),
                     [](const SanitizedLayout &layout) {
                         ASSERT_TRUE(layout);
                         EXPECT_TRUE(layout->pages[0].isAuto());
                         // Three valid instruments were given; they are discarded because an
                         // automatic page works out its tiles from the settings when it is shown.
                         EXPECT_TRUE(layout->pages[0].instruments.empty());
                     }},
        SanitizeCase{"OtherModeIsCustom",
                     sanitizePagesDocument({sanitizePage(QStringLiteral("p"), QStringLiteral(R"(,"mode":"Auto")"))}),
                     [](const SanitizedLayout &layout) {
                         ASSERT_TRUE(layout);
                         // The mode is compared with its case: Auto with a capital is not auto.
                         EXPECT_EQ(layout->pages[0].mode, QStringLiteral("custom"));
                     }},
        SanitizeCase{"NameOfSpacesIsPage", R"({"pages":[{"id":"p","name":"  \u00a0 "}]})",
                     expectName(QStringLiteral("Page"))},
        SanitizeCase{"MissingNameIsPage", R"({"pages":[{"id":"p","name":3}]})", expectName(QStringLiteral("Page"))},
        SanitizeCase{"NameCutToForty",
                     sanitizePagesDocument({QStringLiteral(R"({"id":"p","name":"%1"})").arg(QString(50, u'n'))}),
                     expectName(QString(40, u'n'))},
        SanitizeCase{"NameCutKeepsWholeCharacters",
                     sanitizePagesDocument({QStringLiteral(R"({"id":"p","name":"%1"})")
                                                .arg(QStringLiteral("e\u0301").repeated(50))}),
                     expectName(QStringLiteral("e\u0301").repeated(40))},
        SanitizeCase{"NameLosesTabsAndSpacesButNotLineBreaks", R"({"pages":[{"id":"p","name":"\t Vent\n \t"}]})",
                     expectName(QStringLiteral("Vent\n"))},
        SanitizeCase{"NameOfTenThousandCombiningMarksIsOneCharacter",
                     sanitizePagesDocument({QStringLiteral(R"({"id":"p","name":"%1"})")
                                                .arg(QString(10000, QChar(0x0301)))}),
                     expectName(QString(10000, QChar(0x0301)))},
        SanitizeCase{"InstrumentWithoutKnownTypeDropped",
                     sanitizeInstrumentDocument(R"({"id":"a","type":"gauge"},{"id":"b"},{},[],{"id":"c","type":"value"})"),
                     [](const SanitizedLayout &layout) {
                         ASSERT_TRUE(layout);
                         // An unknown type, a missing type, an empty object and an array are each
                         // skipped without affecting the good entry after them.
                         EXPECT_EQ(sanitizeIds(layout->pages[0].instruments), QStringList{QStringLiteral("c")});
                     }},
        SanitizeCase{"BadInstrumentIdGetsARandomOne", sanitizeInstrumentDocument(R"({"id":"é","type":"value"})"),
                     expectInstrument([](const DashboardInstrument &item) {
                         // Unlike a page, an instrument with an unusable id is kept under a new
                         // one. Many cases below give no id at all and still expect their
                         // instrument.
                         EXPECT_TRUE(QRegularExpression(QStringLiteral("^i-[0-9a-f]{8}$")).match(item.id).hasMatch())
                             << item.id.toStdString();
                     })},
        SanitizeCase{"WidthHalfRoundsAwayFromZero", sanitizeInstrumentDocument(R"({"type":"value","w":2.5,"h":0.5})"),
                     expectInstrument([](const DashboardInstrument &item) {
                         // 2.5 becomes 3, where rounding to the even neighbour would give 2.
                         EXPECT_EQ(item.w, 3);
                         EXPECT_EQ(item.h, 1);
                     })},
        SanitizeCase{"WidthHeldToItsRange", sanitizeInstrumentDocument(R"({"type":"value","w":-4,"h":1e300})"),
                     expectInstrument([](const DashboardInstrument &item) {
                         EXPECT_EQ(item.w, 1);
                         // The value has to be held to the range while it is still a double,
                         // because converting 1e300 to int is undefined in C++.
                         EXPECT_EQ(item.h, 6);
                     })},
        SanitizeCase{"WidthAsTextTakesTheDefault", sanitizeInstrumentDocument(R"({"type":"chart","w":"3","h":true})"),
                     expectInstrument([](const DashboardInstrument &item) {
                         // Text and booleans are not converted, even when the text is a number.
                         // The size falls back to the default of the type, 2 by 1 for a chart.
                         EXPECT_EQ(item.w, 2);
                         EXPECT_EQ(item.h, 1);
                     })},
        SanitizeCase{"PlaceWithFractionalRowDropped", sanitizeInstrumentDocument(R"({"type":"value","x":3,"y":4.5})"),
                     expectInstrument([](const DashboardInstrument &item) {
                         // A place is kept whole or not at all: column 3 is valid but goes with
                         // the bad row. Sizes are rounded, while a coordinate with a fraction is
                         // refused.
                         EXPECT_EQ(item.x, std::nullopt);
                         EXPECT_EQ(item.y, std::nullopt);
                     })},
        SanitizeCase{"PlacePastTheLastColumnDropped", sanitizeInstrumentDocument(R"({"type":"value","x":6,"y":0})"),
                     expectInstrument([](const DashboardInstrument &item) { EXPECT_EQ(item.x, std::nullopt); })},
        SanitizeCase{"OneCoordinateAloneDropped", sanitizeInstrumentDocument(R"({"type":"value","x":2,"y":"1"})"),
                     expectInstrument([](const DashboardInstrument &item) {
                         // The row is text and so counts as missing, which makes the column
                         // useless by itself.
                         EXPECT_EQ(item.x, std::nullopt);
                         EXPECT_EQ(item.y, std::nullopt);
                     })},
        SanitizeCase{"LastCellKept", sanitizeInstrumentDocument(R"({"type":"value","x":5,"y":99.0})"),
                     expectInstrument([](const DashboardInstrument &item) {
                         // Column 5 and row 99 are the last ones allowed; the cases around this
                         // one show 6 and 100 refused. Written as 99.0 the row is still a whole
                         // number.
                         EXPECT_EQ(item.x, 5);
                         EXPECT_EQ(item.y, 99);
                     })},
        SanitizeCase{"RowPastTheLastDropped", sanitizeInstrumentDocument(R"({"type":"value","x":0,"y":100})"),
                     expectInstrument([](const DashboardInstrument &item) { EXPECT_EQ(item.y, std::nullopt); })},
        SanitizeCase{"ChartWindowTruncated",
                     sanitizeInstrumentDocument(R"({"type":"chart","windowMinutes":30.9,"smoothingSeconds":60.5})"),
                     expectInstrument([](const DashboardInstrument &item) {
                         // These values are cut, not rounded, before they are looked up: 30.9
                         // gives 30 and 60.5 gives 60, where rounding would give 31 and 61.
                         EXPECT_EQ(item.windowMinutes, 30);
                         EXPECT_EQ(item.smoothingSeconds, 60);
                     })},
        SanitizeCase{"ChartValuesOutsideTheListTakeDefaults",
                     sanitizeInstrumentDocument(R"({"type":"chart","windowMinutes":45,"smoothingSeconds":299})"),
                     expectInstrument([](const DashboardInstrument &item) {
                         // Only listed values count. 45 and 299 are not moved to the nearest
                         // listed one but replaced by the defaults.
                         EXPECT_EQ(item.windowMinutes, 15);
                         EXPECT_EQ(item.smoothingSeconds, 0);
                     })},
        SanitizeCase{"ChartHugeOrTextValuesTakeDefaults",
                     sanitizeInstrumentDocument(R"({"type":"chart","windowMinutes":1e300,"smoothingSeconds":"30"})"),
                     expectInstrument([](const DashboardInstrument &item) {
                         // A huge number or a text takes the same way out as an unlisted value, so
                         // neither drops the chart.
                         EXPECT_EQ(item.windowMinutes, 15);
                         EXPECT_EQ(item.smoothingSeconds, 0);
                     })},
        SanitizeCase{"ChartMissingValuesTakeDefaults", sanitizeInstrumentDocument(R"({"type":"chart"})"),
                     expectInstrument([](const DashboardInstrument &item) {
                         EXPECT_EQ(item.windowMinutes, 15);
                         EXPECT_EQ(item.smoothingSeconds, 0);
                         // A chart always ends up with a KPI to draw; sog also replaces one that
                         // is unknown or, like avg_sog, can't be charted.
                         EXPECT_EQ(item.kpi, QStringLiteral("sog"));
                         EXPECT_EQ(item.spark, std::nullopt);
                     })},
        SanitizeCase{"ChartOfAKpiThatCannotBeChartedShowsSog",
                     sanitizeInstrumentDocument(R"({"type":"chart","kpi":"avg_sog"})"),
                     expectInstrument([](const DashboardInstrument &item) { EXPECT_EQ(item.kpi, QStringLiteral("sog")); })},
        SanitizeCase{"ChartOfTwaKept", sanitizeInstrumentDocument(R"({"type":"chart","kpi":"twa"})"),
                     expectInstrument([](const DashboardInstrument &item) { EXPECT_EQ(item.kpi, QStringLiteral("twa")); })},
        SanitizeCase{"ValueOfAnUnknownKpiShowsSog", sanitizeInstrumentDocument(R"({"type":"value","kpi":"warp"})"),
                     expectInstrument([](const DashboardInstrument &item) { EXPECT_EQ(item.kpi, QStringLiteral("sog")); })},
        SanitizeCase{"ValueOfACalculatedKpiKept",
                     sanitizeInstrumentDocument(R"({"type":"value","kpi":"avg_sog","spark":true,"windowMinutes":5})"),
                     expectInstrument([](const DashboardInstrument &item) {
                         EXPECT_EQ(item.kpi, QStringLiteral("avg_sog"));
                         EXPECT_EQ(item.spark, true);
                         // The key was given as 5 but belongs to charts, so a value tile leaves it
                         // unset. The KPI avg_sog, refused for a chart, is fine here.
                         EXPECT_EQ(item.windowMinutes, std::nullopt);
                     })},
        SanitizeCase{"ColourKeptAsWritten", sanitizeInstrumentDocument(R"({"type":"value","color":"#12AB9f"})"),
                     expectInstrument([](const DashboardInstrument &item) {
                         // Mixed case is neither refused nor changed. The cases after this one
                         // show the form needed: a hash and exactly six hex digits.
                         EXPECT_EQ(item.color, QStringLiteral("#12AB9f"));
                     })},
        SanitizeCase{"ColourOfFiveDigitsDropped", sanitizeInstrumentDocument(R"({"type":"value","color":"#12AB9"})"),
                     expectInstrument([](const DashboardInstrument &item) { EXPECT_EQ(item.color, std::nullopt); })},
        SanitizeCase{"ColourOfSevenDigitsDropped", sanitizeInstrumentDocument(R"({"type":"value","color":"#1234567"})"),
                     expectInstrument([](const DashboardInstrument &item) { EXPECT_EQ(item.color, std::nullopt); })},
        SanitizeCase{"ColourWithoutHashDropped", sanitizeInstrumentDocument(R"({"type":"chart","color":"12AB9f0"})"),
                     expectInstrument([](const DashboardInstrument &item) { EXPECT_EQ(item.color, std::nullopt); })},
        SanitizeCase{"ColourWithALetterPastFDropped",
                     sanitizeInstrumentDocument(R"({"type":"value","color":"#12AB9G"})"),
                     expectInstrument([](const DashboardInstrument &item) { EXPECT_EQ(item.color, std::nullopt); })},
        SanitizeCase{"WindDialDefaults", sanitizeInstrumentDocument(R"({"type":"wind","kpi":"tws","color":"#000000"})"),
                     expectInstrument([](const DashboardInstrument &item) {
                         EXPECT_EQ(item.windAngle, QStringLiteral("true"));
                         EXPECT_EQ(item.boatSpeed, QStringLiteral("sog"));
                         EXPECT_EQ(item.sectors, true);
                         EXPECT_EQ(item.waypointMarker, true);
                         // A document without this key means a fixed height, although a newly made
                         // dial starts with an automatic one. Using the defaults of new dials here
                         // would change the height of stored dials that lack the key.
                         EXPECT_EQ(item.autoHeight, false);
                         // The KPI and the colour were both given and well formed, but a dial has
                         // neither, so they are dropped.
                         EXPECT_EQ(item.kpi, std::nullopt);
                         EXPECT_EQ(item.color, std::nullopt);
                         EXPECT_EQ(item.w, 2);
                         EXPECT_EQ(item.h, 2);
                     })},
        SanitizeCase{"WindDialStoredChoices",
                     sanitizeInstrumentDocument(R"({"type":"wind","windAngle":"apparent","boatSpeed":"stw",)"
                                                R"("sectors":false,"waypointMarker":false,"autoHeight":true})"),
                     expectInstrument([](const DashboardInstrument &item) {
                         EXPECT_EQ(item.windAngle, QStringLiteral("apparent"));
                         EXPECT_EQ(item.boatSpeed, QStringLiteral("stw"));
                         // A stored false must survive; treating it like a missing value would
                         // bring back the default of true.
                         EXPECT_EQ(item.sectors, false);
                         EXPECT_EQ(item.waypointMarker, false);
                         EXPECT_EQ(item.autoHeight, true);
                     })},
        SanitizeCase{"WindDialOtherTextsTakeDefaults",
                     sanitizeInstrumentDocument(R"({"type":"wind","windAngle":"Apparent","boatSpeed":1,"sectors":"no"})"),
                     expectInstrument([](const DashboardInstrument &item) {
                         EXPECT_EQ(item.windAngle, QStringLiteral("true"));
                         EXPECT_EQ(item.boatSpeed, QStringLiteral("sog"));
                         // The text no is not a boolean, so the default of true applies and the
                         // meaning of the word has no effect.
                         EXPECT_EQ(item.sectors, true);
                     })},
        SanitizeCase{"CompassStoredChoices",
                     sanitizeInstrumentDocument(R"({"type":"compass","course":"heading","windAngle":"apparent"})"),
                     expectInstrument([](const DashboardInstrument &item) {
                         EXPECT_EQ(item.course, QStringLiteral("heading"));
                         EXPECT_EQ(item.waypointMarker, true);
                         EXPECT_EQ(item.autoHeight, false);
                         // The angle is valid for a wind dial but is not a compass setting, so it
                         // stays unset instead of being carried along.
                         EXPECT_EQ(item.windAngle, std::nullopt);
                     })}),
    [](const auto &info) { return info.param.name; });

TEST(DashboardSanitize, NothingGivesNothing)
{
    // The input is optional, so a caller with nothing stored can pass that on and get no layout
    // back.
    EXPECT_EQ(DashboardRules::sanitizeLayout(std::nullopt), std::nullopt);
}

TEST(DashboardSanitize, IdsWithNulOrALoneSurrogateAreDropped)
{
    // Builds the page as a value, so the odd ids reach the sanitizer exactly as made, without
    // passing through the parser.
    const auto page = [](QString id) { return JSONValue::object({{"id", JSONValue(std::move(id))}, {"name", "N"}}); };
    QString withNul = QStringLiteral("ab");
    // Gives a, NUL, b: three characters, of which the middle one would end the text early wherever
    // it is handled as a C string.
    withNul.insert(1, QChar(0));
    // 0xD800 is the first half of a surrogate pair and is followed here by a plain letter, so it
    // stands alone and is not valid UTF-16. The good page at the end shows that the others are
    // dropped one by one.
    const JSONValue document = JSONValue::object(
        {{"pages", JSONValue::array({page(withNul), page(QString(QChar(0xD800)) + u'a'), page(QStringLiteral("ok"))})}});
    const auto layout = DashboardRules::sanitizeLayout(document);
    ASSERT_TRUE(layout);
    EXPECT_EQ(sanitizeIds(layout->pages), QStringList{QStringLiteral("ok")});
}

TEST(DashboardSanitize, SizeThatIsNotFiniteTakesTheDefault)
{
    // JSON has no way to write these numbers, so the object is built directly.
    const JSONValue raw = JSONValue::object(
        {{"type", "chart"}, {"w", std::numeric_limits<double>::quiet_NaN()}, {"h", std::numeric_limits<double>::infinity()}});
    const auto item = DashboardRules::sanitizeInstrument(raw);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->w, 2);
    // Infinity takes the default of 1 and is not held to the upper limit of 6, as the large but
    // finite 1e300 is.
    EXPECT_EQ(item->h, 1);
}

TEST(DashboardSanitize, AMillionPagesCostTwelve)
{
    // The round brackets matter: they ask for a million default entries, none of them a usable
    // page.
    JSONValue::Array pages(1'000'000);
    pages[3] = JSONValue::object({{"id", "p"}, {"name", "P"}});
    // Index 3 is among the first twelve entries and index 20 is not, so finding q in the result
    // would mean that the search went on too far.
    pages[20] = JSONValue::object({{"id", "q"}, {"name", "Q"}});
    // Moving hands over the million entries instead of copying them; the local array must not be
    // read after this.
    const auto layout = DashboardRules::sanitizeLayout(JSONValue::object({{"pages", JSONValue(std::move(pages))}}));
    ASSERT_TRUE(layout);
    EXPECT_EQ(sanitizeIds(layout->pages), QStringList{QStringLiteral("p")});
}

TEST(DashboardSanitize, NestingTenThousandDeepDoesNotParse)
{
    // The brackets balance, so only the depth is unusual. The call has to come back with no
    // layout, where a parser that recurses without a limit could run out of stack.
    const QByteArray text = QByteArray(10000, '[') + QByteArray(10000, ']');
    EXPECT_EQ(DashboardRules::sanitizeLayout(JSONValue::from(text)), std::nullopt);
}

} // namespace
