// The logbook's totals grid: its columns and rows by width, where each tile's texts go and how a
// figure too wide for its tile is fitted, and what it paints in each theme.

#include "Logbook/LogbookTotalsGrid.h"

#include "Design/Theme.h"

#include "Support/ThemedScene.h"

#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <gtest/gtest.h>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// One tile map for each value, its label and unit taken by position modulo 5. The tile at index 1
// is the distance with its NM; those at 0 and 2 have an empty unit, so the tests put the figure
// whose unit matters second.
QVariantList totalsTiles(const QStringList &values)
{
    QVariantList tiles;
    const QStringList labels{u"Journées"_s, u"Distance totale"_s, u"Temps de nav."_s, u"SOG record"_s, u"Vent moyen"_s};
    const QStringList units{QString(), u"NM"_s, QString(), u"kn"_s, u"kn"_s};
    for (int i = 0; i < values.size(); ++i)
        tiles.append(QVariantMap{{u"label"_s, labels[i % 5]}, {u"value"_s, values[i]}, {u"unit"_s, units[i % 5]}});
    return tiles;
}

// An exact comparison, with no tolerance: an edge at 151.83 fails, one at 152.0 passes.
bool onWholePixels(double value)
{
    return value == std::round(value);
}

struct GridCase
{
    const char *name;
    double width;
    int count;
    // The columns the width has room for, not the columns filled: 1224 wide gives 8 even for 4
    // tiles.
    int columns;
    int rows;
};

class LogbookTotalsGridLayoutTest : public ::testing::TestWithParam<GridCase>
{
};

TEST_P(LogbookTotalsGridLayoutTest, LaysItsTilesInAsManyColumnsAsFitOnWholePixels)
{
    const GridCase &c = GetParam();
    LogbookTotalsGrid grid;
    grid.setWidth(c.width);
    grid.setTiles(totalsTiles(QStringList(c.count, u"6,5"_s)));
    EXPECT_EQ(grid.columns(), c.columns);
    const double tile = grid.places(0).frame.height();
    // The expectations below measure the rows in this height, so the test stops here when there is
    // none.
    ASSERT_GT(tile, 0);
    // Gaps lie between rows only: two rows make two heights and one gap, a single row has no gap.
    EXPECT_DOUBLE_EQ(grid.implicitHeight(), c.rows * tile + (c.rows - 1) * grid.gap());
    for (int i = 0; i < c.count; ++i) {
        SCOPED_TRACE(i);
        const QRectF frame = grid.places(i).frame;
        EXPECT_TRUE(onWholePixels(frame.left()) && onWholePixels(frame.right()));
        EXPECT_GE(frame.left(), 0);
        EXPECT_LE(frame.right(), c.width);
        // Integer division gives the row: in three columns tile 4 is in row 1, one height and one
        // gap down.
        EXPECT_DOUBLE_EQ(frame.top(), (i / c.columns) * (tile + grid.gap()));
        // the tiles of a row a gap apart, within a pixel of rounding, and as wide as the minimum
        EXPECT_GE(frame.width(), std::min(grid.minimum(), c.width) - 1);
        // The first tile of a row has no neighbour to its left. In three columns tile 3 starts row
        // 1, and tile 2 before it stands at the far end of the row above.
        if (i % c.columns > 0) {
            EXPECT_NEAR(frame.left() - grid.places(i - 1).frame.right(), grid.gap(), 1.0);
        }
    }
}

// 455.5 is the width that puts the rounding to the test, as it gives edges that do not fall on
// whole pixels by themselves. The case's name ends the test's name, where GoogleTest takes no
// spaces.
INSTANTIATE_TEST_SUITE_P(Widths, LogbookTotalsGridLayoutTest,
                         ::testing::Values(GridCase{"wide", 1224, 4, 8, 1}, GridCase{"fourAcross", 600, 4, 4, 1},
                                           GridCase{"twoRows", 455.5, 5, 3, 2}, GridCase{"narrow", 120, 3, 1, 3}),
                         [](const auto &info) { return std::string(info.param.name); });

struct FitCase
{
    const char *name;
    double width;
    QString value;
    // Whether the figure is set smaller than its full size. A figure that is cut has shrunk first,
    // so `cut` goes with `shrinks`.
    bool shrinks;
    bool cut;
};

class LogbookTotalsGridFitTest : public ::testing::TestWithParam<FitCase>
{
};

TEST_P(LogbookTotalsGridFitTest, AFigureShrinksToItsTileBeforeItIsCutWithItsUnitOnItsBaseline)
{
    const FitCase &c = GetParam();
    LogbookTotalsGrid grid;
    grid.setWidth(c.width);
    // the second tile has a unit
    grid.setTiles(totalsTiles({u"1"_s, c.value}));
    const LogbookTotalsGrid::TilePlaces &at = grid.places(1);
    // Checked both ways: a figure that fits has to keep the full size, not merely stay readable.
    EXPECT_EQ(at.valueSize < LogbookTotalsGrid::kValueSize, c.shrinks);
    // Shrinking stops at this size; a figure still too wide there loses its end instead.
    EXPECT_GE(at.valueSize, LogbookTotalsGrid::kSmallestValueSize);
    EXPECT_EQ(at.value.text != c.value, c.cut) << at.value.text.toStdString();
    if (c.cut) {
        EXPECT_TRUE(at.value.text.endsWith(QChar(0x2026)));
    }
    // the figure and its unit inside the tile's insets, 4 apart, on one baseline
    const double inner = at.frame.right() - LogbookTotalsGrid::kInset;
    EXPECT_GE(at.value.box.left(), at.frame.left() + LogbookTotalsGrid::kInset);
    EXPECT_LE(at.value.box.right() + LogbookTotalsGrid::kUnitGap, at.unit.box.left() + 0.01);
    EXPECT_LE(at.unit.box.right(), inner + 0.01);
    // A baseline is the top of a box plus its ascent, so the two boxes may start at different
    // heights while their texts stand on one line.
    EXPECT_DOUBLE_EQ(at.value.box.top() + at.value.ascent, at.unit.box.top() + at.unit.ascent);
    EXPECT_GE(at.value.box.top(), at.label.box.bottom() + LogbookTotalsGrid::kLabelGap - 1);
    EXPECT_LE(at.value.box.bottom(), at.frame.bottom() - LogbookTotalsGrid::kInset + 1);
    // the label cut to the tile, upper case
    EXPECT_LE(at.label.box.right(), inner + 0.01);
    EXPECT_FALSE(at.label.glyphs.isEmpty());
}

