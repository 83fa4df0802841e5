// The map readings store: what a stored layout reads back as, the rules of each edit, and the
// refused move from the bar onto a full map.
#include "Core/APIClient.h"
#include "Core/Clock.h"
#include "Kpis/UiStateSync.h"
#include "Navigation/KpiBarSettings.h"
#include "Navigation/MapReadingRules.h"
#include "Navigation/MapReadingsStore.h"
#include "Shared/CacheFile.h"
#include "Shared/PreferencesStore.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// The part after the colon is the user id that `SetUp` gives to `sync`. If the two differ, the
// stores under test do not see the text written here.
const QString kReadingsKey = u"pelorin-map-readings-v1:u1"_s;

// One valid reading as JSON, with the id r0, r1 and so on. `extra` lands right after the size, so
// it has to begin with a comma to keep the object valid.
QString readingText(int index, const QString &extra = {})
{
    return u"{\"id\":\"r%1\",\"kpi\":\"sog\",\"x\":0.5,\"y\":0.5,\"size\":36%2}"_s.arg(index).arg(extra);
}

// A JSON array of `count` readings with ids from r0 to r(count - 1). A count of zero gives "[]".
QString listText(int count)
{
    QStringList items;
    for (int i = 0; i < count; ++i)
        items.append(readingText(i));
    return u"["_s + items.join(u',') + u"]"_s;
}

// A generated id is "r-" followed by eight lower-case hex digits. The ids of `readingText` have no
// hyphen, so a generated id cannot be confused with one of them.
bool isNewId(const QString &id)
{
    static const QRegularExpression kNewIdPattern(u"^r-[0-9a-f]{8}$"_s);
    return kNewIdPattern.match(id).hasMatch();
}

class ReadingsFixture : public ::testing::Test
{
protected:
    // The user is set first because it decides the key that `store` and `stored` work on. The
    // preferences get empty settings, so the bar is that of a new account with the default hidden
    // KPIs.
    void SetUp() override
    {
        sync.setUser(u"u1"_s);
        preferences.setSettings({});
    }
    // Call it before building a `MapReadingsStore`, so that the store finds the text in place.
    void store(const QString &text) { sync.set(kReadingsKey, text); }
    [[nodiscard]] std::optional<QString> stored() const { return sync.value(kReadingsKey); }

    // The folder and the client come first, as both stores are built from them. The preferences
    // use a "prefs" path inside the folder, to keep them apart from the synced state.
    QTemporaryDir folder;
    APIClient client;
    UiStateSync sync{{client, Clock::shared(), folder.path()}};
    PreferencesStore preferences{client, Clock::shared(), folder.filePath(u"prefs"_s)};
};

} // namespace

struct ReloadCase
{
    std::string name;
    QString stored;
    /** Landscape readings after the reload; -1 when the list is absent. */
    int landscape;
    bool hidden;
    friend void PrintTo(const ReloadCase &c, std::ostream *os) { *os << c.name; }
};

// `ReadingsFixture` already derives from ::testing::Test, so only the parameter interface is
// added. `TestWithParam` would bring in a second Test base.
class MapReadingsReloadTest : public ReadingsFixture, public ::testing::WithParamInterface<ReloadCase> {};

TEST_P(MapReadingsReloadTest, ReadsTheStoredLayoutBack)
{
    store(GetParam().stored);
    MapReadingsStore readings(sync, preferences);
    // The version reads 1 in each case, also for a stored 3 and for text that cannot be parsed.
    EXPECT_EQ(readings.layout().version, 1);
    // -1 keeps an absent list apart from an empty one. The difference matters because an absent
    // list borrows the other orientation's readings and an empty one does not.
    EXPECT_EQ(readings.layout().landscape ? int(readings.layout().landscape->size()) : -1, GetParam().landscape);
    EXPECT_EQ(readings.isHidden(), GetParam().hidden);
    EXPECT_EQ(readings.layout().hidden.has_value(), GetParam().hidden) << "false is never kept";
}

