// The outing's line chart painted into an image in the three themes: each series in its colour,
// the legend only with apparent wind, the empty text without points, never outside the item.

#include "Logbook/LogbookChartsPlot.h"

#include "Design/Color.h"
#include "Design/Theme.h"

#include "Support/ThemedScene.h"

#include <QtGui/QAccessible>
#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Width of the empty border put around the item on each side, so that paint outside the item lands
// on pixels a test can read.
constexpr int kChartsMargin = 10;

// Paints the plot directly into an image, without a window. A size of 300 by 180 gives an image of
// 320 by 200 with the item's origin at (10, 10). The painter gets no clip here, so whatever the
// plot draws beyond its bounds stays visible in the margin.
QImage paintChart(LogbookChartsPlot &plot, QSize size)
{
    plot.setSize(size);
    QImage image(size + QSize(2 * kChartsMargin, 2 * kChartsMargin), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels; without the fill the margin check would read noise.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.translate(kChartsMargin, kChartsMargin);
    plot.paint(&painter);
    painter.end();
    return image;
}

/** The pixels of the image (margin included) of exactly `colour`. */
int chartPixelsOf(const QImage &image, const QColor &colour)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        // The match is exact, so antialiased pixels blended with the background are not counted.
        // The thresholds in the tests are lower bounds for that reason.
        for (int x = 0; x < image.width(); ++x)
            count += image.pixelColor(x, y) == colour;
    }
    return count;
}

// True when no pixel outside the item has any alpha. For an item of size 0 by 0 the whole 20 by 20
// image is margin, so nothing at all may be painted.
bool chartMarginIsClear(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const bool inside = x >= kChartsMargin && x < image.width() - kChartsMargin && y >= kChartsMargin
                                && y < image.height() - kChartsMargin;
            if (!inside && qAlpha(image.pixel(x, y)) != 0)
                return false;
        }
    }
    return true;
}

// Takes the colour from the same table as the logbook history, so a changed series colour needs no
// change here.
QColor seriesColour(const char16_t *series)
{
    return Color::fromHex(LogbookHistory::seriesColorHex(QString::fromUtf16(series)));
}

/** A rising series of `count` points, one a minute. */
std::vector<LogbookChartPoint> chartRising(const QString &series, int count, double from = 4)
{
    // Values rise by 0.5 a point: thirty points from 4 end at 18.5. The line is therefore never
    // flat, and the value range is never empty once there are two points.
    std::vector<LogbookChartPoint> points;
    for (int i = 0; i < count; ++i)
        points.push_back({i * 8, double(i), series, from + i * 0.5});
    return points;
}

class LogbookChartsPlotTest : public ::testing::TestWithParam<TestQuick::ThemeCase>
{
protected:
    // The theme store is shared by the whole process, so TearDown puts Light back for the tests
    // that follow. The plot is built before SetUp runs, which means the preference changes after
    // its construction and before its first paint.
    void SetUp() override { ThemeStore::shared().setPreference(GetParam().preference); }
    void TearDown() override { ThemeStore::shared().setPreference(ThemeStore::Preference::Light); }

    LogbookChartsPlot plot;
};

} // namespace

TEST_P(LogbookChartsPlotTest, DrawsEachSeriesInItsColourWithoutLegend)
{
    plot.setSeries({u"SOG"_s});
    plot.setPoints(chartRising(u"SOG"_s, 30));
    const QImage image = paintChart(plot, {300, 180});
    EXPECT_FALSE(plot.showsLegend());
    EXPECT_GT(chartPixelsOf(image, seriesColour(u"SOG")), 100);
    EXPECT_TRUE(chartMarginIsClear(image));
}

TEST_P(LogbookChartsPlotTest, ApparentWindBringsTheLegend)
{
    plot.setSeries({u"TWS"_s, u"AWS"_s});
    // Both series have the same times and slope and lie 4 apart, so neither line hides the other
    // and each can be found by its colour.
    std::vector<LogbookChartPoint> points = chartRising(u"TWS"_s, 20, 10);
    const std::vector<LogbookChartPoint> apparent = chartRising(u"AWS"_s, 20, 14);
    points.insert(points.end(), apparent.begin(), apparent.end());
    plot.setPoints(points);
    EXPECT_TRUE(plot.showsLegend());
    const QImage image = paintChart(plot, {300, 180});
    // The legend's first swatch, at the top-left corner, is true wind's.
    EXPECT_EQ(image.pixelColor(kChartsMargin + 4, kChartsMargin + 7), seriesColour(u"TWS"));
    EXPECT_GT(chartPixelsOf(image, seriesColour(u"AWS")), 100);

    // The plot's series still include AWS; only its points are gone. The legend follows the
    // points, not the list of series.
    plot.setPoints(chartRising(u"TWS"_s, 20, 10));
    EXPECT_FALSE(plot.showsLegend()) << "true wind alone has no legend";
    // The same pixel that held the swatch is read again, to show that the legend is gone from the
    // picture and not just from the flag.
    EXPECT_NE(paintChart(plot, {300, 180}).pixelColor(kChartsMargin + 4, kChartsMargin + 7), seriesColour(u"TWS"));
}

