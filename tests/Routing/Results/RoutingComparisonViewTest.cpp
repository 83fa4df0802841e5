// The comparison sheet offscreen in the three themes, wide and narrow, over a store with two
// routes of the latest calculation ticked: its header, cards and "Plus rapide", its charts'
// paint read back from the window, and its close button. The bar chart's geometry as a table.
// Pictures go to build/screenshots/routing-comparison-*.
#include "Routing/Results/RoutingComparisonModel.h"

#include "../Store/RoutingModelHarness.h"

#include "Routing/Wire/RtISO8601.h"
#include "Routing/Results/qml/RtEvolutionChartItem.h"
#include "Design/PLBarChartItem.h"
#include "Support/ThemedScene.h"

#include <QtGui/QColor>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtQml/QQmlContext>
#include <QtQuick/QQuickItem>
#include <QtTest/QSignalSpy>

#include <cmath>
#include <limits>
#include <ostream>
#include <numbers>

using namespace Qt::StringLiterals;

namespace rtcomparison_view_test {

// Dereferencing the optional relies on the literal being valid ISO text. The value is epoch
// milliseconds, and every compared route departs at it, so the two routes differ in length and not
// in start.
const qint64 kComparedDeparture = *RtISO8601::epochMs(u"2026-05-01T08:00:00.000Z"_s);

// The key doubles as the label, so a test can name a bucket with one string.
RouteDistributionItem bucket(const QString &key, double percent)
{
    RouteDistributionItem i;
    i.key = key;
    i.label = key;
    i.percent = percent;
    return i;
}

/** `hours` hourly legs east along 47° N at `knots`, the wind and the angle rising with the hour. */
RtOptimizedRoute comparedRoute(const QString &id, int hours, double knots, bool waves)
{
    RtOptimizedRoute route;
    route.id = id;
    route.departure = RtISO8601::string(kComparedDeparture);
    // The cast comes before the multiplication so that it runs in 64 bits: 12 hours give
    // 43,200,000 ms, and an int product would overflow from 597 hours on.
    route.arrival = RtISO8601::string(kComparedDeparture + qint64(hours) * 3'600'000);
    route.durationH = hours;
    // Distance follows from the other two arguments and cannot disagree with them: 12 h at 6 kn is
    // 72 nm, 9 h at 7 kn is 63 nm.
    route.distanceNm = hours * knots;
    route.averageSogKn = knots;
    route.maxTwsKn = 22;
    route.maxGustKn = 28;
    route.tackCount = 3;
    route.gybeCount = 1;
    route.comfortScore = 70;
    route.riskScore = 20;
    // The bound is inclusive, so a route of 12 hours has 13 points and the last one falls exactly
    // on the arrival time set above.
    for (int i = 0; i <= hours; ++i) {
        RtRoutePoint p;
        p.lat = 47;
        // A nautical mile is one minute of latitude, and a degree of longitude shrinks with the
        // cosine of the latitude. At 6 kn an hourly leg is 6 / 60 = 0.1° on the equator, and 0.1 /
        // 0.682, about 0.147°, at 47° N.
        p.lon = -4 + i * knots / 60 / std::cos(47 * std::numbers::pi / 180);
        p.time = RtISO8601::string(kComparedDeparture + qint64(i) * 3'600'000);
        p.sogKn = knots;
        p.twsKn = 10 + i;
        // The angle widens by 10° an hour: from 40° to 160° over 12 hours, and to 130° over 9.
        p.twaDeg = 40 + 10 * i;
        // Without waves the field is left untouched on every point, which is how a route whose
        // model gives no sea state looks to the charts.
        if (waves)
            p.waveM = 1 + 0.1 * i;
        route.points.push_back(p);
    }
    route.analysis.pointOfSail = {bucket(u"close_reach"_s, 40), bucket(u"beam_reach"_s, 60)};
    route.analysis.windBands = {bucket(u"light"_s, 30), bucket(u"moderate"_s, 70)};
    return route;
}

/** The pixels of `image` in `area` (scene points) within `tolerance` of `colour`. */
int countNear(const QImage &image, QRectF area, qreal dpr, const QColor &colour, int tolerance = 40)
{
    // The area must lie inside the image, since no bounds are checked here. Both edges are scaled
    // from scene points to device pixels and truncated, and the right and bottom edges are
    // excluded.
    int found = 0;
    for (int y = int(area.top() * dpr); y < int(area.bottom() * dpr); ++y)
        for (int x = int(area.left() * dpr); x < int(area.right() * dpr); ++x) {
            const QColor c = image.pixelColor(x, y);
            // The three channels are compared one by one and each must pass. The bound is strict:
            // with the default tolerance a difference of 39 counts as near and one of 40 does not.
            if (std::abs(c.red() - colour.red()) < tolerance && std::abs(c.green() - colour.green()) < tolerance
                && std::abs(c.blue() - colour.blue()) < tolerance)
                ++found;
        }
    return found;
}

// The base fixture supplies the store `model`. `comparison` is built on that store and is a member
// of the derived class, so it is destroyed before the store it refers to.
class RoutingComparisonViewTest : public RoutingModelFixture, public ::testing::WithParamInterface<TestQuick::ThemeCase>
{
protected:
    RoutingComparisonViewTest()
    {
        // the ECMWF route is the faster one; the GFS one has no waves
        RtOptimizedRoute gfs = comparedRoute(u"gfs-r1"_s, 12, 6, false);
        // A third point of sail that the other route lacks. The allure chart must then show three
        // labels, with an empty place for ECMWF under the last one.
        gfs.analysis.pointOfSail.push_back(bucket(u"running"_s, 10));
        RtOptimizedRoute ecmwf = comparedRoute(u"ecmwf-r1"_s, 9, 7, true);
        ecmwf.weatherModel = u"ecmwf_ifs"_s;
        // The result is set before the two toggles, whose keys are `current:` followed by the id
        // of a route in this result.
        model->result.set(serviceResult({gfs, ecmwf}));
        model->toggleComparison(u"current:gfs-r1"_s);
        model->toggleComparison(u"current:ecmwf-r1"_s);
        comparison = std::make_unique<RoutingComparisonModel>(*model);
        // Without this the comparison has no cards and no charts, as the last test of this fixture
        // shows by switching it off.
        comparison->setActive(true);
    }
    void SetUp() override { m_scene.setUp(GetParam().preference); }
    // The window goes first, while the comparison its bindings read is still alive; that object is
    // destroyed later, with the fixture.
    void TearDown() override
    {
        m_scene.close();
        m_scene.tearDown();
    }
    QQuickItem *open(QSize size)
    {
        // `comparison` is bound to a property of another name, `given`, which receives the object
        // from C++ as an initial property.
        const QByteArray scene = R"(
import QtQuick
import PelorinLink.Routing
RoutingComparisonView {
    property QtObject given
    comparison: given
}
)";
        // The variant carries a bare QObject pointer, and ownership stays with the unique_ptr of
        // the fixture.
        return m_scene.open(scene, size, {{u"given"_s, QVariant::fromValue<QObject *>(comparison.get())}});
    }
    QQuickItem *item(const QString &name, QQuickItem *under = nullptr) const { return m_scene.item(name, under); }
    // The colour a series is expected to have on screen. The night theme replaces it by its night
    // shade, while the other themes paint the hex value as it is.
    QColor own(const QString &hex) const
    {
        const QColor c(hex);
        return GetParam().theme == PLPalette::Theme::NightRed ? PLPalette::resolve(GetParam().theme).nightOf(c) : c;
    }
    // Visible direct children of the grid, in child order, which the tests take as the order of
    // ticking: GFS first, then ECMWF. The grid must exist, because its pointer is not checked.
    std::vector<QQuickItem *> summaryCards() const
    {
        std::vector<QQuickItem *> cards;
        for (QQuickItem *child : item(u"summaryGrid"_s)->childItems())
            if (child->objectName() == u"summaryCard"_s && child->isVisible())
                cards.push_back(child);
        return cards;
    }

