// The painted series: drawn from two finite values on, placed across its time range, filled
// under the line and never painting outside the item, whatever the values.

#include "Dashboard/SeriesPlot.h"

#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace {

constexpr double kPlotNaN = std::numeric_limits<double>::quiet_NaN();
constexpr qint64 kPlotMinute = 60'000;
/** Transparent margin around the item in the rendered image. */
constexpr int kPlotMargin = 10;

/** A pixel of the item, in its own coordinates, and whether the series covers it. */
struct PlotSample
{
    int x;
    int y;
    bool inked;
};

struct SeriesPlotCase
{
    std::string name;
    QSize size;
    std::vector<SeriesPoint> points;
    std::optional<ChartInstrument::TimeRange> range;
    std::vector<PlotSample> samples;
    friend void PrintTo(const SeriesPlotCase &c, std::ostream *os) { *os << c.name; }
};

/** The item painted into an image with a transparent margin on every side. */
QImage renderPlot(SeriesPlot &plot, QSize size)
{
    QImage image(size.width() + 2 * kPlotMargin, size.height() + 2 * kPlotMargin, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.translate(kPlotMargin, kPlotMargin);
    plot.paint(&painter);
    painter.end();
    return image;
}

bool marginIsClear(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const bool inside = x >= kPlotMargin && x < image.width() - kPlotMargin && y >= kPlotMargin &&
                                y < image.height() - kPlotMargin;
            if (!inside && qAlpha(image.pixel(x, y)) != 0)
                return false;
        }
    }
    return true;
}

class SeriesPlotTest : public ::testing::TestWithParam<SeriesPlotCase> {};

TEST_P(SeriesPlotTest, PaintsTheSeriesInsideTheItem)
{
    const auto &c = GetParam();
    SeriesPlot plot;
    plot.setSize(c.size);
    plot.setColor(QColor(0x16, 0xa3, 0x4a));
    plot.setFillOpacity(0.25);
    plot.setPoints(c.points);
    plot.setTimeRange(c.range);
    const QImage image = renderPlot(plot, c.size);
    EXPECT_TRUE(marginIsClear(image));
    for (const PlotSample &s : c.samples) {
        const QRgb pixel = image.pixel(s.x + kPlotMargin, s.y + kPlotMargin);
        EXPECT_EQ(qAlpha(pixel) > 0, s.inked) << s.x << "," << s.y;
    }
}

// A rising series over 200 × 100: low at the left, high at the right.
const std::vector<SeriesPoint> kRising{{0, 1.0}, {kPlotMinute, 2.0}};

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, SeriesPlotTest, ::testing::Values(
    SeriesPlotCase{"TwoValuesFillUnderTheLine", {200, 100}, kRising, std::nullopt,
                   {{100, 95, true}, {190, 20, true}, {10, 20, false}}},
    SeriesPlotCase{"OneValuePaintsNothing", {200, 100}, {{0, 1.0}}, std::nullopt,
                   {{100, 95, false}, {100, 50, false}}},
    SeriesPlotCase{"GapsAndNonFiniteValuesPlaceNothing", {200, 100},
                   {{0, 1.0}, {kPlotMinute, std::nullopt}, {2 * kPlotMinute, kPlotNaN},
                    {3 * kPlotMinute, std::numeric_limits<double>::infinity()}},
                   std::nullopt, {{100, 95, false}}},
    SeriesPlotCase{"ShortHistorySitsAtTheRightOfItsWindow", {600, 100},
                   {{50 * kPlotMinute, 1.0}, {60 * kPlotMinute, 2.0}},
                   ChartInstrument::TimeRange{0, 60 * kPlotMinute},
                   {{590, 95, true}, {510, 95, true}, {480, 95, false}, {100, 95, false}}},
    SeriesPlotCase{"HugeValuesStayInside", {200, 100}, {{0, -1e300}, {kPlotMinute, 1e300}}, std::nullopt,
                   {{190, 50, true}}},
    SeriesPlotCase{"ExtremeValuesStayInside", {200, 100},
                   {{0, -std::numeric_limits<double>::max()}, {kPlotMinute, std::numeric_limits<double>::max()}},
                   std::nullopt, {{190, 50, true}}},
    SeriesPlotCase{"AFlatSeriesDrawsAcrossTheMiddle", {200, 100}, {{0, 1e300}, {kPlotMinute, 1e300}}, std::nullopt,
                   {{100, 50, true}, {100, 95, true}, {100, 20, false}}},
    SeriesPlotCase{"AWideFlatViewStaysInside", {2000, 20}, kRising, std::nullopt, {{1990, 18, true}}},
    SeriesPlotCase{"AnEmptyViewPaintsNothing", {0, 0}, kRising, std::nullopt, {}}),
    [](const auto &info) { return info.param.name; });
// clang-format on

TEST(SeriesPlotLabelsTest, AxisLabelsTakeTheTrailingSide)
{
    // With labels the series stops short of the right edge, where the labels stand.
    SeriesPlot plot;
    plot.setSize({300, 120});
    plot.setColor(Qt::black);
    plot.setLabelColor(Qt::black);
    plot.setPoints({{0, 340.0}, {kPlotMinute, 380.0}});
    const QImage bare = renderPlot(plot, {300, 120});
    plot.setAxis(ChartInstrument::AxisKind::fullCircle);
    const QImage labelled = renderPlot(plot, {300, 120});
    const auto inkedAt = [](const QImage &image, int x, int y) {
        return qAlpha(image.pixel(x + kPlotMargin, y + kPlotMargin)) > 0;
    };
    // Between the labels 380° and 370°, under the end of the line.
    EXPECT_TRUE(inkedAt(bare, 295, 15));
    EXPECT_FALSE(inkedAt(labelled, 295, 15));
    EXPECT_TRUE(marginIsClear(labelled));
}

TEST(SeriesPlotLabelsTest, SmoothLineKeepsItsEnds)
{
    SeriesPlot plot;
    plot.setSize({200, 100});
    plot.setColor(Qt::black);
    plot.setSmooth(true);
    plot.setPoints({{0, 1.0}, {kPlotMinute, 3.0}, {2 * kPlotMinute, 2.0}});
    const QImage image = renderPlot(plot, {200, 100});
    EXPECT_TRUE(marginIsClear(image));
    EXPECT_GT(qAlpha(image.pixel(100 + kPlotMargin, 3 + kPlotMargin)), 0); // the peak reaches the top
    EXPECT_EQ(qAlpha(image.pixel(5 + kPlotMargin, 20 + kPlotMargin)), 0);
}

} // namespace
