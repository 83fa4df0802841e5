// The grid view's layout: tiles' rectangles by id, the preview a drag or resize leaves, and the
// place a release reports.

#include "Dashboard/DashboardGridLayout.h"

#include "Dashboard/DashboardGridGeometry.h"

#include <QtTest/QSignalSpy>

#include <gtest/gtest.h>

namespace {

using namespace Qt::StringLiterals;

/** A wind dial 2 × 2 with automatic height at the top left and a chart 2 × 1 beside it. */
QVariantList gridLayoutInstruments()
{
    return {QVariantMap{{u"id"_s, u"dial"_s}, {u"type"_s, u"wind"_s}, {u"w"_s, 2}, {u"h"_s, 2}, {u"x"_s, 0}, {u"y"_s, 0}},
            QVariantMap{{u"id"_s, u"chart"_s}, {u"type"_s, u"chart"_s}, {u"w"_s, 2}, {u"h"_s, 1}, {u"x"_s, 2}, {u"y"_s, 0}}};
}

// Starts each test with the dial in columns 0–1 and the chart in columns 2–3 of a six-column page,
// which leaves columns 4–5 free to the chart's right.
class DashboardGridLayoutTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        layout.setViewport({1000, 800});
        layout.setColumns(6);
        layout.setInstruments(gridLayoutInstruments());
    }

    DashboardGridLayout layout;
};

TEST_F(DashboardGridLayoutTest, DrawsEachInstrumentAtItsPlace)
{
    const QSizeF cell = DashboardGridGeometry::cellSize({1000, 800}, 6, 4);
    EXPECT_EQ(layout.rectOf(u"chart"_s), DashboardGridGeometry::rect({2, 0, 2, 1}, cell, 6));
    EXPECT_EQ(layout.rectOf(u"nowhere"_s), QRectF());
    EXPECT_EQ(layout.contentHeight(), DashboardGridGeometry::contentHeight(cell, 6, 4));
}

TEST_F(DashboardGridLayoutTest, ADragShowsItsLastFittingPlaceAndReleasesIt)
{
    const QSizeF cell = DashboardGridGeometry::cellSize({1000, 800}, 6, 4);
    // 12 is the gap at six columns, so one pitch is 908 / 6 + 12 ≈ 163.3 and moves a tile by
    // exactly one column.
    const double pitch = cell.width() + 12;
    QSignalSpy moved(&layout, &DashboardGridLayout::placementChanged);
    // Offsets count from the stored place, not from the last preview. The chart is at column 2, so
    // 2 pitches give 4, 3 give 5 (ending at 7 of 6) and −2 give 0, on the dial.
    layout.dragTo(u"chart"_s, 2 * pitch, 0);
    EXPECT_EQ(layout.preview(), (CardPosition{4, 0, 2, 1}));
    EXPECT_EQ(layout.previewId(), u"chart"_s);
    EXPECT_EQ(layout.rectOf(u"chart"_s), DashboardGridGeometry::rect({4, 0, 2, 1}, cell, 6));
    // Past the right edge, then onto the dial: the tile stays where it last fitted.
    layout.dragTo(u"chart"_s, 3 * pitch, 0);
    layout.dragTo(u"chart"_s, -2 * pitch, 0);
    EXPECT_EQ(layout.preview(), (CardPosition{4, 0, 2, 1}));
    // Refused drags leave the preview as it is and emit nothing, so only the first one counts.
    EXPECT_EQ(moved.count(), 1);

    const QVariantMap place = layout.release(u"chart"_s);
    EXPECT_EQ(place, (QVariantMap{{u"x"_s, 4}, {u"y"_s, 0}, {u"w"_s, 2}, {u"h"_s, 1}}));
    EXPECT_FALSE(layout.preview());
    EXPECT_EQ(layout.previewId(), QString());
}

TEST_F(DashboardGridLayoutTest, AReleaseWhereItStartedOrNeverFittedReportsNothing)
{
    // 10 is under half a pitch and rounds to no move; the preview equals the stored place, which
    // release reports as an empty map.
    layout.dragTo(u"chart"_s, 10, 10);
    EXPECT_TRUE(layout.release(u"chart"_s).isEmpty());
    // The release above cleared the preview, so a drag that does not fit has no earlier place to
    // keep.
    layout.dragTo(u"chart"_s, -10'000, 0);
    EXPECT_FALSE(layout.preview());
    EXPECT_TRUE(layout.release(u"chart"_s).isEmpty());
}

TEST_F(DashboardGridLayoutTest, AResizeKeepsWithinSixRowsAndThePage)
{
    const QSizeF cell = DashboardGridGeometry::cellSize({1000, 800}, 6, 4);
    // Twenty more rows are asked for and capped at six; columns 2–3 are free below the chart, so
    // the capped size fits.
    layout.resizeTo(u"chart"_s, 0, 20 * (cell.height() + 12));
    EXPECT_EQ(layout.preview(), (CardPosition{2, 0, 2, 6}));
    // The grid grows to show the preview.
    EXPECT_GT(layout.contentHeight(), 800);
    // Too much width is refused outright, unlike too much height, which is clamped.
    layout.resizeTo(u"chart"_s, 10 * (cell.width() + 12), 0);
    EXPECT_EQ(layout.preview(), (CardPosition{2, 0, 2, 6}));
    EXPECT_EQ(layout.release(u"chart"_s).value(u"h"_s).toInt(), 6);
}

TEST_F(DashboardGridLayoutTest, APreviewEndsWhenItsInstrumentLeaves)
{
    layout.dragTo(u"chart"_s, 2000, 0);
    // The drag before this one leaves the page and sets nothing. Here 300 is about 1.8 columns and
    // 1.5 rows, both rounded to 2, so the chart is previewed at column 4, row 2.
    layout.dragTo(u"chart"_s, 300, 300);
    ASSERT_TRUE(layout.preview());
    // Removing the dragged instrument must drop its preview too, or the release would report a
    // place for a tile that is gone.
    layout.setInstruments({gridLayoutInstruments().front()});
    EXPECT_FALSE(layout.preview());
    EXPECT_TRUE(layout.release(u"chart"_s).isEmpty());
}

TEST_F(DashboardGridLayoutTest, TheDefaultSizeResetsSizeAndAutomaticHeight)
{
    const QVariantMap chart{{u"id"_s, u"c"_s}, {u"type"_s, u"chart"_s}, {u"w"_s, 3}, {u"h"_s, 4}, {u"x"_s, 1}, {u"y"_s, 2}};
    // Only the size is reset, so x stays. A chart gets no autoHeight key, while the dial below has
    // its false turned back to true.
    const QVariantMap resetChart = layout.withDefaultSize(chart);
    EXPECT_EQ(resetChart.value(u"w"_s).toInt(), 2);
    EXPECT_EQ(resetChart.value(u"h"_s).toInt(), 1);
    EXPECT_EQ(resetChart.value(u"x"_s).toInt(), 1);
    EXPECT_FALSE(resetChart.contains(u"autoHeight"_s));
    const QVariantMap dial{{u"id"_s, u"d"_s}, {u"type"_s, u"wind"_s}, {u"w"_s, 4}, {u"h"_s, 5}, {u"autoHeight"_s, false}};
    const QVariantMap resetDial = layout.withDefaultSize(dial);
    EXPECT_EQ(resetDial.value(u"w"_s).toInt(), 2);
    EXPECT_EQ(resetDial.value(u"h"_s).toInt(), 2);
    EXPECT_EQ(resetDial.value(u"autoHeight"_s).toBool(), true);
}

} // namespace