// A single reading without its id, kpi or size makes the whole list absent, not just shorter. A
// list that is only too long is cut: 30 readings keep 24.
INSTANTIATE_TEST_SUITE_P(
    Table, MapReadingsReloadTest,
    ::testing::Values(
        ReloadCase{"NotJSON", u"{"_s, -1, false},
        ReloadCase{"NoVersion", u"{\"landscape\":[]}"_s, -1, false},
        ReloadCase{"ReadingWithoutSize", u"{\"version\":1,\"landscape\":[{\"id\":\"a\",\"kpi\":\"sog\",\"x\":0,\"y\":0}]}"_s, -1, false},
        ReloadCase{"ReadingWithoutKpi", u"{\"version\":1,\"landscape\":[{\"id\":\"a\",\"x\":0,\"y\":0,\"size\":36}]}"_s, -1, false},
        ReloadCase{"ReadingWithoutId", u"{\"version\":1,\"landscape\":[{\"kpi\":\"sog\",\"x\":0,\"y\":0,\"size\":36}]}"_s, -1, false},
        ReloadCase{"EmptyListKept", u"{\"version\":1,\"landscape\":[]}"_s, 0, false},
        ReloadCase{"ThirtyKeepTwentyFour", u"{\"version\":3,\"landscape\":"_s + listText(30) + u"}"_s, 24, false},
        ReloadCase{"HiddenTrue", u"{\"version\":1,\"hidden\":true}"_s, -1, true},
        ReloadCase{"HiddenFalseDropped", u"{\"version\":1,\"hidden\":false}"_s, -1, false}));

TEST_F(ReadingsFixture, NoStoredValueIsAnEmptyVisibleLayout)
{
    MapReadingsStore readings(sync, preferences);
    EXPECT_EQ(readings.layout(), MapReadingsLayout{});
    EXPECT_EQ(readings.key(), kReadingsKey);
    // The same store object reports the new key, so the key follows the current user and is not
    // fixed when the store is built.
    sync.setUser(std::nullopt);
    EXPECT_EQ(readings.key(), u"pelorin-map-readings-v1:anonymous"_s);
}

struct CleanCase
{
    std::string name;
    MapReading in;
    MapReading out; // an id "*new*" stands for a renewed id
    friend void PrintTo(const CleanCase &c, std::ostream *os) { *os << c.name; }
};

class MapReadingCleanTest : public ::testing::TestWithParam<CleanCase> {};

TEST_P(MapReadingCleanTest, CleansOneReading)
{
    MapReadingsLayout layout;
    // The case's reading goes second, behind one with the id "first", so that the SameIdRenewed
    // case has an earlier reading to collide with.
    layout.landscape = std::vector<MapReading>{{u"first"_s, u"tws"_s, 0.1, 0.1, 36, {}}, GetParam().in};
    const MapReadingsLayout clean = MapReadingRules::sanitize(layout);
    ASSERT_EQ(clean.landscape->size(), 2u);
    MapReading got = clean.landscape->at(1);
    MapReading want = GetParam().out;
    // A renewed id is random, so it is checked by its pattern and then replaced with the marker,
    // which lets the comparison below cover the remaining fields.
    if (want.id == u"*new*") {
        EXPECT_TRUE(isNewId(got.id)) << got.id.toStdString();
        got.id = want.id;
    }
    EXPECT_EQ(got, want);
}

