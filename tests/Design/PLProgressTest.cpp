// The progress bar's fill fraction and its French accessible value.

#include "Design/PLProgress.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

using namespace Qt::StringLiterals;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

struct ProgressCase
{
    std::string name;
    double value;
    double fraction;
    QString accessible;
    // GoogleTest finds this friend by argument-dependent lookup and prints the case name in a
    // failure instead of the raw bytes of the struct.
    friend void PrintTo(const ProgressCase &c, std::ostream *os) { *os << c.name; }
};

class PLProgressTest : public ::testing::TestWithParam<ProgressCase>
{
};

TEST_P(PLProgressTest, ClampsTheFillButNotTheReading)
{
    // Both functions get the same raw value, and only the fill is held to 0..1: 1.3 fills 1.0 but
    // reads 130 %, and -0.5 fills 0.0 but reads -50 %.
    EXPECT_DOUBLE_EQ(PLProgress::clampedUnit(GetParam().value), GetParam().fraction);
    EXPECT_EQ(PLProgress::accessibleValue(GetParam().value), GetParam().accessible);
}

// The reading is rounded to a whole percent with a no-break space before the sign: 12.346 gives
// 1234.6, read as 1235 with no thousands separator. NaN and both infinities fill 0.0 and read as a
// dash, so positive infinity is not clamped to 1.0.
INSTANTIATE_TEST_SUITE_P(
    Values, PLProgressTest,
    ::testing::Values(ProgressCase{"Zero", 0.0, 0.0, u"0\u00a0%"_s},
                      ProgressCase{"Part", 0.424, 0.424, u"42\u00a0%"_s},
                      ProgressCase{"Full", 1.0, 1.0, u"100\u00a0%"_s},
                      ProgressCase{"OverFull", 1.3, 1.0, u"130\u00a0%"_s},
                      ProgressCase{"WellOver", 1.7, 1.0, u"170\u00a0%"_s},
                      ProgressCase{"Negative", -0.5, 0.0, u"-50\u00a0%"_s},
                      ProgressCase{"NotANumber", kNaN, 0.0, u"—"_s},
                      ProgressCase{"PositiveInfinity", kInf, 0.0, u"—"_s},
                      ProgressCase{"NegativeInfinity", -kInf, 0.0, u"—"_s},
                      ProgressCase{"NoGrouping", 12.346, 1.0, u"1235\u00a0%"_s}),
    [](const auto &info) { return info.param.name; });

} // namespace
