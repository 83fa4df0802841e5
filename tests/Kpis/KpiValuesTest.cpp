// The number and the shown text of every KPI for one sample, with and without a history.

#include "Kpis/KpiCompose.h"
#include "Kpis/KpiSpecs.h"
#include "Kpis/KpiValues.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <string>

namespace {

constexpr qint64 kValuesNoon = 1'718'884'800'000; // 2024-06-20T12:00:00Z, 14:00 in Paris

KpdOdaza valuesPolar()
{
    return {QStringLiteral("Essai"), {6, 10, 20}, {40, 90, 150}, {{4, 5, 4}, {5, 7, 6}, {6, 8, 9}}};
}

KpiSailChart valuesSails()
{
    KpiSailChart chart;
    chart.sails = {{QStringLiteral("J1"), QStringLiteral("Génois"), std::nullopt},
                   {QStringLiteral("SPI"), QStringLiteral("Spinnaker"), std::nullopt}};
    chart.cells = std::vector<std::vector<QStringList>>(3, std::vector<QStringList>(3, QStringList{}));
    chart.cells[1][1] = {QStringLiteral("X"), QStringLiteral("J1")};
    chart.cells[1][2] = {QStringLiteral("SPI")};
    return chart;
}

/**
 * At noon off southern Brittany: every field filled, heading 80 true (81.5 magnetic with the
 * variation of 1.5° W), true wind from 170.
 */
KpiSample valuesSample()
{
    KpiSample s;
    s.t = kValuesNoon;
    s.lat = 47.5;
    s.lon = -3.25;
    s.sog = 6;
    s.cog = 90;
    s.heading = 80;
    s.headingMagnetic = 81.5;
    s.stw = 5.5;
    s.tws = 10;
    s.twd = 170;
    s.aws = 12;
    s.awa = 40;
    s.sats = 12;
    s.hdop = 0.8;
    s.alt = 3;
    s.extras.depth = 12.34;
    s.extras.waterTemp = 15.2;
    s.extras.airTemp = 18;
    s.extras.pressure = 1013.4;
    s.extras.humidity = 65;
    s.extras.headingTrue = 81;
    s.extras.magVariation = -1.5;
    s.extras.rudder = -4;
    s.extras.roll = 12;
    s.extras.pitch = 3;
    s.extras.rateOfTurn = 20;
    s.extras.rpm = 1800;
    s.extras.batteryVolts = 12.6;
    s.extras.fuelLevel = 75;
    s.extras.logTotal = 1234.5;
    s.extras.logTrip = 12.3;
    s.extras.crossTrack = 0.12;
    return s;
}

/**
 * The last 20 s, one sample a second heading east along the parallel 0.0001° at a time:
 * 4 kn on COG 80 for the first 11, then 8 kn on COG 100.
 */
std::vector<KpiSample> valuesHistory()
{
    std::vector<KpiSample> history;
    for (int i = 0; i <= 20; ++i) {
        KpiSample s;
        s.t = kValuesNoon - 20'000 + 1000LL * i;
        s.lat = 47.5;
        s.lon = -3.25 + 1e-4 * i;
        s.sog = i <= 10 ? 4 : 8;
        s.cog = i <= 10 ? 80 : 100;
        history.push_back(s);
    }
    return history;
}

struct ValueCase
{
    std::string name;
    const char16_t *id;
    std::optional<double> number;
    const char16_t *text;
    bool withHistory = false;
    std::function<void(KpiSample &)> change = [](KpiSample &) {};
    friend void PrintTo(const ValueCase &c, std::ostream *os) { *os << c.name; }
};

class KpiValueTableTest : public ::testing::TestWithParam<ValueCase> {};
TEST_P(KpiValueTableTest, GivesTheNumberAndTheText)
{
    const ValueCase &c = GetParam();
    KpiSample sample = valuesSample();
    c.change(sample);
    const KpdOdaza polar = valuesPolar();
    const KpiSailChart sails = valuesSails();
    const std::vector<KpiSample> history = valuesHistory();
    KpiSettings settings = KpiSettings::defaults();
    settings.vmgTargetBearing = 45;
    KpiDisplayInputs inputs;
    inputs.settings = &settings;
    inputs.values = {settings.calculatedWindowMinutes, settings.vmgTargetBearing, &polar, &sails, std::nullopt};
    inputs.history = c.withHistory ? &history : nullptr;

    const KpiDisplay d = KpiCompose::display(c.id, sample, inputs);
    EXPECT_EQ(d.value, QString::fromUtf16(c.text));
    ASSERT_EQ(d.number.has_value(), c.number.has_value()) << d.number.value_or(-1);
    if (c.number) {
        EXPECT_NEAR(*d.number, *c.number, 1e-4);
    }

    // The running sums of the history give the same, whether built at once or sample by sample.
    KpiHistoryColumns whole;
    whole.update(history, settings.vmgTargetBearing);
    KpiHistoryColumns grown;
    for (size_t n = 1; n <= history.size(); ++n)
        grown.update(std::vector<KpiSample>(history.begin(), history.begin() + qsizetype(n)), settings.vmgTargetBearing);
    for (const KpiHistoryColumns *columns : {&whole, &grown}) {
        inputs.values.columns = columns;
        const KpiDisplay summed = KpiCompose::display(c.id, sample, inputs);
        EXPECT_EQ(summed.value, d.value);
        ASSERT_EQ(summed.number.has_value(), d.number.has_value());
        if (d.number) {
            EXPECT_NEAR(*summed.number, *d.number, 1e-9);
        }
    }
}

// Worked by hand from valuesSample() and valuesHistory(); the VMC target bearing is 45.
INSTANTIATE_TEST_SUITE_P(KpiValues, KpiValueTableTest, ::testing::Values(
    ValueCase{"Sog", u"sog", 6, u"6,0"},
    ValueCase{"Stw", u"stw", 5.5, u"5,5"},
    ValueCase{"Cog", u"cog", 90, u"90"},
    ValueCase{"Sats", u"sats", 12, u"12"},
    ValueCase{"Hdop", u"hdop", 0.8, u"0,8"},
    ValueCase{"Alt", u"alt", 3, u"3"},
    ValueCase{"HeadingIsMagnetic", u"heading", 81.5, u"82"},
    ValueCase{"Tws", u"tws", 10, u"10,0"},
    ValueCase{"Twd", u"twd", 170, u"170"},
    ValueCase{"TwaAgainstTheTrueHeading", u"twa", 90, u"90"},
    ValueCase{"TwaOnCourseWithoutHeading", u"twa", 80, u"80", false, [](KpiSample &s) { s.heading.reset(); }},
    ValueCase{"Awa", u"awa", 40, u"40"},
    ValueCase{"AwaFoldedForShow", u"awa", -160, u"160", false, [](KpiSample &s) { s.awa = 200; }},
    ValueCase{"Aws", u"aws", 12, u"12,0"},
    ValueCase{"AvgSog", u"avg_sog", 124.0 / 21, u"5,9", true},
    ValueCase{"AvgSogWithoutHistory", u"avg_sog", std::nullopt, u"—"},
    ValueCase{"MaxSog", u"max_sog", 8, u"8,0", true},
    ValueCase{"Best10sReachesBackTenSeconds", u"best_10s", 84.0 / 11, u"7,6", true},
    ValueCase{"VmgWind", u"vmg_wind", 6 * std::cos(80 * M_PI / 180), u"1,0"},
    ValueCase{"VmcTarget", u"vmc_target", 6 * std::cos(45 * M_PI / 180), u"4,2"},
    ValueCase{"AvgVmcTarget", u"avg_vmc_target", 3.9013716598, u"3,9", true},
    ValueCase{"AvgVmcTargetWithoutHistory", u"avg_vmc_target", std::nullopt, u"—"},
    ValueCase{"DistanceOfTheDay", u"distance_window", 0.0811255, u"0,08", true},
    ValueCase{"DistanceWithoutHistory", u"distance_window", std::nullopt, u"—"},
    ValueCase{"DmgTowardsTheTarget", u"dmg_target", 0.0573644, u"0,06", true},
    ValueCase{"SpeedDelta", u"speed_delta", 6 - 124.0 / 21, u"0,1", true},
    ValueCase{"CogShiftFromTheCircularMean", u"cog_shift", 0.4810740, u"0", true},
    ValueCase{"GpsQualityBest", u"gps_quality", 100, u"100"},
    ValueCase{"GpsQualitySatellitesOnly", u"gps_quality", 50, u"50", false,
              [](KpiSample &s) { s.sats = 7.5; s.hdop.reset(); }},
    ValueCase{"GpsQualityHdopOnly", u"gps_quality", 55, u"55", false,
              [](KpiSample &s) { s.sats.reset(); s.hdop = 3; }},
    ValueCase{"PolarSpeedAtTrueWindAngle", u"polar_speed", 7, u"7,0"},
    ValueCase{"PolarPctOnStw", u"polar_pct", 5.5 / 7 * 100, u"79"},
    ValueCase{"PolarPctOnSogWithoutStw", u"polar_pct", 6.0 / 7 * 100, u"86", false, [](KpiSample &s) { s.stw.reset(); }},
    // Wind from 350 on a heading of 80: TWA −90, port tack, the same polar figures as starboard.
    ValueCase{"PolarSpeedOnPortTack", u"polar_speed", 7, u"7,0", false, [](KpiSample &s) { s.twd = 350; }},
    ValueCase{"PolarPctOnPortTack", u"polar_pct", 5.5 / 7 * 100, u"79", false, [](KpiSample &s) { s.twd = 350; }},
    ValueCase{"TargetSailOnPortTack", u"target_sail", std::nullopt, u"Génois", false, [](KpiSample &s) { s.twd = 350; }},
    ValueCase{"PolarPctOutsideThePolar", u"polar_pct", std::nullopt, u"—", false, [](KpiSample &s) { s.tws = 30; }},
    ValueCase{"CurrentSpeed", u"current_speed", 1.1192355879, u"1,1"},
    ValueCase{"NoCurrentWhenMatching", u"current_speed", 0, u"0,0", false,
              [](KpiSample &s) { s.stw = s.sog; s.heading = s.cog; }},
    ValueCase{"TargetSailByName", u"target_sail", std::nullopt, u"Génois"},
    ValueCase{"Depth", u"depth", 12.34, u"12,3"},
    ValueCase{"WaterTemp", u"water_temp", 15.2, u"15,2"},
    ValueCase{"AirTemp", u"air_temp", 18, u"18,0"},
    ValueCase{"Pressure", u"pressure", 1013.4, u"1013"},
    ValueCase{"Humidity", u"humidity", 65, u"65"},
    ValueCase{"HeadingTrue", u"heading_true", 81, u"81"},
    ValueCase{"MagVariation", u"mag_variation", -1.5, u"-1,5"},
    ValueCase{"Rudder", u"rudder", -4, u"-4"},
    ValueCase{"Roll", u"roll", 12, u"12"},
    ValueCase{"Pitch", u"pitch", 3, u"3"},
    ValueCase{"RateOfTurn", u"rate_of_turn", 20, u"20"},
    ValueCase{"Rpm", u"rpm", 1800, u"1800"},
    ValueCase{"BatteryVolts", u"battery_volts", 12.6, u"12,6"},
    ValueCase{"FuelLevel", u"fuel_level", 75, u"75"},
    ValueCase{"LogTotal", u"log_total", 1234.5, u"1234,5"},
    ValueCase{"LogTrip", u"log_trip", 12.3, u"12,3"},
    ValueCase{"CrossTrack", u"cross_track", 0.12, u"0,12"},
    ValueCase{"TimeUtc", u"time_utc", std::nullopt, u"12:00"},
    ValueCase{"TimeLocalInParis", u"time_local", std::nullopt, u"14:00"},
    ValueCase{"TimeBoatInZoneZero", u"time_boat", std::nullopt, u"12:00"},
    ValueCase{"TimeBoatHalfZoneAwayFromZero", u"time_boat", std::nullopt, u"11:00", false,
              [](KpiSample &s) { s.lon = -7.5; }},
    ValueCase{"DateLocal", u"date_local", std::nullopt, u"20 juin"},
    ValueCase{"DateTimeLocal", u"datetime_local", std::nullopt, u"20/06 14:00"},
    ValueCase{"Latitude", u"latitude", std::nullopt, u"47°30,000 N"},
    ValueCase{"Longitude", u"longitude", std::nullopt, u"003°15,000 W"},
    ValueCase{"SunriseInByDay", u"sunrise_in", std::nullopt, u"—"},
    ValueCase{"SunsetInAtNight", u"sunset_in", std::nullopt, u"—", false,
              [](KpiSample &s) { s.t = kValuesNoon + 11 * 3'600'000LL; }},
    ValueCase{"WaypointWithoutTarget", u"distance_waypoint", std::nullopt, u"—"},
    ValueCase{"WidgetRow", u"widget_wind", std::nullopt, u"—"},
    ValueCase{"UnknownId", u"nope", std::nullopt, u"—"},
    ValueCase{"AbsurdSpeedAsItCame", u"sog", 1000, u"1000,0", false, [](KpiSample &s) { s.sog = 1000; }},
    ValueCase{"NotANumberIsNoValue", u"depth", std::nullopt, u"—", false,
              [](KpiSample &s) { s.extras.depth = std::numeric_limits<double>::quiet_NaN(); }},
    ValueCase{"InfiniteSpeedIsNoValue", u"polar_pct", std::nullopt, u"—", false,
              [](KpiSample &s) { s.stw = std::numeric_limits<double>::infinity(); }}),
    [](const auto &row) { return row.param.name; });

// Every KPI of the table, on a sample with nothing but its time and on a history of one point.
TEST(KpiValues, EmptySampleAndSinglePointHistoryGiveDashes)
{
    KpiSample empty;
    empty.t = kValuesNoon;
    const std::vector<KpiSample> one{valuesSample()};
    const KpdOdaza polar = valuesPolar();
    KpiDisplayInputs inputs;
    inputs.values.polar = &polar;
    const QStringList clocks{QStringLiteral("time_local"), QStringLiteral("time_utc"), QStringLiteral("date_local"),
                             QStringLiteral("datetime_local")};
    for (const KpiSpec &row : KpiSpecs::all()) {
        const KpiDisplay d = KpiCompose::display(row.id, empty, inputs);
        if (clocks.contains(row.id))
            continue;
        EXPECT_EQ(d.value, QStringLiteral("—")) << row.id.toStdString();
        EXPECT_FALSE(d.number) << row.id.toStdString();
    }
    for (const char16_t *id : {u"distance_window", u"dmg_target"})
        EXPECT_FALSE(KpiValues::value(QStringView(id), valuesSample(), &one, {}));
    // A single point still makes a window of one.
    EXPECT_EQ(KpiValues::value(u"avg_sog", valuesSample(), &one, {}), 6);
}

TEST(KpiValues, ChartValuesFoldAnglesAndHaveNoWindow)
{
    KpiSample s = valuesSample();
    s.awa = 200;
    EXPECT_EQ(KpiValues::sampleValue(u"awa", s, {}), -160);
    EXPECT_EQ(KpiValues::value(u"awa", s, nullptr, {}), 200);
    EXPECT_FALSE(KpiValues::sampleValue(u"avg_sog", s, {}));
    EXPECT_FALSE(KpiValues::sampleValue(u"time_utc", s, {}));
    EXPECT_EQ(KpiValues::sampleValue(u"sog", s, {}), 6);
}

TEST(KpiValues, LegsOverFiveMinutesAreDropped)
{
    // 0.01° of longitude east: some 0.4 NM, sailed at 5 kn in five minutes
    auto leg = [](qint64 gapMs, double eastDeg = 0.01) {
        std::vector<KpiSample> two(2, valuesSample());
        two[1].t = two[0].t + gapMs;
        two[1].lon = *two[0].lon + eastDeg;
        return two;
    };
    EXPECT_TRUE(KpiValues::routeDistance(leg(300'000), std::nullopt));
    EXPECT_FALSE(KpiValues::routeDistance(leg(301'000), std::nullopt));
    std::vector<KpiSample> still(2, valuesSample());
    still[1].t += 1000;
    EXPECT_EQ(KpiValues::routeDistance(still, std::nullopt), 0);
    // Due west against a target of 90 counts negative.
    EXPECT_LT(*KpiValues::routeDistance(leg(60'000, -0.01), 90), 0);
}

// A position that jumps (the replay's loop starting again: 0.43 NM back within a second) sailed
// nothing; a step as long at a boat's speed, or the fix's noise of a few metres, counts.
TEST(KpiValues, PositionJumpsAreNoDistance)
{
    const auto legNm = [](qint64 gapMs, double northNm) {
        std::vector<KpiSample> two(2, valuesSample());
        two[1].t = two[0].t + gapMs;
        two[1].lat = *two[0].lat + northNm / 60;
        return KpiValues::routeDistance(two, std::nullopt);
    };
    EXPECT_EQ(legNm(1000, -0.43), std::nullopt); // no leg counted
    EXPECT_EQ(legNm(10'000, 0.43), std::nullopt); // 155 kn
    EXPECT_NEAR(legNm(240'000, 0.43).value_or(0), 0.43, 1e-3); // 6.5 kn
    EXPECT_NEAR(legNm(1000, 0.05).value_or(0), 0.05, 1e-4); // below the floor: noise, kept
    EXPECT_NEAR(legNm(36'000, 0.39).value_or(0), 0.39, 1e-3); // 39 kn: still a boat


    // Along a track that jumps back once, only the legs sailed count.
    std::vector<KpiSample> track;
    for (int i = 0; i < 6; ++i) {
        KpiSample s = valuesSample();
        s.t += 60'000LL * i;
        s.lat = *s.lat + (i < 3 ? 0.1 * i : 0.1 * (i - 3)) / 60; // 0.1 NM a minute, back to the start at i = 3
        s.lon = *s.lon;
        track.push_back(s);
    }
    track[3].t = track[2].t + 1000; // the jump back, a second later
    EXPECT_NEAR(KpiValues::routeDistance(track, std::nullopt).value_or(0), 0.4, 1e-3);
}

// 23:50 to 00:10 in Paris (21:50 to 22:10 UTC, summer time), one sample a minute 0.001° east
// along 47.5°N: the distance of the day at 00:10 counts the ten legs sailed since local
// midnight, not the twenty since midnight UTC.
TEST(KpiValues, DistanceOfTheDayStartsAtLocalMidnight)
{
    constexpr qint64 midnightParis = 1'718'920'800'000; // 2024-06-20T22:00:00Z
    std::vector<KpiSample> history;
    for (int i = -10; i <= 10; ++i) {
        KpiSample s;
        s.t = midnightParis + 60'000LL * i;
        s.lat = 47.5;
        s.lon = -3.25 + 0.001 * (i + 10);
        s.sog = 2.4;
        history.push_back(s);
    }
    const double leg = 3440.065 * 0.001 * M_PI / 180 * std::cos(47.5 * M_PI / 180);
    KpiHistoryColumns columns;
    columns.update(history, 0);
    KpiValueInputs inputs;
    for (const KpiHistoryColumns *summed : std::array<const KpiHistoryColumns *, 2>{nullptr, &columns}) {
        inputs.columns = summed;
        const auto distance = KpiValues::value(u"distance_window", history.back(), &history, inputs);
        ASSERT_TRUE(distance);
        EXPECT_NEAR(*distance, 10 * leg, 1e-7) << (summed ? "running sums" : "walk");
    }
}

// Half an hour of samples 10 s apart under a window of ten minutes: only the samples of the
// last ten minutes count, the one exactly ten minutes back included; a burst of 15 kn twenty
// minutes back is out of it, a gust of 12 kn five minutes back in it, and the 10 kn of the last
// minute are not all there is.
TEST(KpiValues, TheWindowedFiguresTakeTheWindowsMinutesOfALongerHistory)
{
    std::vector<KpiSample> history;
    for (qint64 back = 1800; back >= 0; back -= 10) {
        KpiSample s;
        s.t = kValuesNoon - 1000 * back;
        s.sog = back > 600 ? (back == 900 ? 15 : 1) : back > 60 ? (back == 300 ? 12 : 4) : 10;
        history.push_back(s);
    }
    KpiSample now = history.back();
    now.sog = 6;
    // 53 samples at 4 kn, the gust, and 7 at 10 kn
    const double average = (53 * 4 + 12 + 7 * 10) / 61.0;
    const struct
    {
        const char16_t *id;
        double expected;
    } rows[] = {{u"avg_sog", average}, {u"max_sog", 12}, {u"speed_delta", 6 - average}};
    KpiHistoryColumns columns;
    columns.update(history, 0);
    KpiValueInputs inputs;
    inputs.calculatedWindowMinutes = 10;
    for (const KpiHistoryColumns *summed : std::array<const KpiHistoryColumns *, 2>{nullptr, &columns}) {
        inputs.columns = summed;
        for (const auto &row : rows) {
            const auto value = KpiValues::value(row.id, now, &history, inputs);
            ASSERT_TRUE(value) << QString::fromUtf16(row.id).toStdString();
            EXPECT_NEAR(*value, row.expected, 1e-9)
                << QString::fromUtf16(row.id).toStdString() << (summed ? " from the running sums" : " from the walk");
        }
    }
}

TEST(KpiValues, GpsQualityWithAFixReportedFalseHasNoValue)
{
    EXPECT_FALSE(KpiValues::gpsQuality(valuesSample(), false));
    EXPECT_EQ(KpiValues::gpsQuality(valuesSample(), true), 100);
}

TEST(KpiValues, TargetSailPicksThePolarsNearestAxes)
{
    const KpdOdaza polar = valuesPolar();
    const KpiSailChart sails = valuesSails();
    KpiSample s = valuesSample();
    EXPECT_EQ(KpiValues::targetSail(s, &polar, &sails), QStringLiteral("J1"));
    s.twd = 80 + 140; // TWA 140, nearest to 150
    EXPECT_EQ(KpiValues::targetSail(s, &polar, &sails), QStringLiteral("SPI"));
    // 8 kn lies as near to 6 as to 10: the lower index wins.
    EXPECT_EQ(KpiValues::nearest(std::vector<double>{6, 10, 20}, 8), 0U);
    s.twd = 170;
    s.tws = 8;
    EXPECT_FALSE(KpiValues::targetSail(s, &polar, &sails)); // cells[0][1] is empty
}

} // namespace
