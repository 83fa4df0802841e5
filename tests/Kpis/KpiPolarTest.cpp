// The polar and sail chart records: their soundness, their JSON coding and the polar lookup.

#include "Kpis/KpiPolar.h"

#include "Core/JSONDecode.h"
#include "Performance/PerfPolarMath.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>

namespace {

constexpr auto kPolarName = [](const auto &row) { return row.param.name; };
constexpr double kPolarNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kPolarInf = std::numeric_limits<double>::infinity();

KpdOdaza smallPolar()
{
    return {QStringLiteral("Essai"), {6, 10, 20}, {40, 90, 150}, {{4, 5, 4}, {5, 7, 6}, {6, 8, 9}}};
}

struct LookupCase
{
    std::string name;
    double wind;
    double angle;
    std::optional<double> speed;
    friend void PrintTo(const LookupCase &c, std::ostream *os) { *os << c.name; }
};

class KpiPolarLookupTest : public ::testing::TestWithParam<LookupCase> {};
TEST_P(KpiPolarLookupTest, InterpolatesInsideTheGridOnly)
{
    const auto &c = GetParam();
    const std::optional<double> speed = KpiMath::polarSpeedSmooth(smallPolar(), c.wind, c.angle);
    ASSERT_EQ(speed.has_value(), c.speed.has_value()) << (speed ? *speed : -1);
    if (speed) {
        EXPECT_NEAR(*speed, *c.speed, 1e-12);
    }
    // The performance screens read the same lookup from their own polar record.
    const KpdOdaza kpi = smallPolar();
    PerfPolar perf;
    perf.tws = kpi.tws;
    perf.twa = kpi.twa;
    perf.speeds = kpi.speeds;
    EXPECT_EQ(PerfMath::polarSpeedSmooth(perf, c.wind, c.angle), speed);
}
// Between angles, row {4, 5, 4} on {40, 90, 150}: the middle slope is 0 (the secants change
// sign) and the first is the secant 1/50, so at 65° (t = 1/2, h = 50):
// 4/2 + 50 · (1/8) · (1/50) + 5/2 = 4.625.
INSTANTIATE_TEST_SUITE_P(KpiPolar, KpiPolarLookupTest, ::testing::Values(
    LookupCase{"AtAKnot", 10, 90, 7},
    LookupCase{"FirstRowAtTheFirstWind", 6, 40, 4},
    LookupCase{"HalfWayBetweenRows", 8, 90, 6},
    LookupCase{"QuarterWayBetweenRows", 12.5, 150, 6 * 0.75 + 9 * 0.25},
    LookupCase{"LastRowAtTheLastWind", 20, 150, 9},
    LookupCase{"BetweenAnglesMonotone", 6, 65, 4.625},
    LookupCase{"AboveTheLastWind", 20.1, 90, std::nullopt},
    LookupCase{"BelowTheFirstWind", 5.9, 90, std::nullopt},
    LookupCase{"AngleBelowTheGrid", 10, 39.9, std::nullopt},
    LookupCase{"AngleAboveTheGrid", 10, 150.1, std::nullopt},
    LookupCase{"SignedPortAngleIsNotFolded", 10, -90, std::nullopt},
    LookupCase{"WindNotANumber", kPolarNaN, 90, std::nullopt},
    LookupCase{"AngleInfinite", 10, kPolarInf, std::nullopt}), kPolarName);

TEST(KpiPolar, LookupOfADegenerateGrid)
{
    KpdOdaza polar = smallPolar();
    polar.speeds = {{-2, -1, -2}, {-2, -1, -2}, {-2, -1, -2}};
    EXPECT_EQ(KpiMath::polarSpeedSmooth(polar, 10, 90), 0.0) << "a negative speed gives 0";
    polar = smallPolar();
    polar.speeds[1].pop_back();
    EXPECT_FALSE(KpiMath::polarSpeedSmooth(polar, 8, 90)) << "ragged row";
    EXPECT_EQ(KpiMath::polarSpeedSmooth(polar, 6, 90), 5) << "only the rows used must be whole";
    polar = smallPolar();
    polar.speeds.pop_back();
    EXPECT_FALSE(KpiMath::polarSpeedSmooth(polar, 15, 90)) << "missing row";
    polar = smallPolar();
    polar.twa = {90};
    EXPECT_FALSE(KpiMath::polarSpeedSmooth(polar, 10, 90)) << "a single angle";
    EXPECT_FALSE(KpiMath::polarSpeedSmooth(KpdOdaza{}, 10, 90));
}

struct SoundCase
{
    std::string name;
    std::function<void(KpdOdaza &)> change;
    bool sound;
    bool usable;
    friend void PrintTo(const SoundCase &c, std::ostream *os) { *os << c.name; }
};

class KpiPolarSoundTest : public ::testing::TestWithParam<SoundCase> {};
TEST_P(KpiPolarSoundTest, TellsAGridThatInterpolatesFromNonsense)
{
    const auto &c = GetParam();
    KpdOdaza polar = smallPolar();
    c.change(polar);
    EXPECT_EQ(polar.isSound(), c.sound);
    EXPECT_EQ(polar.isUsable(), c.usable);
}
INSTANTIATE_TEST_SUITE_P(KpiPolar, KpiPolarSoundTest, ::testing::Values(
    SoundCase{"AsBuilt", [](KpdOdaza &) {}, true, true},
    SoundCase{"ZeroSpeedsAllowed", [](KpdOdaza &p) { p.speeds[0] = {0, 0, 0}; }, true, true},
    SoundCase{"SingleWindSpeed", [](KpdOdaza &p) { p.tws = {10}; p.speeds = {{5, 7, 6}}; }, true, false},
    SoundCase{"SingleAngle", [](KpdOdaza &p) { p.twa = {90}; p.speeds = {{5}, {7}, {8}}; }, true, false},
    SoundCase{"Empty", [](KpdOdaza &p) { p = {}; }, true, false},
    SoundCase{"RowsByAngle", [](KpdOdaza &p) { p.tws = {6, 10}; }, false, false},
    SoundCase{"RaggedRow", [](KpdOdaza &p) { p.speeds[2].push_back(9); }, false, false},
    SoundCase{"MissingRow", [](KpdOdaza &p) { p.speeds.pop_back(); }, false, false},
    SoundCase{"WindSpeedsDecrease", [](KpdOdaza &p) { p.tws = {6, 20, 10}; }, false, false},
    SoundCase{"AngleRepeated", [](KpdOdaza &p) { p.twa = {40, 90, 90}; }, false, false},
    SoundCase{"AxisNotANumber", [](KpdOdaza &p) { p.twa[1] = kPolarNaN; }, false, false},
    SoundCase{"NegativeSpeed", [](KpdOdaza &p) { p.speeds[1][1] = -0.1; }, false, false},
    SoundCase{"InfiniteSpeed", [](KpdOdaza &p) { p.speeds[1][1] = kPolarInf; }, false, false},
    SoundCase{"SpeedNotANumber", [](KpdOdaza &p) { p.speeds[0][2] = kPolarNaN; }, false, false}), kPolarName);

TEST(KpiPolar, ASailChartFitsThePolarsGrid)
{
    const KpdOdaza polar = smallPolar();
    const QStringList main{QStringLiteral("GV")};
    KpiSailChart chart{std::nullopt, {}, {{main, main, main}, {main, main, main}, {main, main, {}}}};
    EXPECT_TRUE(chart.fits(polar));
    chart.cells[1].pop_back();
    EXPECT_FALSE(chart.fits(polar));
    chart.cells.pop_back();
    EXPECT_FALSE(chart.fits(polar));
    EXPECT_FALSE(KpiSailChart{}.fits(polar));
}

TEST(KpiPolar, RecordsWriteCompactJSONWithoutAbsentMembersAndReadBack)
{
    KpdOdaza polar = smallPolar();
    polar.name.reset();
    EXPECT_EQ(polar.toJSON().data(), QByteArray(R"({"speeds":[[4,5,4],[5,7,6],[6,8,9]],"twa":[40,90,150],"tws":[6,10,20]})"));
    EXPECT_EQ(JSONDecode::decode<KpdOdaza>(polar.toJSON().data()), polar);
    const KpiSailChart chart{QStringLiteral("Jeu"),
                             {{QStringLiteral("GV"), QStringLiteral("Grand-voile"), QStringLiteral("#1d4ed8")},
                              {QStringLiteral("SPI"), QStringLiteral("Spi"), std::nullopt}},
                             {{{QStringLiteral("GV"), QStringLiteral("SPI")}, {}}}};
    EXPECT_EQ(JSONDecode::decode<KpiSailChart>(chart.toJSON().data()), chart);
    EXPECT_FALSE(chart.toJSON().data().contains("null"));
}

struct UnreadableCase
{
    std::string name;
    const char *json;
    friend void PrintTo(const UnreadableCase &c, std::ostream *os) { *os << c.name; }
};

class KpiPolarUnreadableTest : public ::testing::TestWithParam<UnreadableCase> {};
TEST_P(KpiPolarUnreadableTest, OneBadCellRejectsTheWhole)
{
    EXPECT_THROW((void)JSONDecode::decode<KpdOdaza>(QByteArray(GetParam().json)), JSONDecodeError);
}
INSTANTIATE_TEST_SUITE_P(KpiPolar, KpiPolarUnreadableTest, ::testing::Values(
    UnreadableCase{"SpeedAsText", R"({"tws":[6,10],"twa":[40,90],"speeds":[[4,"5"],[5,7]]})"},
    UnreadableCase{"NullSpeed", R"({"tws":[6,10],"twa":[40,90],"speeds":[[4,5],[5,null]]})"},
    UnreadableCase{"NullRow", R"({"tws":[6,10],"twa":[40,90],"speeds":[[4,5],null]})"},
    UnreadableCase{"MissingAngles", R"({"tws":[6,10],"speeds":[[4,5],[5,7]]})"},
    UnreadableCase{"NullWindSpeeds", R"({"tws":null,"twa":[40,90],"speeds":[[4,5],[5,7]]})"},
    UnreadableCase{"NameNotText", R"({"name":3,"tws":[6,10],"twa":[40,90],"speeds":[[4,5],[5,7]]})"}), kPolarName);

TEST(KpiPolar, ASailChartWithABadSailOrCellIsUnreadable)
{
    EXPECT_THROW((void)JSONDecode::decode<KpiSailChart>(QByteArray(R"({"sails":[{"id":"GV"}],"cells":[]})")),
                 JSONDecodeError);
    EXPECT_THROW((void)JSONDecode::decode<KpiSailChart>(QByteArray(R"({"sails":[],"cells":[[["GV",1]]]})")),
                 JSONDecodeError);
    EXPECT_NO_THROW((void)JSONDecode::decode<KpiSailChart>(
        QByteArray(R"({"name":null,"sails":[{"id":"GV","name":"GV","color":null,"x":1}],"cells":[[[]]],"source":"x"})")));
}

} // namespace