    TestQuick::ThemedScene m_scene;
    std::unique_ptr<RoutingComparisonModel> comparison;
};

TEST_P(RoutingComparisonViewTest, ShowsTheHeaderTheCardsAndEveryChart)
{
    ASSERT_TRUE(open(QSize(1000, 2700)));
    EXPECT_EQ(m_scene.text(u"comparisonTitle"_s), u"Comparer les routages"_s);
    EXPECT_TRUE(m_scene.text(u"comparisonHeader"_s).startsWith(u"2 routages · valeurs comparées"_s));
    const std::vector<QQuickItem *> cards = summaryCards();
    ASSERT_EQ(cards.size(), 2u);
    // The 1000 point window less 32 leaves 968. Four cards of 240 would take 960 and leave 8
    // points for three gaps, so three columns are the most that fit.
    EXPECT_EQ(item(u"summaryGrid"_s)->property("columns").toInt(), 3) << "968 points: three cards of 240 or more";
    EXPECT_FALSE(item(u"fastestBadge"_s, cards[0])) << "the GFS route takes 12 h";
    EXPECT_TRUE(item(u"fastestBadge"_s, cards[1]));
    // Equal tops mean one row, so two cards in a grid of three columns have not been wrapped.
    EXPECT_DOUBLE_EQ(cards[0]->y(), cards[1]->y()) << "side by side";
    for (const QString &chart : {u"distance"_s, u"wind"_s, u"sog"_s, u"twa"_s, u"wave"_s, u"allure"_s, u"windBands"_s})
        EXPECT_TRUE(item(u"chart_"_s + chart)) << qPrintable(chart);
    EXPECT_EQ(m_scene.text(u"chartTitle"_s, item(u"chart_wave"_s)), u"Évolution des vagues"_s);
    QQuickItem *legend = item(u"legendGrid"_s, item(u"chart_wave"_s));
    ASSERT_TRUE(legend);
    // Two columns stand for two routes. An empty wave series must not drop its route from the
    // legend, or the colours would seem to differ from chart to chart.
    EXPECT_EQ(legend->property("columns").toInt(), 2) << "the route without waves keeps its legend item";

    QStringList stock;
    // Collects the items created by QML files of Qt Quick Controls, recognised by the base URL of
    // their context. The lambda is held in a std::function because it has to call itself by name.
    std::function<void(QQuickItem *)> walk = [&](QQuickItem *i) {
        if (const QQmlContext *context = qmlContext(i))
            if (context->baseUrl().toString().contains(u"/QtQuick/Controls/"_s))
                stock.append(context->baseUrl().toString());
        for (QQuickItem *child : i->childItems())
            walk(child);
    };
    // Starting at the content item covers the entire window, with whatever the sheet adds beside
    // its root.
    walk(m_scene.window()->contentItem());
    EXPECT_TRUE(stock.isEmpty()) << qPrintable(stock.join(u'\n'));
    m_scene.screenshot(u"routing-comparison"_s, u"wide"_s);
}

