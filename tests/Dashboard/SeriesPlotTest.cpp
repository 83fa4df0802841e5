// The painted series: drawn from two finite values on, placed across its time range, filled
// under the line and never painting outside the item, whatever the values.

#include "Dashboard/SeriesPlot.h"

#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtQuick/QQuickWindow>

#include <gtest/gtest.h>

#include <cmath>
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

TEST(SeriesPlotLabelsTest, EndLabelsReadWholeAndTheLineKeepsOffTheEdges)
{
    // A heading between 50.3° and 53.8°: labels at its round bounds stand inside the item.
    SeriesPlot plot;
    const QSize size(300, 120);
    plot.setSize(size);
    plot.setColor(Qt::black);
    plot.setLabelColor(Qt::black);
    plot.setFillOpacity(0);
    plot.setAxis(ChartInstrument::AxisKind::fullCircle);
    plot.setPoints({{0, 50.3}, {kPlotMinute, 53.8}, {2 * kPlotMinute, 51.0}});
    const QImage image = renderPlot(plot, size);
    EXPECT_TRUE(marginIsClear(image));
    const auto rowInked = [&image](int y, int from, int to) {
        for (int x = from; x < to; ++x) {
            if (qAlpha(image.pixel(x + kPlotMargin, y + kPlotMargin)) > 0)
                return true;
        }
        return false;
    };
    // No ink on the item's first and last rows: neither a label cut by the edge nor the line.
    EXPECT_FALSE(rowInked(0, 0, size.width()));
    EXPECT_FALSE(rowInked(size.height() - 1, 0, size.width()));
    // The top and the bottom label are both drawn, in the top and bottom quarter.
    bool top = false;
    bool bottom = false;
    for (int y = 0; y < size.height() / 4; ++y) {
        top = top || rowInked(y, size.width() - 40, size.width());
        bottom = bottom || rowInked(size.height() - 1 - y, size.width() - 40, size.width());
    }
    EXPECT_TRUE(top);
    EXPECT_TRUE(bottom);
}

