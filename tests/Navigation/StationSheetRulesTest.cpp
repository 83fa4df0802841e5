// The wind station sheet's texts as tables: speeds in knots, direction, pressure, and which
// readings rows show.
#include "Navigation/StationSheetRules.h"

#include "Core/Clock.h"
#include "Support/TestAsync.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Holds a call rather than a finished text, so the rule runs inside the test body and a failure is
// reported under the case's name.
struct StationTextCase
{
    const char *name;
    std::function<QString()> text;
    const char *expected;
};

class StationSheetTextTest : public ::testing::TestWithParam<StationTextCase>
{
};

TEST_P(StationSheetTextTest, Reads)
{
    EXPECT_EQ(GetParam().text().toStdString(), GetParam().expected);
}

// Speeds are multiplied by about 1.94 and rounded: 5 m/s is 9.72 and reads 10, 0.2 is 0.39 and
// reads 0. Half a knot must give 1, where rounding to even would give 0. A direction of 247.5° is
// 11 sectors of 22.5°, west-south-west, and 359.9° reads 360°, not 0°.
INSTANTIATE_TEST_SUITE_P(
    Texts, StationSheetTextTest,
    ::testing::Values(StationTextCase{"fiveMetresPerSecondRoundUp", [] { return StationSheetRules::speedText(5.0); }, "10 kn"},
                      StationTextCase{"aBreathIsZero", [] { return StationSheetRules::speedText(0.2); }, "0 kn"},
                      StationTextCase{"halfAKnotRoundsAway", [] { return StationSheetRules::speedText(0.5 / 1.9438444924); }, "1 kn"},
                      StationTextCase{"westSouthWest", [] { return StationSheetRules::directionText(247.5); }, "248° OSO"},
                      StationTextCase{"almostNorth", [] { return StationSheetRules::directionText(359.9); }, "360° N"},
                      StationTextCase{"pressure", [] { return StationSheetRules::pressureText(1013.4); }, "1013 hPa"}),
    [](const auto &info) { return std::string(info.param.name); });

using Providers = std::vector<NavWindStationCatalog::Provider>;

// The three readings are optional, and an empty one means no row, not a zero. `labels` is the full
// list in display order joined by commas, so a row too many, missing or moved fails the case.
struct StationRowsCase
{
    const char *name;
    std::optional<double> gust;
    std::optional<double> direction;
    std::optional<double> pressure;
    Providers providers;
    const char *labels;
    const char *network; ///< the "Réseau" value, "" without the row
};

class StationSheetRowsTest : public ::testing::TestWithParam<StationRowsCase>
{
};

TEST_P(StationSheetRowsTest, ShowsWhatIsKnown)
{
    // rows() takes no time argument, so the age it prints comes from the clock this object holds
    // in place while the test runs.
    TestAsync::VirtualTime time;
    NavWindStation station;
    station.provider = u"meteo"_s;
    station.id = u"29"_s;
    station.name = u"Penmarc’h"_s;
    station.observedAt = double(time.clock().epochMs() - 5 * 60'000);
    station.speedMs = 5;
    station.gustMs = GetParam().gust;
    station.direction = GetParam().direction;
    station.pressureHpa = GetParam().pressure;
    const std::vector<StationSheetRules::Row> rows = StationSheetRules::rows(station, GetParam().providers);
    QStringList labels;
    QString network;
    for (const StationSheetRules::Row &row : rows) {
        labels.append(row.label);
        // With no such row `network` stays empty; the label list tells that from a row with an
        // empty value.
        if (row.label == u"Réseau"_s)
            network = row.value;
    }
    EXPECT_EQ(labels.join(u',').toStdString(), GetParam().labels);
    EXPECT_EQ(network.toStdString(), GetParam().network);
    EXPECT_EQ(rows.front().value, u"10 kn"_s);
    // Found by its label because its position depends on which optional rows come before it.
    EXPECT_EQ(rows[size_t(labels.indexOf(u"Mesure"_s))].value, u"il y a 5 min"_s);
}

// The network name is looked up by the station's provider id, "meteo": an empty list or one with
// just "buoys" gives no row, and the first match wins, so "Premier" hides "Second".
INSTANTIATE_TEST_SUITE_P(
    Rows, StationSheetRowsTest,
    ::testing::Values(
        StationRowsCase{"everything", 7.5, 250.0, 1013.4, {{u"meteo"_s, u"Météo côtière"_s, {}, {}}},
                        "Vent moyen,Rafales,Direction,Pression,Mesure,Réseau", "Météo côtière"},
        StationRowsCase{"noGustDirectionNorPressure", std::nullopt, std::nullopt, std::nullopt,
                        {{u"meteo"_s, u"Météo côtière"_s, {}, {}}}, "Vent moyen,Mesure,Réseau", "Météo côtière"},
        StationRowsCase{"noProviders", 7.5, std::nullopt, std::nullopt, {}, "Vent moyen,Rafales,Mesure", ""},
        StationRowsCase{"anotherProviderOnly", std::nullopt, 10.0, std::nullopt, {{u"buoys"_s, u"Bouées"_s, {}, {}}},
                        "Vent moyen,Direction,Mesure", ""},
        StationRowsCase{"twoProvidersWithTheIdTakeTheFirst", std::nullopt, std::nullopt, 1000.0,
                        {{u"buoys"_s, u"Bouées"_s, {}, {}}, {u"meteo"_s, u"Premier"_s, {}, {}}, {u"meteo"_s, u"Second"_s, {}, {}}},
                        "Vent moyen,Pression,Mesure,Réseau", "Premier"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(StationSheetLinesTest, GustsJoinOnlyThePointsThatHaveOne)
{
    NavWindStationHistory history;
    // The middle point has wind but no gust, so the gust line runs from 1000 straight to 3000
    // while the wind line keeps three points.
    history.points = {{1000, 5, {}, 7.0, {}}, {2000, 6, {}, std::nullopt, {}}, {3000, 4, {}, 8.0, {}}};
    const StationSheetRules::HistoryLines lines = StationSheetRules::historyLines(history);
    ASSERT_EQ(lines.wind.size(), 3u);
    // 6 m/s stays at about 11.66 kn here, while the row texts round to whole knots.
    EXPECT_DOUBLE_EQ(lines.wind[1].second, 6 * StationSheetRules::kKnotsPerMs) << "not rounded";
    ASSERT_EQ(lines.gusts.size(), 2u);
    EXPECT_EQ(lines.gusts[1].first, 3000);
}

} // namespace
