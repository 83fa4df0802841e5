// The grid's geometry and gesture rules: gaps and padding, rows, cells, rectangles, and the
// previews a drag or a resize proposes.

#include "Dashboard/DashboardGridGeometry.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

using namespace Qt::StringLiterals;
namespace Grid = DashboardGridGeometry;

TEST(DashboardGridGeometryTest, GapsAndPaddingFollowTheColumns)
{
    EXPECT_EQ(Grid::gap(1), 8);
    EXPECT_EQ(Grid::padding(2), 8);
    EXPECT_EQ(Grid::gap(3), 12);
    EXPECT_EQ(Grid::padding(6), 16);
}

TEST(DashboardGridGeometryTest, RowsAreAtLeastFourAndCellsAtLeast120High)
{
    EXPECT_EQ(Grid::rowCount({}), 4);
    EXPECT_EQ(Grid::rowCount({{u"a"_s, {0, 0, 2, 3}}}), 4);
    EXPECT_EQ(Grid::rowCount({{u"a"_s, {0, 0, 2, 3}}, {u"b"_s, {2, 5, 1, 2}}}), 7);
    // 1000 − 32 − 60 over 6; 800 − 32 − 36 over 4.
    EXPECT_EQ(Grid::cellSize({1000, 800}, 6, 4), QSizeF(908.0 / 6, 732.0 / 4));
    // Too low for four rows of 120: cells stay 120 and the content is higher than the page.
    const QSizeF low = Grid::cellSize({1000, 300}, 6, 4);
    EXPECT_EQ(low.height(), 120);
    EXPECT_GT(Grid::contentHeight(low, 6, 4), 300);
    EXPECT_EQ(Grid::rect({1, 2, 2, 1}, {100, 120}, 6), QRectF(16 + 112, 16 + 264, 212, 120));
}

/** A gesture from a place and the preview it leaves. */
struct GridGestureCase
{
    std::string name;
    bool resize;
    double dx;
    double dy;
    std::optional<CardPosition> preview;
    friend void PrintTo(const GridGestureCase &c, std::ostream *os) { *os << c.name; }
};

class GridGestureTest : public ::testing::TestWithParam<GridGestureCase>
{
};

TEST_P(GridGestureTest, ProposesOnlyPlacesThatFit)
{
    const GridGestureCase &c = GetParam();
    // "a" 2 × 2 at the top left, "b" 2 × 1 beside it, on 6 columns with a pitch of 100 × 100.
    const DashboardRules::Placement placed{{u"a"_s, {0, 0, 2, 2}}, {u"b"_s, {2, 0, 2, 1}}};
    const QSizeF pitch(100, 100);
    const CardPosition start = placed.value(u"a"_s);
    const CardPosition candidate = c.resize ? Grid::resized(start, c.dx, c.dy, pitch) : Grid::moved(start, c.dx, c.dy, pitch);
    EXPECT_EQ(Grid::nextPreview(u"a"_s, candidate, placed, 6, std::nullopt), c.preview);
}

INSTANTIATE_TEST_SUITE_P(
    Gestures, GridGestureTest,
    ::testing::Values(GridGestureCase{"lessThanHalfACellIsNoMove", false, 49, -49, CardPosition{0, 0, 2, 2}},
                      GridGestureCase{"halfACellRoundsAway", false, 50, 250, CardPosition{1, 3, 2, 2}},
                      GridGestureCase{"pastTheLeftEdge", false, -100, 0, std::nullopt},
                      GridGestureCase{"pastTheRightEdge", false, 500, 300, std::nullopt},
                      GridGestureCase{"aboveTheFirstRow", false, 0, -100, std::nullopt},
                      GridGestureCase{"belowRow99", false, 0, 10000, std::nullopt},
                      GridGestureCase{"onRow98", false, 0, 9800, CardPosition{0, 98, 2, 2}},
                      GridGestureCase{"ontoAnotherTile", false, 200, 0, std::nullopt},
                      GridGestureCase{"resizeTaller", true, 0, 300, CardPosition{0, 0, 2, 5}},
                      GridGestureCase{"resizeNeverAboveSix", true, 0, 900, CardPosition{0, 0, 2, 6}},
                      GridGestureCase{"resizeNeverBelowOne", true, -500, -500, CardPosition{0, 0, 1, 1}},
                      GridGestureCase{"resizeOverAnotherIgnored", true, 100, 0, std::nullopt},
                      GridGestureCase{"resizePastTheColumnsIgnored", true, 900, 300, std::nullopt}),
    [](const auto &info) { return info.param.name; });

TEST(DashboardGridGeometryTest, ANarrowPageMovesNothing)
{
    // Narrower than its padding and gaps: the pitch is not a length, the tile stays.
    const QSizeF cell = Grid::cellSize({10, 600}, 6, 4);
    EXPECT_LT(cell.width() + Grid::gap(6), 0);
    const QSizeF pitch(cell.width() + Grid::gap(6), cell.height() + Grid::gap(6));
    EXPECT_EQ(Grid::moved({1, 1, 1, 1}, 300, 0, pitch), (CardPosition{1, 1, 1, 1}));
    EXPECT_EQ(Grid::cells(1e300, 0), 0);
}

TEST(DashboardGridGeometryTest, APreviewReplacesOnlyItsInstrument)
{
    const DashboardRules::Placement placed{{u"a"_s, {0, 0, 1, 1}}, {u"b"_s, {1, 0, 1, 1}}};
    EXPECT_EQ(Grid::withPreview(placed, u"a"_s, CardPosition{3, 3, 1, 1}).value(u"a"_s), (CardPosition{3, 3, 1, 1}));
    EXPECT_EQ(Grid::withPreview(placed, u"z"_s, CardPosition{3, 3, 1, 1}), placed);
    EXPECT_EQ(Grid::withPreview(placed, u"a"_s, std::nullopt), placed);
}

} // namespace