TEST_P(LogbookChartsPlotTest, WithoutPointsTheEmptyTextShows)
{
    plot.setSeries({u"TWA"_s});
    plot.setEmptyText(u"Pas de données vent/angle pour cette sortie"_s);
    plot.setPoints({});
    const QImage image = paintChart(plot, {300, 180});
    // Counts anything painted in a band of 20 rows around the middle of the 180 pixel height,
    // where the text is expected. The text colour depends on the theme, so only alpha is looked
    // at.
    int written = 0;
    for (int x = kChartsMargin; x < 300 + kChartsMargin; ++x) {
        for (int y = kChartsMargin + 80; y < kChartsMargin + 100; ++y)
            written += qAlpha(image.pixel(x, y)) != 0;
    }
    EXPECT_GT(written, 0);
    EXPECT_EQ(chartPixelsOf(image, seriesColour(u"TWA")), 0);
}

TEST_P(LogbookChartsPlotTest, HugeValuesAndOddSizesStayInside)
{
    plot.setSeries({u"SOG"_s});
    // The range from -1e300 to 1e300 is still finite as a double, but such values are far too
    // large for a float or an integer coordinate. The last point does the same to the time axis.
    plot.setPoints({{0, 0, u"SOG"_s, -1e300}, {8, 1, u"SOG"_s, 1e300}, {16, 1e300, u"SOG"_s, 5}});
    EXPECT_TRUE(chartMarginIsClear(paintChart(plot, {300, 180})));
    // An item far wider than high, then one without any area: both leave little or no room for a
    // plot.
    EXPECT_TRUE(chartMarginIsClear(paintChart(plot, {10000, 10})));
    EXPECT_TRUE(chartMarginIsClear(paintChart(plot, {0, 0})));
}

INSTANTIATE_TEST_SUITE_P(Themes, LogbookChartsPlotTest, TestQuick::kThemes, TestQuick::themeName);

TEST(LogbookChartsPointsTest, EachChartTakesItsSeriesInOrder)
{
    const std::vector<LogbookChartPoint> chart{{0, 0, u"SOG"_s, 5}, {1, 0, u"TWS"_s, 12}, {2, 0, u"AWS"_s, 14},
                                               {3, 0, u"TWA"_s, 40}, {8, 1, u"SOG"_s, 6}};
    // The SOG points are not neighbours in the chart: entries 0 and 4 are picked, and they keep
    // their order.
    EXPECT_EQ(LogbookChartsPlot::pointsOf(chart, {u"SOG"_s}),
              (std::vector<LogbookChartPoint>{chart[0], chart[4]}));
    EXPECT_EQ(LogbookChartsPlot::pointsOf(chart, {u"TWS"_s, u"AWS"_s}),
              (std::vector<LogbookChartPoint>{chart[1], chart[2]}));
    EXPECT_TRUE(LogbookChartsPlot::pointsOf({}, {u"TWA"_s}).empty());
}

namespace {

class LogbookChartsCardTest : public ::testing::TestWithParam<TestQuick::ThemeCase>
{
protected:
    void SetUp() override { m_scene.setUp(GetParam().preference); }
    void TearDown() override { m_scene.tearDown(); }

    TestQuick::ThemedScene m_scene;
};

// The card is given a width but no height, so its height comes from its own content. With x at 10
// it fits the window of 500.
const char kChartsCardScene[] = R"(
import QtQuick
import PelorinLink.Design
import PelorinLink.Logbook
Rectangle {
    color: Theme.palette.canvas
    LogbookChartsCard {
        x: 10; y: 10; width: 480
    }
}
)";

// What one block of the card must show. The names are UTF-16 literals that end in zero, as
// QString::fromUtf16 needs when it gets no length.
struct ChartBlockExpectation
{
    const char16_t *name;
    const char16_t *title;
    QStringList series;
    const char16_t *emptyText;
};

} // namespace

TEST_P(LogbookChartsCardTest, ThreeChartsWithTheirSeriesEmptyTextsAndAccessibleTitles)
{
    ASSERT_NE(m_scene.open(kChartsCardScene, QSize(500, 820)), nullptr);
    const ChartBlockExpectation blocks[] = {
        {u"speedChart", u"Vitesse bateau", {u"SOG"_s}, u"Aucune donnée de vitesse"},
        {u"windChart", u"Vent", {u"TWS"_s, u"AWS"_s}, u"Pas de données vent/angle pour cette sortie"},
        {u"angleChart", u"Angle de navigation", {u"TWA"_s}, u"Pas de données vent/angle pour cette sortie"},
    };
    for (const ChartBlockExpectation &block : blocks) {
        QQuickItem *chart = m_scene.item(QString::fromUtf16(block.name));
        ASSERT_NE(chart, nullptr) << QString::fromUtf16(block.name).toStdString();
        // The plots in the three blocks share one object name, so the search starts from the
        // block's own item. The cast gives null for an item of another type, which the next line
        // catches.
        auto *plot = qobject_cast<LogbookChartsPlot *>(m_scene.item(u"chartPlot"_s, chart));
        ASSERT_NE(plot, nullptr);
        EXPECT_EQ(plot->series(), block.series);
        EXPECT_EQ(plot->emptyText(), QString::fromUtf16(block.emptyText));
        EXPECT_FALSE(plot->hasPoints()) << "no history: each block shows its empty text";
        EXPECT_NEAR(plot->height(), 180, 0.5);
        // Asks Qt for the interface a screen reader would use, so the title is checked as it is
        // announced and not as a property of the plot.
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(plot);
        ASSERT_NE(accessible, nullptr);
        EXPECT_EQ(accessible->text(QAccessible::Name), QString::fromUtf16(block.title));
    }
    m_scene.screenshot(u"logbook"_s, u"charts-card-empty"_s);
}

INSTANTIATE_TEST_SUITE_P(Themes, LogbookChartsCardTest, TestQuick::kThemes, TestQuick::themeName);