TEST_P(RoutingComparisonViewTest, TheChartsPaintEachRouteInItsColour)
{
    ASSERT_TRUE(open(QSize(1000, 2700)));
    // One grab serves every pixel check below, so all of them judge the same frame.
    const QImage image = m_scene.grab();
    const qreal dpr = m_scene.window()->effectiveDevicePixelRatio();
    // The plot's rectangle in scene points, the unit `countNear` expects. Neither lookup is
    // checked, so the chart and its plot must both exist.
    auto area = [&](const QString &chart, const QString &plot) {
        QQuickItem *i = item(plot, item(u"chart_"_s + chart));
        return QRectF(i->mapToScene(QPointF(0, 0)), i->size());
    };
    const QColor first = own(u"#0ea5e9"_s);
    const QColor second = own(u"#f59e0b"_s);
    const QRectF distance = area(u"distance"_s, u"lineChart"_s);
    // More than 40 matching pixels are asked for, so that a few blended edge pixels cannot pass
    // for a drawn line.
    EXPECT_GT(countNear(image, distance, dpr, first), 40) << "the GFS line";
    EXPECT_GT(countNear(image, distance, dpr, second), 40) << "the ECMWF line";
    // the ECMWF route arrived after 9 of the 12 hours: nothing of its colour in the last fifth
    const QRectF tail(distance.left() + distance.width() * 0.8, distance.top(), distance.width() * 0.2, distance.height());
    // Absence is tested outside the night theme, where the series keep their own hex colours.
    // Presence, above, is tested in every theme.
    if (GetParam().theme != PLPalette::Theme::NightRed) {
        // The tolerance drops from 40 to 25, so that fewer neighbouring shades are mistaken for
        // the series colour when the expected count is zero.
        EXPECT_EQ(countNear(image, tail, dpr, second, 25), 0) << "a line past its own arrival";
    }
    const QRectF wave = area(u"wave"_s, u"lineChart"_s);
    EXPECT_GT(countNear(image, wave, dpr, second), 40);
    if (GetParam().theme != PLPalette::Theme::NightRed) {
        EXPECT_EQ(countNear(image, wave, dpr, first, 25), 0) << "a wave line for the route without waves";
    }

    // bars: where the geometry puts them, in their series colour; "Vent arrière" only for GFS
    QQuickItem *bars = item(u"barChart"_s, item(u"chart_allure"_s));
    ASSERT_TRUE(bars);
    // The same function is called with the item's own size and font, so the expected places follow
    // the layout instead of fixed numbers. Each inner list is a route and each column a label. The
    // values must repeat those of the fixture.
    const PLBarChartItem::Geometry g = PLBarChartItem::geometry(
        bars->size(), bars->property("font").value<QFont>(), 3, {{40, 60, 10}, {40, 60, 0}}, 100);
    // Two routes by three labels. Bars are stored route by route, so route r and label l sit at
    // index r * 3 + l: index 4 is ECMWF's second label and index 5 its third.
    ASSERT_EQ(g.bars.size(), 6u);
    const QPointF origin = bars->mapToScene(QPointF(0, 0));
    // Takes a point in the chart's coordinates, shifts it by the chart's place in the scene and
    // scales it to a device pixel of the grabbed image.
    auto pixel = [&](QPointF p) { return image.pixelColor(int((origin.x() + p.x()) * dpr), int((origin.y() + p.y()) * dpr)); };
    auto near = [](QColor a, QColor b) {
        return std::abs(a.red() - b.red()) < 30 && std::abs(a.green() - b.green()) < 30 && std::abs(a.blue() - b.blue()) < 30;
    };
    EXPECT_TRUE(near(pixel(g.bars[1].rect.center()), first)) << "GFS, beam reach";
    EXPECT_TRUE(near(pixel(g.bars[4].rect.center()), second)) << "ECMWF, beam reach";
    const QRectF zero = g.bars[5].rect;
    // A value of zero still yields an entry, with no height, so the indices of the other bars do
    // not shift.
    EXPECT_EQ(zero.height(), 0) << "ECMWF never ran downwind";
    // Reads 4 points above the baseline, where a bar drawn with a minimum height would show.
    EXPECT_FALSE(near(pixel(QPointF(zero.center().x(), zero.bottom() - 4)), second));
}