// Forty characters is the longest id that is kept; with 41 the id is renewed.
const QString kId40(40, u'a');
const QString kId41(41, u'a');
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Positions are limited to 0 to 1. Sizes are rounded to whole numbers, halves upwards (36.5 gives
// 37), and limited to 16 to 120. An infinite size becomes the default 36 and not the maximum of
// 120. A colour must be "#" and six hex digits in either case; any other is dropped while the
// reading stays. An unknown KPI is kept.
INSTANTIATE_TEST_SUITE_P(
    Table, MapReadingCleanTest,
    ::testing::Values(
        CleanCase{"PositionsClamped", {u"a"_s, u"sog"_s, -0.2, 1.7, 36, {}}, {u"a"_s, u"sog"_s, 0, 1, 36, {}}},
        CleanCase{"Size159", {u"a"_s, u"sog"_s, 0, 0, 15.9, {}}, {u"a"_s, u"sog"_s, 0, 0, 16, {}}},
        CleanCase{"Size164", {u"a"_s, u"sog"_s, 0, 0, 16.4, {}}, {u"a"_s, u"sog"_s, 0, 0, 16, {}}},
        CleanCase{"Size365", {u"a"_s, u"sog"_s, 0, 0, 36.5, {}}, {u"a"_s, u"sog"_s, 0, 0, 37, {}}},
        CleanCase{"Size1195", {u"a"_s, u"sog"_s, 0, 0, 119.5, {}}, {u"a"_s, u"sog"_s, 0, 0, 120, {}}},
        CleanCase{"Size400", {u"a"_s, u"sog"_s, 0, 0, 400, {}}, {u"a"_s, u"sog"_s, 0, 0, 120, {}}},
        CleanCase{"SizeInfinite", {u"a"_s, u"sog"_s, 0, 0, kInf, {}}, {u"a"_s, u"sog"_s, 0, 0, 36, {}}},
        CleanCase{"SameIdRenewed", {u"first"_s, u"sog"_s, 0, 0, 36, {}}, {u"*new*"_s, u"sog"_s, 0, 0, 36, {}}},
        CleanCase{"EmptyIdRenewed", {QString(), u"sog"_s, 0, 0, 36, {}}, {u"*new*"_s, u"sog"_s, 0, 0, 36, {}}},
        CleanCase{"Id41Renewed", {kId41, u"sog"_s, 0, 0, 36, {}}, {u"*new*"_s, u"sog"_s, 0, 0, 36, {}}},
        CleanCase{"Id40Kept", {kId40, u"sog"_s, 0, 0, 36, {}}, {kId40, u"sog"_s, 0, 0, 36, {}}},
        CleanCase{"UnknownKpiKept", {u"a"_s, u"zz"_s, 0, 0, 36, {}}, {u"a"_s, u"zz"_s, 0, 0, 36, {}}},
        CleanCase{"ColourKept", {u"a"_s, u"sog"_s, 0, 0, 36, u"#12ABef"_s}, {u"a"_s, u"sog"_s, 0, 0, 36, u"#12ABef"_s}},
        CleanCase{"ColourTooLong", {u"a"_s, u"sog"_s, 0, 0, 36, u"#12ABEF0"_s}, {u"a"_s, u"sog"_s, 0, 0, 36, {}}},
        CleanCase{"ColourWithoutHash", {u"a"_s, u"sog"_s, 0, 0, 36, u"12ABEF"_s}, {u"a"_s, u"sog"_s, 0, 0, 36, {}}},
        CleanCase{"ColourNotHex", {u"a"_s, u"sog"_s, 0, 0, 36, u"#12ABEG"_s}, {u"a"_s, u"sog"_s, 0, 0, 36, {}}},
        CleanCase{"ColourEmpty", {u"a"_s, u"sog"_s, 0, 0, 36, QString()}, {u"a"_s, u"sog"_s, 0, 0, 36, {}}}));

TEST(MapReadingRulesTest, DropsReadingsWithoutAFinitePositionBeforeKeepingTwentyFour)
{
    MapReadingsLayout layout;
    layout.portrait = std::vector<MapReading>{};
    // i % 9 == 4 holds for 4, 13 and 22, so three of the 26 readings have no finite position and
    // 23 remain. Cutting to 24 first would have left only 21. With r4 gone, r5 moves up to index
    // 4.
    for (int i = 0; i < 26; ++i)
        layout.portrait->push_back({u"r%1"_s.arg(i), u"sog"_s, i % 9 == 4 ? kInf : 0.5, 0.5, 36, {}});
    const MapReadingsLayout clean = MapReadingRules::sanitize(layout);
    ASSERT_EQ(clean.portrait->size(), 23u);
    EXPECT_EQ(clean.portrait->front().id, u"r0"_s);
    EXPECT_EQ(clean.portrait->at(4).id, u"r5"_s);
    EXPECT_FALSE(clean.landscape);
}

// `scale` is the factor for a map width and `displayed` is the size after applying it, rounded to
// one decimal.
struct ScaleCase
{
    std::string name;
    double width;
    MapOrientation orientation;
    double size;
    double scale;
    double displayed;
    friend void PrintTo(const ScaleCase &c, std::ostream *os) { *os << c.name; }
};

class MapReadingScaleTest : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(MapReadingScaleTest, ScalesTheTypeToTheMapWidth)
{
    const ScaleCase &c = GetParam();
    const double scale = MapReadingRules::scale(c.width, c.orientation);
    EXPECT_DOUBLE_EQ(scale, c.scale);
    EXPECT_DOUBLE_EQ(MapReadingRules::displayed(c.size, scale), c.displayed);
}

// The factor is the width divided by 390 in portrait and by 1280 in landscape, so a width of 640
// in portrait turns 36 into 59.07, shown as 59.1. A width of zero or NaN gives the factor 1, which
// leaves the size as stored.
INSTANTIATE_TEST_SUITE_P(
    Table, MapReadingScaleTest,
    ::testing::Values(ScaleCase{"ZeroWidth", 0, MapOrientation::landscape, 36, 1, 36},
                      ScaleCase{"NotANumber", kNaN, MapOrientation::portrait, 36, 1, 36},
                      ScaleCase{"Portrait640", 640, MapOrientation::portrait, 36, 640.0 / 390, 59.1},
                      ScaleCase{"Landscape1000", 1000, MapOrientation::landscape, 36, 1000.0 / 1280, 28.1},
                      ScaleCase{"PortraitHalf", 195, MapOrientation::portrait, 36, 0.5, 18}));

TEST(MapReadingRulesTest, SizesAndPositionsOfEdits)
{
    // 36 × 0.333 = 11.988, which rounds to 12.0. A size that is not a number falls to the minimum
    // of 16 here, while a stored infinite size reads back as 36 when the layout is cleaned.
    EXPECT_DOUBLE_EQ(MapReadingRules::displayed(36, 0.333), 12.0);
    EXPECT_DOUBLE_EQ(MapReadingRules::clampSize(kNaN), 16);
    EXPECT_DOUBLE_EQ(MapReadingRules::clamp(kNaN), 0);
    EXPECT_TRUE(isNewId(MapReadingRules::newId()));
}

TEST_F(ReadingsFixture, AnEditInAnOrientationWithoutItsOwnListCopiesTheOther)
{
    store(u"{\"version\":1,\"landscape\":"_s + listText(3) + u"}"_s);
    MapReadingsStore readings(sync, preferences);
    // Portrait has no list of its own yet, so it shows landscape's three readings.
    EXPECT_EQ(readings.readings(MapOrientation::portrait).size(), 3u);
    // The first edit copies the borrowed list into portrait and moves r1 there only. The y of 1.4
    // is limited to 1.0.
    readings.move(u"r1"_s, 0.2, 1.4, MapOrientation::portrait);
    ASSERT_TRUE(readings.layout().portrait);
    EXPECT_EQ(readings.layout().portrait->at(1).x, 0.2);
    EXPECT_EQ(readings.layout().portrait->at(1).y, 1.0);
    EXPECT_EQ(readings.layout().landscape->at(1).x, 0.5) << "landscape unchanged";

    // A second store on the same synced state sees only what was written, so equal layouts show
    // that the move did not stay in memory.
    MapReadingsStore reread(sync, preferences);
    EXPECT_EQ(reread.layout(), readings.layout()) << "every edit is written to the synced state";
}

TEST_F(ReadingsFixture, AnEmptyListDoesNotBorrow)
{
    store(u"{\"version\":1,\"landscape\":[],\"portrait\":"_s + listText(2) + u"}"_s);
    MapReadingsStore readings(sync, preferences);
    EXPECT_TRUE(readings.readings(MapOrientation::landscape).empty());
    // No reading has this id. The edit must not fill the empty landscape list with portrait's two
    // readings on the way.
    readings.remove(u"none"_s, MapOrientation::landscape);
    EXPECT_EQ(stored()->count(u"\"landscape\":[]"_s), 1) << "edits write even when nothing matched";
}

TEST_F(ReadingsFixture, ResizeRecolourRemoveAndHide)
{
    MapReadingsStore readings(sync, preferences);
    // Both coordinates are outside the map and are limited to its edges, so x becomes 1.
    ASSERT_TRUE(readings.add(u"sog"_s, 1.5, -1, MapOrientation::landscape, 36));
    // Copied, because the list it comes from is changed and finally emptied by the edits below.
    const QString id = readings.readings(MapOrientation::landscape).front().id;
    EXPECT_TRUE(isNewId(id));
    EXPECT_EQ(readings.readings(MapOrientation::landscape).front().x, 1.0);
    readings.resize(id, kNaN, MapOrientation::landscape);
    EXPECT_EQ(readings.readings(MapOrientation::landscape).front().size, 16);
    readings.recolor(id, u"not a colour"_s, MapOrientation::landscape);
    EXPECT_EQ(readings.readings(MapOrientation::landscape).front().color, u"not a colour"_s) << "checked only on reload";
    // Reloading reads the stored text back through the cleaning rules, which drop the invalid
    // colour and keep the reading.
    readings.reload();
    EXPECT_FALSE(readings.readings(MapOrientation::landscape).front().color);
    readings.setHidden(true);
    EXPECT_TRUE(stored()->contains(u"\"hidden\":true"_s));
    // Showing the readings again removes the key instead of storing false, which matches how a
    // layout is read back.
    readings.setHidden(false);
    EXPECT_FALSE(stored()->contains(u"hidden"_s));
    readings.remove(id, MapOrientation::landscape);
    EXPECT_TRUE(readings.readings(MapOrientation::landscape).empty());
}

TEST_F(ReadingsFixture, AFullOrientationRefusesTheAddAndTheTextStaysUnchanged)
{
    store(u"{\"version\":1,\"landscape\":"_s + listText(24) + u"}"_s);
    MapReadingsStore readings(sync, preferences);
    // The text before the attempt, to show that a refused add writes nothing at all, not even an
    // equivalent layout in another form.
    const std::optional<QString> before = stored();
    EXPECT_FALSE(readings.add(u"sog"_s, 0.5, 0.5, MapOrientation::landscape, 36));
    EXPECT_EQ(stored(), before);
    EXPECT_FALSE(readings.add(u"sog"_s, 0.5, 0.5, MapOrientation::portrait, 36)) << "portrait borrows the full list";
}

TEST_F(ReadingsFixture, AKpiMovedFromTheBarOntoAFullMapStaysInTheBar)
{
    store(u"{\"version\":1,\"landscape\":"_s + listText(24) + u"}"_s);
    MapReadingsStore readings(sync, preferences);
    // STW is in a new account's bar
    ASSERT_TRUE(KpiBarSettings::barKeys(preferences).contains(u"stw"_s));

    // The map is checked before the bar is touched. Taking the KPI out of the bar first would lose
    // it from both places when the map refuses it.
    EXPECT_FALSE(readings.placeFromBar(u"stw"_s, 0.5, 0.4, MapOrientation::landscape));
    EXPECT_TRUE(KpiBarSettings::barKeys(preferences).contains(u"stw"_s)) << "not taken out of the bar";
    EXPECT_EQ(readings.notice(), MapReadingsStore::kFullText);

    // Leaves 23 readings, so there is room for exactly one more.
    readings.remove(u"r0"_s, MapOrientation::landscape);
    EXPECT_TRUE(readings.placeFromBar(u"stw"_s, 0.5, 0.4, MapOrientation::landscape));
    EXPECT_FALSE(KpiBarSettings::barKeys(preferences).contains(u"stw"_s));
    // STW had no target of its own, so leaving the bar demotes it to "dashboard" and does not hide
    // it. The successful move also clears the earlier notice.
    EXPECT_EQ(KpiBarSettings::targets(preferences).value(u"stw"_s), u"dashboard"_s);
    EXPECT_TRUE(readings.notice().isEmpty());
}

TEST_F(ReadingsFixture, ReturningAReadingDocksItsKpiAndRemovesItFromThisOrientationOnly)
{
    // Replaces the default hidden list with TWS alone, so TWS can only be in the bar at the end if
    // docking takes it off that list.
    preferences.set(u"hiddenKpis"_s, {u"tws"_s});
    // Both orientations hold a reading with the same id, so removing by id has to be limited to
    // the orientation passed in.
    store(u"{\"version\":1,\"landscape\":[{\"id\":\"a\",\"kpi\":\"tws\",\"x\":0.5,\"y\":0.5,\"size\":36}],"
          "\"portrait\":[{\"id\":\"a\",\"kpi\":\"tws\",\"x\":0.5,\"y\":0.5,\"size\":36}]}"_s);
    MapReadingsStore readings(sync, preferences);
    readings.returnToBar(u"a"_s, u"landscape"_s);
    EXPECT_TRUE(readings.readings(MapOrientation::landscape).empty());
    EXPECT_EQ(readings.readings(MapOrientation::portrait).size(), 1u);
    // TWS comes back at the end of the bar, since it is docked without a KPI to go before.
    EXPECT_EQ(KpiBarSettings::barKeys(preferences).last(), u"tws"_s);
}
