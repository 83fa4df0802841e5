/*
 * Checks the filter that empties implausible instrument values. Each case puts one value into a
 * set of extras, runs it through `sanitized` and looks at that field and at a neighbour. A last
 * test makes sure that the table of ranges covers the whole struct.
 */
#include "NMEA/Store/NMEARanges.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

// `field` is a pointer to a member, so one test body can reach whichever value the case names.
// `kept` tells whether the value must still be there afterwards.
struct RangeCase
{
    std::string name;
    NMEAExtras::Field field;
    double value;
    bool kept;
    friend void PrintTo(const RangeCase &c, std::ostream *os) { *os << c.name; }
};

class NMEARangesTest : public ::testing::TestWithParam<RangeCase>
{
};

TEST_P(NMEARangesTest, KeepsOnlyPlausibleValues)
{
    const RangeCase &c = GetParam();
    NMEAExtras extras;
    extras.*c.field = c.value;
    extras.rpm = 1800; // a plausible neighbour must survive either way
    const NMEAExtras clean = NMEARanges::sanitized(extras);
    EXPECT_EQ((clean.*c.field).has_value(), c.kept);
    EXPECT_EQ(clean.rpm, 1800);
}

// NaN compares false with both bounds, so a filter that only asked "below or above?" would let it
// through. It needs a case of its own.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// The bounds belong to the range: a pressure of 800 or 1100 is kept, while 799.9 and 1100.1 are
// dropped. A value outside is emptied, not moved to the nearest bound.
INSTANTIATE_TEST_SUITE_P(
    Bounds, NMEARangesTest,
    ::testing::Values(RangeCase{"PressureLowerBoundKept", &NMEAExtras::pressure, 800, true},
                      RangeCase{"PressureUpperBoundKept", &NMEAExtras::pressure, 1100, true},
                      RangeCase{"PressureBelowDropped", &NMEAExtras::pressure, 799.9, false},
                      RangeCase{"PressureAboveDropped", &NMEAExtras::pressure, 1100.1, false},
                      RangeCase{"NegativeDepthDropped", &NMEAExtras::depth, -0.5, false},
                      RangeCase{"RateOfTurnAboveDropped", &NMEAExtras::rateOfTurn, 720.5, false},
                      RangeCase{"RateOfTurnLowerBoundKept", &NMEAExtras::rateOfTurn, -720, true},
                      RangeCase{"HeadingTrue360Kept", &NMEAExtras::headingTrue, 360, true},
                      RangeCase{"HeadingTrueAboveDropped", &NMEAExtras::headingTrue, 360.5, false},
                      RangeCase{"CrossTrackNegativeKept", &NMEAExtras::crossTrack, -3.2, true},
                      RangeCase{"NaNDropped", &NMEAExtras::waterTemp, kNaN, false},
                      RangeCase{"InfinityDropped", &NMEAExtras::logTotal, kInf, false}),
    [](const auto &info) { return info.param.name; });

// Three checks work together. No two ranges name the same field, there are 17 of them, and the
// struct is exactly 17 optionals large, so each field has its range. A field added to the struct
// fails the size check until the table and both numbers follow.
TEST(NMEARangesBoundsTest, OneRangePerExtrasField)
{
    const auto bounds = NMEARanges::bounds();
    for (size_t i = 0; i < bounds.size(); ++i) {
        EXPECT_LT(bounds[i].lower, bounds[i].upper);
        for (size_t j = i + 1; j < bounds.size(); ++j)
            EXPECT_FALSE(bounds[i].field == bounds[j].field) << i << " and " << j << " name one field";
    }
    EXPECT_EQ(bounds.size(), 17u);
    EXPECT_EQ(sizeof(NMEAExtras), 17 * sizeof(std::optional<double>)); // no field left without a range
    NMEAExtras absent;
    // An absent value stays absent; the filter must not turn it into a 0.
    EXPECT_EQ(NMEARanges::sanitized(absent), absent);
}