TEST_P(RoutingComparisonViewTest, ANarrowSheetStacksTheCardsAndFermerCloses)
{
    ASSERT_TRUE(open(QSize(420, 3300)));
    // With the same margin 388 points remain, too few for two cards of 240, so the grid falls back
    // to a single column.
    EXPECT_EQ(item(u"summaryGrid"_s)->property("columns").toInt(), 1);
    const std::vector<QQuickItem *> cards = summaryCards();
    ASSERT_EQ(cards.size(), 2u);
    EXPECT_GT(cards[1]->y(), cards[0]->y());
    EXPECT_LE(cards[0]->width(), 420 - 32);
    m_scene.screenshot(u"routing-comparison"_s, u"narrow"_s);

    // The first child of the content item is the root of the scene. The signal is looked up by
    // name through the meta-object, as the spy has no C++ type of the view to point to.
    QSignalSpy closed(m_scene.window()->contentItem()->childItems().front(), SIGNAL(closeRequested()));
    m_scene.click(item(u"comparisonClose"_s));
    EXPECT_EQ(closed.count(), 1);

    // the sheet builds nothing while it is not shown
    comparison->setActive(false);
    // Changes reach the items through the event loop, so it must turn before the cards are
    // counted.
    TestAsync::spin();
    EXPECT_EQ(summaryCards().size(), 0u);
    EXPECT_TRUE(comparison->charts().isEmpty());
    // This toggle unticks the GFS route while the sheet is inactive. Reactivation must pick the
    // change up: one card remains, and the header turns to the singular.
    model->toggleComparison(u"current:gfs-r1"_s);
    comparison->setActive(true);
    TestAsync::spin();
    EXPECT_EQ(summaryCards().size(), 1u);
    EXPECT_TRUE(m_scene.text(u"comparisonHeader"_s).startsWith(u"1 routage · "_s));
}

