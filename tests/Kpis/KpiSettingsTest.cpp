/*
 * Checks how stored preferences become KPI settings, and what those settings then answer about
 * colours and dashboard pages. Most tests are tables: a row holds a JSON text, settingsOf() parses
 * it, KpiSettings::read() turns it into settings, and the result is compared with an expected
 * value. The read rows start from the defaults and change just the fields concerned, so a bad
 * value under one key must leave the other keys alone. The colour and dashboard rows go one step
 * further and query the settings they have read. The expected dashboards are partly written out
 * and partly built from the KPI table itself.
 */
#include "Kpis/KpiSettings.h"

#include "Kpis/KpiSpecs.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

namespace {

// Names each case after its row; GoogleTest requires these names to be unique within a suite and
// made of letters, digits and underscores.
constexpr auto kSettingsName = [](const auto &row) { return row.param.name; };

// Throws on text that is not a JSON object instead of returning empty settings: empty settings
// read as the defaults, so a typing slip in a row that expects the defaults would otherwise go
// unnoticed.
PreferencesStore::Settings settingsOf(const char *json)
{
    const std::optional<JSONValue> value = JSONValue::from(QByteArray(json));
    if (!value || !value->asObject())
        throw std::runtime_error(std::string("not a JSON object: ") + json);
    return *value->asObject();
}

QStringList idList(std::initializer_list<const char *> ids)
{
    QStringList list;
    for (const char *id : ids)
        list.append(QString::fromLatin1(id));
    return list;
}

TEST(KpiSettings, DefaultsShowNineteenKpisInTableOrderWithTheDefaultColours)
{
    const KpiSettings &d = KpiSettings::defaults();
    EXPECT_EQ(d.kpiOrder, KpiSpecs::allIds());
    // The table has 63 rows, so 44 hidden ones leave the nineteen of the test's name: fifteen
    // ordinary KPIs and the four waypoint ones.
    ASSERT_EQ(d.hiddenKpis.size(), 44);
    EXPECT_EQ(d.hiddenKpis.first(), QStringLiteral("hdop"));
    EXPECT_EQ(d.hiddenKpis.last(), QStringLiteral("widget_wind_chart"));
    // One colour for each of the 63 rows except the three dials.
    EXPECT_EQ(d.colors.size(), 60);
    EXPECT_TRUE(d.displayTargets.isEmpty());
    EXPECT_EQ(d.calculatedWindowMinutes, 10);
    EXPECT_EQ(d.trendWindowMinutes, 1);
    EXPECT_EQ(d.vmgTargetBearing, 0);
    EXPECT_EQ(d.analyticsGraphsPerRow, 2);
    EXPECT_EQ(d.analyticsMinTimeStep, 1);
    // Reading an empty set of preferences must give the same object, field for field.
    EXPECT_EQ(KpiSettings::read({}), d);
}

// Each row: the stored preferences, and how the settings read from them differ from the defaults.
struct SettingsReadCase
{
    std::string name;
    const char *json;
    // Turns a copy of the defaults into the expected settings; an empty lambda therefore says that
    // the stored value is ignored.
    std::function<void(KpiSettings &)> expect;
    friend void PrintTo(const SettingsReadCase &c, std::ostream *os) { *os << c.name; }
};

class KpiSettingsReadTest : public ::testing::TestWithParam<SettingsReadCase> {};
TEST_P(KpiSettingsReadTest, FallsBackKeyByKey)
{
    const auto &c = GetParam();
    KpiSettings expected = KpiSettings::defaults();
    c.expect(expected);
    // Comparing the whole object also catches a key that disturbs a field it has no business with.
    EXPECT_EQ(KpiSettings::read(settingsOf(c.json)), expected);
}
// Wrong types are not treated alike. An order without any text falls back to the default, while a
// hidden list that is null or not an array hides nothing, and an absent one keeps the 44 defaults.
// Numbers are raised to their minimum: 0.5 becomes 1 for the window, 0.1 becomes 0.25 for the
// trend. Graphs per row are truncated and held within 1 to 3; the 1e300 row covers a value too
// large for an int, whose direct conversion is undefined in C++. The bearing is kept as stored,
// even 400.
INSTANTIATE_TEST_SUITE_P(KpiSettings, KpiSettingsReadTest, ::testing::Values(
    SettingsReadCase{"UnrelatedKeysOnly", R"({"theme":"dark","routeMetricKeys":["eta"]})", [](KpiSettings &) {}},
    SettingsReadCase{"OrderKeepsRepeatsAndUnknownIds", R"({"kpiOrder":["depth","sog","nope","sog",7,null]})",
                     [](KpiSettings &s) { s.kpiOrder = idList({"depth", "sog", "nope", "sog"}); }},
    SettingsReadCase{"OrderWithoutTextIsTheDefault", R"({"kpiOrder":[1,true,null]})", [](KpiSettings &) {}},
    SettingsReadCase{"OrderNotAnArray", R"({"kpiOrder":"sog"})", [](KpiSettings &) {}},
    SettingsReadCase{"HiddenEmpty", R"({"hiddenKpis":[]})", [](KpiSettings &s) { s.hiddenKpis.clear(); }},
    SettingsReadCase{"HiddenNotAnArrayHidesNothing", R"({"hiddenKpis":{"sog":true}})", [](KpiSettings &s) { s.hiddenKpis.clear(); }},
    SettingsReadCase{"HiddenNullHidesNothing", R"({"hiddenKpis":null})", [](KpiSettings &s) { s.hiddenKpis.clear(); }},
    SettingsReadCase{"HiddenTextsOnly", R"({"hiddenKpis":["sog",3,"zzz"]})", [](KpiSettings &s) { s.hiddenKpis = idList({"sog", "zzz"}); }},
    SettingsReadCase{"ColoursOverTheDefaults", R"({"kpiColors":{"sog":"#ABCDEF","stw":12,"zzz":"rouge"}})",
                     [](KpiSettings &s) {
                         // Stored colours are laid over the default ones: sog is replaced, zzz is
                         // added although no KPI has that id and rouge is no hex code, and the
                         // number stored for stw leaves its default in place.
                         s.colors.insert(QStringLiteral("sog"), QStringLiteral("#ABCDEF"));
                         s.colors.insert(QStringLiteral("zzz"), QStringLiteral("rouge"));
                     }},
    SettingsReadCase{"ColoursNotAnObject", R"({"kpiColors":["#000000"]})", [](KpiSettings &) {}},
    SettingsReadCase{"DisplayTargetsTextsOnly", R"({"kpiDisplayTargets":{"sog":"bar","cog":false,"tws":"BAR"}})",
                     [](KpiSettings &s) {
                         // The defaults hold no display target, so the expected map contains just
                         // the text entries; the false stored for cog is dropped, and BAR keeps
                         // its capitals.
                         s.displayTargets.insert(QStringLiteral("sog"), QStringLiteral("bar"));
                         s.displayTargets.insert(QStringLiteral("tws"), QStringLiteral("BAR"));
                     }},
    SettingsReadCase{"DisplayTargetsNotAnObject", R"({"kpiDisplayTargets":"bar"})", [](KpiSettings &) {}},
    SettingsReadCase{"WindowRaisedToOneMinute", R"({"calculatedKpiWindowMinutes":0.5})", [](KpiSettings &s) { s.calculatedWindowMinutes = 1; }},
    SettingsReadCase{"WindowAsStored", R"({"calculatedKpiWindowMinutes":30})", [](KpiSettings &s) { s.calculatedWindowMinutes = 30; }},
    SettingsReadCase{"WindowAsTextIsTheDefault", R"({"calculatedKpiWindowMinutes":"30"})", [](KpiSettings &) {}},
    SettingsReadCase{"TrendRaisedToAQuarter", R"({"kpiTrendWindowMinutes":0.1})", [](KpiSettings &s) { s.trendWindowMinutes = 0.25; }},
    SettingsReadCase{"TrendAsBooleanIsTheDefault", R"({"kpiTrendWindowMinutes":true})", [](KpiSettings &) {}},
    SettingsReadCase{"BearingUnfolded", R"({"vmgTargetBearing":400})", [](KpiSettings &s) { s.vmgTargetBearing = 400; }},
    SettingsReadCase{"BearingNegative", R"({"vmgTargetBearing":-15.5})", [](KpiSettings &s) { s.vmgTargetBearing = -15.5; }},
    SettingsReadCase{"BearingNullIsTheDefault", R"({"vmgTargetBearing":null})", [](KpiSettings &) {}},
    SettingsReadCase{"GraphsAboveThree", R"({"analyticsGraphsPerRow":5})", [](KpiSettings &s) { s.analyticsGraphsPerRow = 3; }},
    SettingsReadCase{"GraphsTruncated", R"({"analyticsGraphsPerRow":2.9})", [](KpiSettings &s) { s.analyticsGraphsPerRow = 2; }},
    SettingsReadCase{"GraphsZero", R"({"analyticsGraphsPerRow":0})", [](KpiSettings &s) { s.analyticsGraphsPerRow = 1; }},
    SettingsReadCase{"GraphsNegative", R"({"analyticsGraphsPerRow":-4})", [](KpiSettings &s) { s.analyticsGraphsPerRow = 1; }},
    SettingsReadCase{"GraphsHuge", R"({"analyticsGraphsPerRow":1e300})", [](KpiSettings &s) { s.analyticsGraphsPerRow = 3; }},
    SettingsReadCase{"GraphsAsTextIsTheDefault", R"({"analyticsGraphsPerRow":"3"})", [](KpiSettings &) {}},
    SettingsReadCase{"TimeStepRaisedToOne", R"({"analyticsMinTimeStep":0})", [](KpiSettings &s) { s.analyticsMinTimeStep = 1; }},
    SettingsReadCase{"TimeStepAsStored", R"({"analyticsMinTimeStep":15})", [](KpiSettings &s) { s.analyticsMinTimeStep = 15; }},
    SettingsReadCase{"TimeStepAsArrayIsTheDefault", R"({"analyticsMinTimeStep":[15]})", [](KpiSettings &) {}}), kSettingsName);

struct ColorCase
{
    std::string name;
    const char *json;
    const char *id;
    // A colour passed by the caller, ahead of anything stored; nullopt when the caller passes
    // none.
    std::optional<const char *> override;
    const char *color;
    friend void PrintTo(const ColorCase &c, std::ostream *os) { *os << c.name; }
};

class KpiSettingsColorTest : public ::testing::TestWithParam<ColorCase> {};
// Colours are tried in order: the caller's override if it has seven characters, the stored colour
// unless it is the KPI's own legacy one, the default of the KPI, and last #5ea7f7 for an id
// without a default.
TEST_P(KpiSettingsColorTest, PicksTheColourOfTheKpi)
{
    const auto &c = GetParam();
    const KpiSettings settings = KpiSettings::read(settingsOf(c.json));
    // The first arm is spelled out as an optional so that nullopt can convert to the same type.
    const auto override = c.override ? std::optional<QString>(QString::fromLatin1(*c.override)) : std::nullopt;
    EXPECT_EQ(settings.colorHex(QString::fromLatin1(c.id), override), QString::fromLatin1(c.color));
}
// An override is judged by length alone: #zzzzzz passes, while 123456 with six characters and
// #1234567 with eight are ignored. Legacy colours are matched whatever their case, so a stored
// #059C94 for sog gives way to #0f766e, but #19a878 is not the legacy colour of sog and stays.
INSTANTIATE_TEST_SUITE_P(KpiSettings, KpiSettingsColorTest, ::testing::Values(
    ColorCase{"Default", "{}", "sog", std::nullopt, "#0f766e"},
    ColorCase{"SevenCharacterOverride", "{}", "sog", "#123456", "#123456"},
    ColorCase{"OverrideTakenWithoutCheck", "{}", "sog", "#zzzzzz", "#zzzzzz"},
    ColorCase{"SixCharacterOverrideIgnored", "{}", "sog", "123456", "#0f766e"},
    ColorCase{"EightCharacterOverrideIgnored", "{}", "sog", "#1234567", "#0f766e"},
    ColorCase{"StoredKeepsItsCase", R"({"kpiColors":{"sog":"#ABCDEF"}})", "sog", std::nullopt, "#ABCDEF"},
    ColorCase{"LegacyUpperCaseGivesTheDefault", R"({"kpiColors":{"sog":"#059C94"}})", "sog", std::nullopt, "#0f766e"},
    ColorCase{"LegacyOfAnotherKpiIsKept", R"({"kpiColors":{"sog":"#19a878"}})", "sog", std::nullopt, "#19a878"},
    ColorCase{"DialWithoutColour", "{}", "widget_wind", std::nullopt, "#5ea7f7"},
    ColorCase{"DialWithStoredColour", R"({"kpiColors":{"widget_wind":"#111111"}})", "widget_wind", std::nullopt, "#111111"},
    ColorCase{"UnknownId", "{}", "zzz", std::nullopt, "#5ea7f7"},
    ColorCase{"UnknownIdWithStoredColour", R"({"kpiColors":{"zzz":"#222222"}})", "zzz", std::nullopt, "#222222"}), kSettingsName);

struct DashboardCase
{
    std::string name;
    const char *json;
    bool hasWaypointTarget;
    QStringList expected;
    friend void PrintTo(const DashboardCase &c, std::ostream *os) { *os << c.name; }
};

// The KPIs a page shows with nothing stored and no waypoint: those not hidden by default, in table
// order, without the waypoint ones.
const QStringList kKpiDefaultDashboard = idList({"sog", "stw", "cog", "sats", "avg_sog", "max_sog", "best_10s",
                                                 "distance_window", "speed_delta", "cog_shift", "gps_quality",
                                                 "polar_pct", "polar_speed", "target_sail", "current_speed"});
// These rows close the table, so they follow the fifteen above once there is a waypoint target.
const QStringList kKpiWaypointKpis = idList({"distance_waypoint", "btw_waypoint", "time_waypoint", "vmg_waypoint"});

/** Every value KPI of the table in table order after the leading ones, the waypoint KPIs included when asked. */
QStringList everyValueKpiAfter(const QStringList &leading, bool withWaypoint)
{
    QStringList list = leading;
    for (const KpiSpec &spec : KpiSpecs::all()) {
        // Skips what already leads the list, so a KPI placed first is not added again; repeats
        // inside the leading part itself are left as they are. Dials never qualify.
        if (!list.contains(spec.id) && !spec.widget && (withWaypoint || !spec.navigationOnly))
            list.append(spec.id);
    }
    return list;
}

class KpiSettingsDashboardTest : public ::testing::TestWithParam<DashboardCase> {};
TEST_P(KpiSettingsDashboardTest, ListsTheKpisOfAnAutomaticPage)
{
    const auto &c = GetParam();
    EXPECT_EQ(KpiSettings::read(settingsOf(c.json)).dashboardKpis(c.hasWaypointTarget), c.expected);
}
// A stored order comes first, without the unknown nope but with sog twice, and the remaining
// visible KPIs follow in table order. The bar target takes sog off the page, hence mid(1), and is
// matched by exact case, so BAR changes nothing. A dial stays out even when it is ordered and not
// hidden.
INSTANTIATE_TEST_SUITE_P(KpiSettings, KpiSettingsDashboardTest, ::testing::Values(
    DashboardCase{"Defaults", "{}", false, kKpiDefaultDashboard},
    DashboardCase{"DefaultsWithWaypoint", "{}", true, kKpiDefaultDashboard + kKpiWaypointKpis},
    DashboardCase{"StoredOrderFirstRepeatsKept", R"({"kpiOrder":["depth","sog","nope","sog"],"hiddenKpis":[]})", false,
                  everyValueKpiAfter(idList({"depth", "sog", "sog"}), false)},
    DashboardCase{"NothingHiddenWithWaypoint", R"({"hiddenKpis":[]})", true, everyValueKpiAfter({}, true)},
    DashboardCase{"BarOnlyLeftOut", R"({"kpiDisplayTargets":{"sog":"bar"}})", false, kKpiDefaultDashboard.mid(1)},
    DashboardCase{"DashboardKept", R"({"kpiDisplayTargets":{"sog":"dashboard"}})", false, kKpiDefaultDashboard},
    DashboardCase{"UpperCaseBarKept", R"({"kpiDisplayTargets":{"sog":"BAR"}})", false, kKpiDefaultDashboard},
    DashboardCase{"DialsNeverListed", R"({"hiddenKpis":[],"kpiOrder":["widget_wind","sog"]})", false,
                  everyValueKpiAfter(idList({"sog"}), false)}), kSettingsName);

} // namespace
