// How a KPI tile's header shares a narrow width between the label, the trend arrow and the unit.

#include "Kpis/KpiTileHeader.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace {

struct HeaderFitCase
{
    std::string name;
    double available;
    double trend;
    double unit;
    KpiTileHeader::Fit expected;
    friend void PrintTo(const HeaderFitCase &c, std::ostream *os) { *os << c.name; }
};

class KpiTileHeaderTest : public ::testing::TestWithParam<HeaderFitCase> {};

// A label 60 wide that may be elided down to 15, the arrow 12 wide and the unit 20.
TEST_P(KpiTileHeaderTest, KeepsTheLabelBeforeTheArrowAndTheUnit)
{
    const auto &c = GetParam();
    EXPECT_EQ(KpiTileHeader::fit(c.available, 60, c.trend, c.unit, 15), c.expected);
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, KpiTileHeaderTest, ::testing::Values(
    HeaderFitCase{"RoomForAll", 150, 12, 20, {60, true, true}},
    HeaderFitCase{"LabelElidedBesideArrowAndUnit", 90, 12, 20, {44, true, true}},
    HeaderFitCase{"UnitGivesWayFirst", 60, 12, 20, {38, true, false}},
    HeaderFitCase{"ThenTheArrow", 30, 12, 20, {24, false, false}},
    HeaderFitCase{"UnitAloneGivesWay", 40, 0, 20, {34, false, false}},
    HeaderFitCase{"NeitherArrowNorUnit", 50, 0, 0, {44, false, false}},
    HeaderFitCase{"NoWidth", 0, 12, 20, {0, false, false}},
    HeaderFitCase{"WidthNotANumber", kNaN, 12, 20, {0, false, false}},
    HeaderFitCase{"UnitOfNoNumberNotShown", 150, 12, kNaN, {60, true, false}}),
    [](const auto &info) { return info.param.name; });
// clang-format on

TEST(KpiTileHeaderTest, AShortLabelNeedsOnlyItsOwnWidth)
{
    // A label of 10 (shorter than its floor of 15) keeps the arrow where the unit cannot stay.
    EXPECT_EQ(KpiTileHeader::fit(45, 10, 12, 20, 15), (KpiTileHeader::Fit{10, true, false}));
}

} // namespace