INSTANTIATE_TEST_SUITE_P(Themes, RoutingComparisonViewTest, TestQuick::kThemes, TestQuick::themeName);

// One row of the geometry table. `values` holds one list per route, with one percentage per label.
struct BarGeometryCase
{
    const char *name;
    // GoogleTest finds this by argument lookup and prints the row's name in a failure instead of
    // its raw bytes.
    friend void PrintTo(const BarGeometryCase &c, std::ostream *os) { *os << c.name; }
    QSizeF size;
    int labels;
    std::vector<std::vector<double>> values;
    /** The expected height of each bar as a fraction of the plot's, series by series. */
    std::vector<double> heights;
};

class RtGroupedBarGeometryTest : public ::testing::TestWithParam<BarGeometryCase>
{
};

// Runs with a domain of 100, so a value of 40 should fill 0.4 of the plot's height.
TEST_P(RtGroupedBarGeometryTest, PlacesTheBarsOfALabelSideBySide)
{
    const BarGeometryCase &c = GetParam();
    QFont font;
    // A fixed pixel size keeps the room taken by the labels independent of the default font.
    font.setPixelSize(11);
    const PLBarChartItem::Geometry g = PLBarChartItem::geometry(c.size, font, c.labels, c.values, 100);
    // The sizes must agree before the loop, which uses one index for both lists. In the rows
    // without bars both are empty and the loop does not run.
    ASSERT_EQ(g.bars.size(), c.heights.size());
    for (size_t i = 0; i < g.bars.size(); ++i) {
        const PLBarChartItem::Bar &b = g.bars[i];
        EXPECT_NEAR(b.rect.height(), c.heights[i] * g.plot.height(), 1e-9) << i;
        // Bars grow up from the floor of the plot, even those of zero height.
        EXPECT_DOUBLE_EQ(b.rect.bottom(), g.plot.bottom()) << i;
        // `label` selects the band, so bars of different routes under one label share the same
        // limits.
        const QRectF &band = g.groups[size_t(b.label)];
        EXPECT_GE(b.rect.left(), band.left()) << i;
        EXPECT_LE(b.rect.right(), band.right()) << i;
    }
    // within a label, series go left to right
    for (size_t i = 0; i + size_t(c.labels) < g.bars.size(); ++i)
        EXPECT_LT(g.bars[i].rect.left(), g.bars[i + size_t(c.labels)].rect.left());
}

// Stands for a percentage that could not be computed.
constexpr double kBarNaN = std::numeric_limits<double>::quiet_NaN();