// The same 1 234,5 is tried in both widths and has to stay whole in each; only the longest figure
// is too wide at the smallest size.
INSTANTIATE_TEST_SUITE_P(Figures, LogbookTotalsGridFitTest,
                         ::testing::Values(FitCase{"fits", 300, u"20,3"_s, false, false},
                                           FitCase{"shrinks", 300, u"1 234,5"_s, true, false},
                                           FitCase{"cut", 300, u"123 456 789 012,3"_s, true, true},
                                           FitCase{"narrowTile", 140, u"1 234,5"_s, true, false}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(LogbookTotalsGridTest, SaysEachTileWithItsUnitAndLaysOutAgainAtANewWidth)
{
    LogbookTotalsGrid grid;
    grid.setWidth(600);
    grid.setTiles(totalsTiles({u"4"_s, u"20,3"_s}));
    // A tile without a unit ends at its figure, with no space left before the comma.
    EXPECT_EQ(grid.spokenText(), u"Journées 4, Distance totale 20,3 NM"_s);
    const double oneRow = grid.implicitHeight();
    EXPECT_EQ(grid.places(1).frame.top(), 0);
    // Only the width changes here; the tiles are not set again, so the grid has to drop the places
    // it worked out for 600.
    grid.setWidth(150);
    EXPECT_GT(grid.places(1).frame.top(), 0) << "the places follow the width";
    EXPECT_DOUBLE_EQ(grid.implicitHeight(), 2 * oneRow + grid.gap());
    grid.setTiles({});
    // No tiles is a case of its own: the sum for rows and gaps would give minus one gap for zero
    // rows.
    EXPECT_EQ(grid.implicitHeight(), 0);
}

class LogbookTotalsGridPaintTest : public ::testing::TestWithParam<TestQuick::ThemeCase>
{
protected:
    void SetUp() override { ThemeStore::shared().setPreference(GetParam().preference); }
    // The theme store is shared by the whole process, so it goes back to light for the tests that
    // follow.
    void TearDown() override { ThemeStore::shared().setPreference(ThemeStore::Preference::Light); }
};

TEST_P(LogbookTotalsGridPaintTest, FramesEachTileOnThePanelWithTheFigureInInk)
{
    LogbookTotalsGrid grid;
    grid.setWidth(600);
    grid.setTiles(totalsTiles({u"4"_s, u"20,3"_s}));
    // The image takes its size from the item, so the item is first made as tall as its rows.
    grid.setHeight(grid.implicitHeight());
    QImage image(grid.size().toSize(), QImage::Format_ARGB32_Premultiplied);
    // What the grid leaves unpainted stays at alpha 0, which is how the gap is told from a tile
    // below.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    grid.paint(&painter);
    painter.end();
    const PLPalette &palette = Theme::shared().palette();
    // The second tile has a gap to its left; 3 left of the first one would be outside the image.
    const QRect frame = grid.places(1).frame.toRect();
    // Halfway down, the left edge is straight, clear of the rounded corners.
    const int middle = frame.center().y();
    EXPECT_EQ(image.pixelColor(frame.left(), middle), palette.line) << "the rim";
    EXPECT_EQ(image.pixelColor(frame.left() + 3, middle), palette.panel) << "inside";
    EXPECT_EQ(image.pixelColor(frame.left() - 3, middle).alpha(), 0) << "the gap";
    EXPECT_EQ(image.pixelColor(frame.left(), frame.top()).alpha() < 255, true) << "a rounded corner";
    // The differences of the three channels added up: 0 for equal colours, 765 between black and
    // white. Smoothed glyph edges mix ink and panel, so the figure is looked for by the nearer
    // colour rather than by an exact match.
    const auto distance = [](const QColor &a, const QColor &b) {
        return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
    };
    // Rounded outwards, so that pixels the box only partly covers are searched too.
    const QRect value = grid.places(1).value.box.toAlignedRect();
    bool inked = false;
    for (int y = value.top(); y <= value.bottom() && !inked; ++y)
        for (int x = value.left(); x <= value.right() && !inked; ++x)
            inked = distance(image.pixelColor(x, y), palette.ink) < distance(image.pixelColor(x, y), palette.panel);
    EXPECT_TRUE(inked);
}

INSTANTIATE_TEST_SUITE_P(Themes, LogbookTotalsGridPaintTest, TestQuick::kThemes, TestQuick::themeName);

} // namespace
