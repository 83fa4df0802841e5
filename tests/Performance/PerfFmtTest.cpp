// The performance views' texts and colours at the edges of their rules, under fr_FR in Paris.

#include "Performance/PerfFmt.h"

#include "Design/Color.h"
#include "Design/Theme.h"
#include "Design/ThemeStore.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

using namespace Qt::StringLiterals;

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct DurationCase
{
    std::string name;
    std::optional<double> seconds;
    QString text;
    friend void PrintTo(const DurationCase &c, std::ostream *os) { *os << c.name; }
};
class PerfFmtDurationTest : public ::testing::TestWithParam<DurationCase> {};

struct NumberCase
{
    std::string name;
    std::optional<double> value;
    int decimals;
    QString text;
    friend void PrintTo(const NumberCase &c, std::ostream *os) { *os << c.name; }
};
class PerfFmtNumberTest : public ::testing::TestWithParam<NumberCase> {};

struct PctCase
{
    std::string name;
    std::optional<double> pct;
    const char *hex;
    PLTone::Tone tone;
    friend void PrintTo(const PctCase &c, std::ostream *os) { *os << c.name; }
};
class PerfFmtPctTest : public ::testing::TestWithParam<PctCase> {};

} // namespace

TEST_P(PerfFmtDurationTest, WritesWholeSecondsMinutesOrHours)
{
    EXPECT_EQ(PerfFmt::duration(GetParam().seconds), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Edges, PerfFmtDurationTest,
    ::testing::Values(DurationCase{"Absent", std::nullopt, u"—"_s}, DurationCase{"Negative", -5, u"0 s"_s},
                      DurationCase{"UnderHalf", 59.4, u"59 s"_s}, DurationCase{"HalfUp", 59.5, u"1 min 00"_s},
                      DurationCase{"Minutes", 307, u"5 min 07"_s}, DurationCase{"LastMinute", 3599.4, u"59 min 59"_s},
                      DurationCase{"HourUp", 3599.5, u"1 h 00"_s}, DurationCase{"Hours", 3900, u"1 h 05"_s},
                      DurationCase{"SecondsDropped", 7384, u"2 h 03"_s}, DurationCase{"NotANumber", kNaN, u"—"_s},
                      DurationCase{"Infinite", kInf, u"—"_s}, DurationCase{"Huge", 1e300, u"2500000000000 h 00"_s}),
    [](const auto &info) { return info.param.name; });

TEST_P(PerfFmtNumberTest, RoundsTheStoredValueAndWritesADecimalComma)
{
    EXPECT_EQ(PerfFmt::n(GetParam().value, GetParam().decimals), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Edges, PerfFmtNumberTest,
    ::testing::Values(NumberCase{"Absent", std::nullopt, 1, u"—"_s}, NumberCase{"Infinite", kInf, 1, u"—"_s},
                      NumberCase{"NotANumber", kNaN, 0, u"—"_s}, NumberCase{"Tenth", 12.345, 1, u"12,3"_s},
                      NumberCase{"NoMinusOnZero", -0.04, 1, u"0,0"_s}, NumberCase{"Negative", -3.26, 1, u"-3,3"_s},
                      // 2.675 is stored as 2.67499…: the stored value rounds down
                      NumberCase{"StoredValue", 2.675, 2, u"2,67"_s}, NumberCase{"Whole", 96.5, 0, u"97"_s},
                      NumberCase{"NoGrouping", 12345.6, 0, u"12346"_s}, NumberCase{"ZeroDistance", 0, 2, u"0,00"_s}),
    [](const auto &info) { return info.param.name; });

class PerfFmtChangeTest : public testing::TestWithParam<NumberCase>
{
};

TEST_P(PerfFmtChangeTest, ShowsItsSignWithTheMinusSign)
{
    EXPECT_EQ(PerfFmt::change(GetParam().value, GetParam().decimals), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Signs, PerfFmtChangeTest,
    ::testing::Values(NumberCase{"Gain", 2.34, 1, u"+2,3"_s}, NumberCase{"Loss", -2.25, 1, u"\u22122,3"_s},
                      NumberCase{"RoundsToNothing", -0.04, 1, u"0,0"_s}, NumberCase{"WholeLoss", -7, 0, u"\u22127"_s},
                      NumberCase{"Absent", std::nullopt, 1, u"—"_s}, NumberCase{"NotANumber", kNaN, 1, u"—"_s}),
    [](const auto &info) { return info.param.name; });

TEST_P(PerfFmtPctTest, ColoursAndTonesTakeTheirOwnRow)
{
    EXPECT_EQ(QString::fromLatin1(PerfFmt::pctHex(GetParam().pct)), QString::fromLatin1(GetParam().hex));
    EXPECT_EQ(PerfFmt::pctColor(GetParam().pct), Color::fromHex(QString::fromLatin1(GetParam().hex)));
    EXPECT_EQ(PerfFmt::pctTone(GetParam().pct), GetParam().tone);
}

INSTANTIATE_TEST_SUITE_P(
    Edges, PerfFmtPctTest,
    ::testing::Values(PctCase{"Absent", std::nullopt, "#94a3b8", PLTone::Tone::Neutral},
                      PctCase{"Hundred", 100, "#10b981", PLTone::Tone::Ok},
                      PctCase{"NinetySeven", 97, "#84cc16", PLTone::Tone::Ok},
                      PctCase{"NinetyFive", 95, "#84cc16", PLTone::Tone::Warn},
                      PctCase{"NinetyTwo", 92, "#f59e0b", PLTone::Tone::Warn},
                      PctCase{"UnderNinetyTwo", 91.9, "#f59e0b", PLTone::Tone::Danger},
                      PctCase{"Ninety", 90, "#f59e0b", PLTone::Tone::Danger},
                      PctCase{"EightyFive", 85, "#f97316", PLTone::Tone::Danger},
                      PctCase{"UnderEightyFive", 84.99, "#ef4444", PLTone::Tone::Danger},
                      PctCase{"NotANumber", kNaN, "#ef4444", PLTone::Tone::Danger}),
    [](const auto &info) { return info.param.name; });

TEST(PerfFmtTest, PointsOfSailHaveTheirNameAndColour)
{
    EXPECT_EQ(PerfFmt::posLabel(PerfPointOfSail::upwind), u"Près"_s);
    EXPECT_EQ(PerfFmt::posLabel(PerfPointOfSail::reach), u"Travers"_s);
    EXPECT_EQ(PerfFmt::posLabel(PerfPointOfSail::downwind), u"Portant"_s);
    EXPECT_STREQ(PerfFmt::posHex(PerfPointOfSail::upwind), "#0ea5e9");
    EXPECT_STREQ(PerfFmt::posHex(PerfPointOfSail::reach), "#94a3b8");
    EXPECT_STREQ(PerfFmt::posHex(PerfPointOfSail::downwind), "#f59e0b");
    EXPECT_STREQ(PerfFmt::posHex(std::nullopt), "#94a3b8");
    EXPECT_EQ(PerfFmt::maneuverLabel(PerfManeuverType::tack), u"Virement"_s);
    EXPECT_EQ(PerfFmt::maneuverLabel(PerfManeuverType::gybe), u"Empannage"_s);
}

TEST(PerfFmtTest, WindColoursRepeatEveryTenColumns)
{
    EXPECT_EQ(PerfFmt::windColor(0), Color::fromHex(u"#8ba2c5"));
    EXPECT_EQ(PerfFmt::windColor(9), Color::fromHex(u"#9d83d9"));
    EXPECT_EQ(PerfFmt::windColor(10), PerfFmt::windColor(0));
    EXPECT_EQ(PerfFmt::windColor(12), PerfFmt::windColor(2));
    EXPECT_EQ(PerfFmt::windColor(-3), PerfFmt::windColor(0));
}

TEST(PerfFmtTest, ClockTextsFollowTheFrenchLocaleAndTheZone)
{
    // 2024-07-01 10:05:00 UTC is 12:05 in Paris (summer time)
    const double summer = 1719828300000.0;
    EXPECT_EQ(PerfFmt::clock(summer), u"12:05"_s);
    EXPECT_EQ(PerfFmt::dateClock(summer), u"1 juil., 12:05"_s);
    // 2024-01-15 23:59:59.999 UTC: the next day's first minute in Paris, the seconds dropped
    EXPECT_EQ(PerfFmt::clock(1705363199999.0), u"00:59"_s);
    EXPECT_EQ(PerfFmt::clock(kNaN), u"—"_s);
    EXPECT_EQ(PerfFmt::clock(1e300), u"—"_s);
}

TEST(PerfFmtTest, DataColoursTakeTheirNightStandInAtNight)
{
    ThemeStore::shared().setPreference(ThemeStore::Preference::Light);
    EXPECT_EQ(PerfFmt::shown("#10b981"), Color::fromHex(u"#10b981"));
    ThemeStore::shared().setPreference(ThemeStore::Preference::NightRed);
    EXPECT_EQ(PerfFmt::shown("#10b981"), Theme::shared().palette().nightOf(Color::fromHex(u"#10b981")));
    ThemeStore::shared().setPreference(ThemeStore::Preference::Light);
}