// In the second row 150 is cut to the full height, and both -5 and the NaN become 0. In the third,
// one value for two labels gives 0.5 and a zero. The last has values but an area of 20 by 20, too
// small for a plot, so no bars come back.
INSTANTIATE_TEST_SUITE_P(
    Cases, RtGroupedBarGeometryTest,
    ::testing::Values(BarGeometryCase{"twoRoutesThreeLabels", {600, 230}, 3, {{40, 60, 0}, {10, 0, 90}}, {0.4, 0.6, 0, 0.1, 0, 0.9}},
                      BarGeometryCase{"outOfDomainAndNotANumber", {600, 230}, 2, {{150, -5}, {kBarNaN, 100}}, {1, 0, 0, 1}},
                      BarGeometryCase{"aShortRowCountsAsZero", {600, 230}, 2, {{50}}, {0.5, 0}},
                      BarGeometryCase{"noRoutes", {600, 230}, 3, {}, {}},
                      BarGeometryCase{"tooSmall", {20, 20}, 3, {{50, 50, 50}}, {}}),
    [](const auto &info) { return std::string(info.param.name); });

// Six bands across 360 points are at most 60 points each. Fifty bars in a band then get no more
// than 1.2 points apiece, where a fixed gap or minimum width would push the last ones out.
TEST(RtGroupedBarGeometryTest, FiftyRoutesStillFitTheirBands)
{
    std::vector<std::vector<double>> values(50, std::vector<double>(6, 50));
    const PLBarChartItem::Geometry g = PLBarChartItem::geometry({360, 230}, QFont(), 6, values, 100);
    ASSERT_EQ(g.bars.size(), 300u);
    for (const PLBarChartItem::Bar &b : g.bars)
        EXPECT_LE(b.rect.right(), g.groups[size_t(b.label)].right() + 1e-9);
}

// `y0` to `y1` is the value range and `x0` to `x1` the horizontal one. Each mark pairs a position
// in that horizontal range with its text.
struct AxisLabelsCase
{
    const char *name;
    friend void PrintTo(const AxisLabelsCase &c, std::ostream *os) { *os << c.name; }
    QSizeF size;
    int pixels;
    double y0, y1;
    std::vector<std::pair<double, QString>> marks;
    double x0, x1;
};

class RtEvolutionAxisLabelsTest : public ::testing::TestWithParam<AxisLabelsCase>
{
};

// The layout is checked on rectangles alone, with nothing painted; the test after it ties the
// painting to these rectangles.
TEST_P(RtEvolutionAxisLabelsTest, NoValueLabelTouchesAnXLabelAndAllStayInTheItem)
{
    const AxisLabelsCase &c = GetParam();
    QFont font;
    font.setPixelSize(c.pixels);
    const RtEvolutionChartItem::AxisLabels labels =
        RtEvolutionChartItem::axisLabels(c.size, font, c.y0, c.y1, c.marks, c.x0, c.x1);
    // An empty list would let the loops below pass without checking anything.
    ASSERT_FALSE(labels.values.empty());
    // No mark may be dropped to make room: each one given must come back with a label.
    ASSERT_EQ(labels.marks.size(), c.marks.size());
    const QRectF item(QPointF(0, 0), c.size);
    for (const RtEvolutionChartItem::AxisLabel &value : labels.values) {
        // The top value label is centred on or near the plot's upper edge in many charts, so the
        // top is the side checked here.
        EXPECT_GE(value.rect.top(), 0) << value.text.toStdString();
        for (const RtEvolutionChartItem::AxisLabel &mark : labels.marks)
            EXPECT_FALSE(value.rect.adjusted(-1, -1, 1, 1).intersects(mark.rect))
                << value.text.toStdString() << " on " << mark.text.toStdString();
    }
    for (const RtEvolutionChartItem::AxisLabel &mark : labels.marks)
        EXPECT_TRUE(item.contains(mark.rect)) << mark.text.toStdString();
}

