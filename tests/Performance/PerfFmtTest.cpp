// The performance views' names and colours at the edges of their rules.

#include "Performance/PerfFmt.h"

#include "Design/Color.h"
#include "Design/Theme.h"
#include "Design/ThemeStore.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>

using namespace Qt::StringLiterals;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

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

TEST(PerfFmtTest, DataColoursTakeTheirNightStandInAtNight)
{
    ThemeStore::shared().setPreference(ThemeStore::Preference::Light);
    EXPECT_EQ(PerfFmt::shown("#10b981"), Color::fromHex(u"#10b981"));
    ThemeStore::shared().setPreference(ThemeStore::Preference::NightRed);
    EXPECT_EQ(PerfFmt::shown("#10b981"), Theme::shared().palette().nightOf(Color::fromHex(u"#10b981")));
    ThemeStore::shared().setPreference(ThemeStore::Preference::Light);
}