TEST(SeriesPlotLabelsTest, LeavesAGapInTheDataUndrawn)
{
    // A flat series every 10 s with 11 minutes missing in the middle of a 15-minute window.
    std::vector<SeriesPoint> points;
    for (qint64 t = 0; t <= 120'000; t += 10'000)
        points.push_back({t, 1.0});
    for (qint64 t = 780'000; t <= 900'000; t += 10'000)
        points.push_back({t, 1.0});
    SeriesPlot plot;
    plot.setSize({900, 100});
    plot.setColor(Qt::black);
    plot.setFillOpacity(0.25);
    plot.setPoints(points);
    const QImage image = renderPlot(plot, {900, 100});
    const auto inked = [&image](int x, int y) { return qAlpha(image.pixel(x + kPlotMargin, y + kPlotMargin)) > 0; };
    EXPECT_TRUE(inked(60, 50));
    EXPECT_TRUE(inked(840, 50));
    EXPECT_FALSE(inked(450, 50));
    EXPECT_FALSE(inked(450, 95));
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

// The line drawn by drawLine() against the stroke of the whole polyline, over the kinds of
// line the instruments draw: more points than pixels, steps, sharp turns, long segments, a
// painter moved by a fraction of a pixel or scaled, an image of two device pixels per pixel, a
// line over the area under it, clipped by
// the painter, in a translucent colour, going back to the left, and one larger than the
// fill's buffer (stroked in bands).
struct PlotLineCase
{
    std::string name;
    QPolygonF line;
    double width;
    QTransform transform;
    QColor color = QColor(0x16, 0xa3, 0x4a);
    /** Filled under the line first, as the plot fills its area. */
    QColor background = Qt::transparent;
    /** The painter's clip, in its own coordinates; none when empty. */
    QRectF clip = {};
    /** Device pixels per pixel of the image painted on. */
    double pixelRatio = 1;
    friend void PrintTo(const PlotLineCase &c, std::ostream *os) { *os << c.name; }
};

class SeriesPlotLineTest : public ::testing::TestWithParam<PlotLineCase> {};

enum class PlotLineDrawing { None, WholeStroke, DrawLine };

QImage renderLine(const PlotLineCase &c, PlotLineDrawing drawing)
{
    QImage image(480, 240, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    image.setDevicePixelRatio(c.pixelRatio);
    QPainter painter(&image);
    painter.fillRect(QRect(0, 60, 480, 180), c.background);
    // The hints of a painted item's painter.
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    painter.setTransform(c.transform);
    if (!c.clip.isEmpty())
        painter.setClipRect(c.clip);
    const QPen pen(c.color, c.width);
    if (drawing == PlotLineDrawing::WholeStroke) {
        QPainterPath path;
        path.addPolygon(c.line);
        painter.strokePath(path, pen);
    } else if (drawing == PlotLineDrawing::DrawLine) {
        SeriesPlot::drawLine(painter, c.line, pen);
    }
    painter.end();
    return image;
}

TEST_P(SeriesPlotLineTest, DrawsThePixelsOfTheStroke)
{
    const auto &c = GetParam();
    const QImage ground = renderLine(c, PlotLineDrawing::None);
    const QImage stroked = renderLine(c, PlotLineDrawing::WholeStroke);
    const QImage drawn = renderLine(c, PlotLineDrawing::DrawLine);
    int inked = 0;
    int largest = 0;
    for (int y = 0; y < stroked.height(); ++y) {
        for (int x = 0; x < stroked.width(); ++x) {
            inked += stroked.pixel(x, y) != ground.pixel(x, y);
            for (const int shift : {0, 8, 16, 24})
                largest = std::max(largest, std::abs(int((stroked.pixel(x, y) >> shift) & 0xff) - int((drawn.pixel(x, y) >> shift) & 0xff)));
        }
    }
    EXPECT_GT(inked, 300);
    // A rounding step of the antialiasing at most.
    EXPECT_LE(largest, 4);
}

/** A line across 218 pixels through `count` vertices at heights given by `height(i)`. */
template<typename Height>
QPolygonF plotLine(int count, Height height)
{
    QPolygonF line;
    for (int i = 0; i < count; ++i)
        line << QPointF(10 + 218.0 * i / (count - 1), height(i));
    return line;
}

const QTransform kPlotMoved = QTransform::fromTranslate(0.3, 0.6);
const QTransform kPlotScaled = QTransform::fromScale(2, 2);
/** Two vertices per pixel column, low then high, on whole and fractional places alike. */
QPolygonF plotColumns()
{
    QPolygonF line;
    for (int column = 0; column < 220; ++column) {
        const double x = 10 + column + (column % 3) * 0.25;
        const double middle = 80 + 30 * std::sin(column / 17.0);
        const double swing = 4 + (column * 7919) % 23;
        line << QPointF(x, middle + swing) << QPointF(column % 5 == 0 ? x : x + 0.5, middle - swing);
    }
    return line;
}
double plotWavy(int i) { return 60 + 20 * std::sin(i / 7.0) + ((i * 7919) % 13 - 6) * 0.8; }

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, SeriesPlotLineTest, ::testing::Values(
    PlotLineCase{"SmoothSparkline", plotLine(110, [](int i) { return 60 + 40 * std::sin(i / 9.0); }), 1.5, {}},
    PlotLineCase{"SmoothChart", plotLine(110, [](int i) { return 60 + 50 * std::sin(i / 5.0); }), 2, {}},
    PlotLineCase{"MorePointsThanPixels", plotLine(240, plotWavy), 2, {}},
    PlotLineCase{"TenthsInSteps", plotLine(240, [](int i) { return 60.0 + ((i / 17) % 3) * 1.7; }), 2, {}},
    PlotLineCase{"SharpPeak", QPolygonF({QPointF(20, 110), QPointF(120, 10), QPointF(220, 110)}), 2, {}},
    PlotLineCase{"VerticalJumps", QPolygonF({QPointF(5, 100), QPointF(47.5, 100), QPointF(47.5, 20), QPointF(96, 20),
                                             QPointF(96, 110), QPointF(230, 5)}), 2, {}},
    PlotLineCase{"RepeatedPointsAndHairpins", QPolygonF({QPointF(10, 100), QPointF(10, 100), QPointF(60, 20), QPointF(60, 20),
                                                         QPointF(60, 110), QPointF(61, 110), QPointF(61, 10), QPointF(120, 60),
                                                         QPointF(230, 60), QPointF(230, 60)}), 2, {}},
    PlotLineCase{"MovedByAFraction", plotLine(110, [](int i) { return 60 + 50 * std::sin(i / 5.0); }), 2, kPlotMoved},
    PlotLineCase{"Scaled", plotLine(240, plotWavy), 1.5, kPlotScaled},
    PlotLineCase{"TwoDevicePixelsAPixel", plotLine(110, [](int i) { return 30 + 25 * std::sin(i / 5.0); }), 1.5, kPlotMoved,
                 QColor(0x16, 0xa3, 0x4a), Qt::transparent, {}, 2},
    PlotLineCase{"OverTheArea", plotLine(240, plotWavy), 2, {}, QColor(0x38, 0xbd, 0xf8), QColor(0x38, 0xbd, 0xf8, 60)},
    PlotLineCase{"OverAnOpaqueGround", plotLine(110, [](int i) { return 60 + 50 * std::sin(i / 5.0); }), 1.5, {},
                 QColor(0xf5, 0x9e, 0x0b), QColor(0x1e, 0x29, 0x3b)},
    PlotLineCase{"Translucent", plotLine(110, [](int i) { return 60 + 50 * std::sin(i / 5.0); }), 2, {},
                 QColor(0xdc, 0x26, 0x26, 140), QColor(0x10, 0x20, 0x30, 200)},
    PlotLineCase{"ClippedByThePainter", plotLine(240, plotWavy), 2, kPlotMoved, QColor(0x16, 0xa3, 0x4a), Qt::transparent,
                 QRectF(40.5, 50.25, 120.3, 28.6)},
    PlotLineCase{"CapsOutsideTheImage", QPolygonF({QPointF(-0.4, 30), QPointF(120, 80), QPointF(480.6, 30)}), 2, {}},
    PlotLineCase{"GoingBackLeft", QPolygonF({QPointF(20, 100), QPointF(200, 40), QPointF(60, 30), QPointF(300, 130),
                                             QPointF(250, 128.5)}), 2, {}},
    // A long series reduced to its lowest and highest value per pixel column: upright edges
    // that stay within one column of cells, ending on a cell's edge or at a fraction of it.
    PlotLineCase{"ColumnsOfALongSeries", plotColumns(), 2, {}},
    PlotLineCase{"ColumnsOfALongSeriesMoved", plotColumns(), 2, kPlotMoved},
    PlotLineCase{"LargerThanTheFill", QPolygonF({QPointF(10, 10), QPointF(900, 200), QPointF(1400, 1300)}), 2, {}}),
    [](const auto &info) { return info.param.name; });
// clang-format on

// A plot in a window draws again when the picture changes, and not when the series only moved
// on in time and shows what it showed.
class CountingPlot : public SeriesPlot
{
public:
    void paint(QPainter *painter) override
    {
        ++paints;
        SeriesPlot::paint(painter);
    }
    int paints = 0;
};

struct PlotRepaintCase
{
    std::string name;
    std::vector<SeriesPoint> before;
    std::optional<ChartInstrument::TimeRange> beforeRange;
    std::vector<SeriesPoint> after;
    std::optional<ChartInstrument::TimeRange> afterRange;
    bool repainted;
    friend void PrintTo(const PlotRepaintCase &c, std::ostream *os) { *os << c.name; }
};

class SeriesPlotRepaintTest : public ::testing::TestWithParam<PlotRepaintCase> {};

TEST_P(SeriesPlotRepaintTest, DrawsAgainOnlyForAnotherPicture)
{
    const auto &c = GetParam();
    QQuickWindow window;
    window.resize(240, 120);
    CountingPlot plot;
    plot.setParentItem(window.contentItem());
    plot.setSize({200, 100});
    plot.setColor(Qt::black);
    plot.setSeries(c.before, c.beforeRange);
    window.show();
    ASSERT_FALSE(window.grabWindow().isNull());
    const int first = plot.paints;
    ASSERT_GE(first, 1);
    plot.setSeries(c.after, c.afterRange);
    ASSERT_FALSE(window.grabWindow().isNull());
    EXPECT_EQ(plot.paints > first, c.repainted);
}

/** Values each second from `start` s on, or none where `values` holds NaN. */
std::vector<SeriesPoint> plotSeconds(qint64 start, std::vector<double> values)
{
    std::vector<SeriesPoint> points;
    for (size_t i = 0; i < values.size(); ++i)
        points.push_back({(start + qint64(i)) * 1000, std::isnan(values[i]) ? std::nullopt : std::optional(values[i])});
    return points;
}

ChartInstrument::TimeRange plotWindow(qint64 end)
{
    return {(end - 60) * 1000, end * 1000};
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, SeriesPlotRepaintTest, ::testing::Values(
    PlotRepaintCase{"SameValuesOneSecondLater", plotSeconds(0, {5.9, 5.9, 6.1}), std::nullopt,
                    plotSeconds(1, {5.9, 5.9, 6.1}), std::nullopt, false},
    PlotRepaintCase{"WindowSlidingOverTheSameValues", plotSeconds(0, {1, 2, 3}), plotWindow(2),
                    plotSeconds(1, {1, 2, 3}), plotWindow(3), false},
    PlotRepaintCase{"ANewValue", plotSeconds(0, {5.9, 5.9, 6.1}), std::nullopt,
                    plotSeconds(1, {5.9, 6.1, 6.2}), std::nullopt, true},
    PlotRepaintCase{"AGapAppears", plotSeconds(0, {1, 2, 3, 4}), std::nullopt,
                    plotSeconds(1, {1, kPlotNaN, 3, 4}), std::nullopt, true},
    PlotRepaintCase{"UnevenTimes", plotSeconds(0, {1, 2, 3}), std::nullopt,
                    {{1000, 1.0}, {1500, 2.0}, {3000, 3.0}}, std::nullopt, true},
    PlotRepaintCase{"TheWindowMovesAlone", plotSeconds(0, {1, 2, 3}), plotWindow(2),
                    plotSeconds(0, {1, 2, 3}), plotWindow(3), true},
    PlotRepaintCase{"SecondValueArrives", plotSeconds(0, {1}), std::nullopt,
                    plotSeconds(0, {1, 2}), std::nullopt, true}),
    [](const auto &info) { return info.param.name; });
// clang-format on