TEST(RtEvolutionAxisLabelsTest, TheTextsArePaintedInTheirBoxes)
{
    // only the texts drawn: no grid, no lines; every inked pixel lies in a label's box
    RtEvolutionChartItem chart;
    // The item needs no window: its size is set by hand and `paint` is called directly.
    chart.setSize({600, 200});
    QFont font;
    font.setPixelSize(12);
    chart.setProperty("font", font);
    // This range has a fractional floor, the same as in the first row of the table below.
    chart.setProperty("yMin", 5.5);
    chart.setProperty("yMax", 7.5);
    chart.setProperty("tMin", 0);
    chart.setProperty("tMax", 100);
    const std::vector<std::pair<double, QString>> marks{{0, u"0%"_s}, {50, u"50%"_s}, {100, u"100%"_s}};
    QVariantList xMarks;
    for (const auto &[value, label] : marks)
        xMarks.push_back(QVariantMap{{u"value"_s, value}, {u"label"_s, label}});
    chart.setProperty("xMarks", xMarks);
    chart.setProperty("axisColor", QColor(Qt::transparent));
    chart.setProperty("textColor", QColor(Qt::black));
    QImage image(600, 200, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // The inner scope ends the painter before the image is read.
        QPainter painter(&image);
        chart.paint(&painter);
    }
    // The arguments must repeat the properties set above, otherwise the boxes would belong to
    // another layout than the one painted.
    const RtEvolutionChartItem::AxisLabels labels =
        RtEvolutionChartItem::axisLabels(chart.size(), font, 5.5, 7.5, marks, 0, 100);
    std::vector<QRectF> boxes;
    // Each box grows by one point on every side, to take in glyph edges softened by antialiasing.
    for (const auto *list : {&labels.values, &labels.marks})
        for (const RtEvolutionChartItem::AxisLabel &label : *list)
            boxes.push_back(label.rect.adjusted(-1, -1, 1, 1));
    int inked = 0;
    int astray = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            // Pixels less than a quarter opaque, an alpha under 64 of 255, are ignored as faint
            // edges.
            if (qAlpha(image.pixel(x, y)) < 64)
                continue;
            ++inked;
            // Testing the pixel's centre avoids counting one that merely shares a border with a
            // box.
            const QPointF centre(x + 0.5, y + 0.5);
            if (std::none_of(boxes.begin(), boxes.end(), [&](const QRectF &box) { return box.contains(centre); }))
                ++astray;
        }
    // Without this check a blank image would pass, as it has no stray pixels either.
    EXPECT_GT(inked, 50);
    EXPECT_EQ(astray, 0);
}

// Epoch milliseconds near 1.78e12 are far below 2^53, so the conversions to double in the playback
// row lose nothing.
const qint64 kAxisMorning = *RtISO8601::epochMs(u"2026-05-01T08:00:00.000Z"_s);

// The rows vary what moves labels together: a fractional floor, a floor at zero, a range of two
// hours with marks at its start and middle, and large text in a narrow item with negative values.
INSTANTIATE_TEST_SUITE_P(
    Cases, RtEvolutionAxisLabelsTest,
    ::testing::Values(
        AxisLabelsCase{"percentUnderAFractionalFloor", {600, 200}, 12, 5.5, 7.5, {{0, u"0%"_s}, {50, u"50%"_s}, {100, u"100%"_s}}, 0, 100},
        AxisLabelsCase{"distanceFromZero", {600, 240}, 12, 0, 40, {{0, u"0 h"_s}, {6, u"6 h"_s}, {12, u"12 h"_s}}, 0, 12},
        AxisLabelsCase{"playbackTimes", {700, 148}, 12, 0, 12.5,
                       {{double(kAxisMorning), u"08:00"_s}, {double(kAxisMorning + 3600000), u"09:00"_s}},
                       double(kAxisMorning), double(kAxisMorning + 7200000)},
        AxisLabelsCase{"narrowAndLargeText", {300, 148}, 16, -4, 4, {{0, u"0%"_s}, {100, u"100%"_s}}, 0, 100}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace rtcomparison_view_test
