// The polar tab's half polar plot: its frame and rings against hand-computed figures, the
// angle a tap picks, the layers sampled in a painted image, and polars that break its shape.
#include "Performance/PerfPolarPlot.h"

#include "Design/Theme.h"
#include "Performance/PerfFmt.h"
#include "Performance/PerfMath.h"

#include <gtest/gtest.h>

#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

PerfPolar plotPolar(double top)
{
    PerfPolar polar;
    polar.tws = {6, 10, 14};
    polar.twa = {0, 45, 90, 135, 180};
    polar.speeds = {{0, top * 0.5, top * 0.6, top * 0.55, top * 0.4},
                    {0, top * 0.7, top * 0.8, top * 0.75, top * 0.6},
                    {0, top * 0.9, top, top * 0.95, top * 0.8}};
    return polar;
}

QImage painted(const PerfPolarPlotInput &input, QSize size = {600, 380})
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    QPainter painter(&image);
    PerfPolarPlot::paintPlot(painter, QSizeF(size), input);
    painter.end();
    return image;
}

/** Whether some pixel within `reach` of `at` is close to `colour`. */
bool colourNear(const QImage &image, QPointF at, const QColor &colour, int reach = 2)
{
    for (int dy = -reach; dy <= reach; ++dy) {
        for (int dx = -reach; dx <= reach; ++dx) {
            const QPoint p(int(std::lround(at.x())) + dx, int(std::lround(at.y())) + dy);
            if (!image.rect().contains(p))
                continue;
            const QColor c = image.pixelColor(p);
            if (std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green()) + std::abs(c.blue() - colour.blue()) < 60)
                return true;
        }
    }
    return false;
}

} // namespace

TEST(PerfPolarGeometryTest, FrameAndRingsFollowTheLargestSpeed)
{
    struct Row
    {
        double top;
        double outer;
        std::vector<int> rings;
    };
    for (const Row &row : {Row{1.5, 2.16, {2}}, Row{10, 10.8, {2, 4, 6, 8, 10}}, Row{12.5, 13.5, {2, 4, 6, 8, 10, 12}}}) {
        const PerfPolarGeometry::Frame f = PerfPolarGeometry::frame({600, 380}, plotPolar(row.top), {});
        EXPECT_NEAR(f.outerSpeed, row.outer, 1e-9) << row.top;
        EXPECT_EQ(PerfPolarGeometry::rings(f.outerSpeed), row.rings) << row.top;
    }
    // 600 × 380: radius 190 − 22, the half plot with its labels (30 + 168 + 32 = 230) centred
    const PerfPolarGeometry::Frame wide = PerfPolarGeometry::frame({600, 380}, plotPolar(10), {});
    EXPECT_EQ(wide.centre, QPointF(215, 190));
    EXPECT_EQ(wide.radius, 168);
    // 150 wide: the width holds the radius to 150 − 64, the drawing to 148 of it
    const PerfPolarGeometry::Frame narrow = PerfPolarGeometry::frame({150, 380}, plotPolar(10), {});
    EXPECT_EQ(narrow.radius, 86);
    EXPECT_EQ(narrow.centre, QPointF(31, 190));
    EXPECT_EQ(PerfPolarGeometry::frame({40, 30}, plotPolar(10), {}).radius, 0) << "no room: no plot";
    EXPECT_NEAR(PerfPolarGeometry::frame({600, 380}, PerfPolar{}, {}).outerSpeed, 2.16, 1e-9);
    // a reading faster than the polar widens the frame
    const std::vector<PolarPlotObservation> fast{{100, 20, 12, u"used"_s, false}};
    EXPECT_NEAR(PerfPolarGeometry::frame({600, 380}, plotPolar(10), fast).outerSpeed, 21.6, 1e-9);
    // 0° straight up, 90° to the right
    const QPointF up = wide.point(0, 10.8);
    EXPECT_NEAR(up.x(), 215, 1e-9);
    EXPECT_NEAR(up.y(), 22, 1e-9);
    const QPointF right = wide.point(90, 10.8);
    EXPECT_NEAR(right.x(), 383, 1e-9);
    EXPECT_NEAR(right.y(), 190, 1e-9);
    // the labels of 0° and 180°, 16 high, and of 90°, 40 wide, lie whole inside the view
    for (const auto &[f, width] : {std::pair(wide, 600.0), std::pair(narrow, 150.0)}) {
        EXPECT_GE(f.label(0).y() - 8, 0);
        EXPECT_LE(f.label(180).y() + 8, 380);
        EXPECT_LE(f.label(90).x() + 20, width);
        EXPECT_GE(f.centre.x() - 28, 0) << "the rings' speeds left of the centre";
    }
}

TEST(PerfPolarGeometryTest, ATapPicksTheNearestGridAngleTheLowerOnATie)
{
    const PerfPolarGeometry::Frame f = PerfPolarGeometry::frame({600, 380}, plotPolar(10), {});
    const std::vector<double> twa{30, 60, 90, 120, 150};
    struct Row
    {
        const char *name;
        QPointF at;
        int index;
    };
    const Row rows[] = {
        {"straight up: nearest 0°", {215, 50}, 0},
        {"straight right: 90°", {350, 190}, 2},
        {"nearer 60° than 90°", f.point(74, 5), 1},
        {"down: 180° nearest 150°", {215, 300}, 4},
        {"left of the centre: the smallest angle", {120, 190}, 0},
    };
    for (const Row &row : rows)
        EXPECT_EQ(PerfPolarGeometry::pick(f, twa, row.at), row.index) << row.name;
    EXPECT_EQ(PerfPolarGeometry::pick(f, {-10, 10}, {215, 50}), 0) << "straight up, halfway: the lower index";
    EXPECT_EQ(PerfPolarGeometry::pick(f, {}, {200, 190}), std::nullopt);
    EXPECT_EQ(PerfPolarGeometry::nearest({10, 12}, 11), 0) << "a wind halfway belongs to the lower one";
}

TEST(PerfPolarPlotTest, DrawsTheCurrentCurveAndAPortReadingAtItsAbsoluteAngle)
{
    PerfPolarPlotInput input;
    input.polar = plotPolar(10);
    input.reference = input.polar;
    input.wi = 2;
    input.ai = 2;
    input.observations = {{-120, 6, 14, u"suspect"_s, false}};
    const QImage image = painted(input);
    const PerfPolarGeometry::Frame f = PerfPolarGeometry::frame({600, 380}, input.polar, input.observations);
    const QColor current = PerfFmt::shown(PerfMath::windColors[2]);
    // the selected grid point at 90°, 10 kn: a disc of the wind's colour, right of the centre
    EXPECT_TRUE(colourNear(image, f.point(90, 10) + QPointF(0, 4), current));
    EXPECT_TRUE(colourNear(image, f.point(45, 9), current));
    // the port-tack reading is drawn at 120°, never left of the centre
    const QColor orange = PerfFmt::shown("#f97316");
    const QColor blended = QColor::fromRgbF(orange.redF() * 0.55, orange.greenF() * 0.55, orange.blueF() * 0.55);
    EXPECT_TRUE(colourNear(image, f.point(120, 6), blended, 1));
    EXPECT_FALSE(colourNear(image, f.point(-120, 6), blended, 1));
}

TEST(PerfPolarPlotTest, AReadingTakesTheColourOfItsNearestWindTheLowerOnATie)
{
    // Winds 6, 10 and 14 kn: 8 kn is halfway (6 kn's colour), 13 kn nearer 14, 2 kn below the
    // axis the first, 30 kn above it the last. Each reading alone on its own picture.
    struct Row
    {
        const char *name;
        double wind;
        int colour;
    };
    const Row rows[] = {{"halfway: the lower", 8, 0}, {"nearer the upper", 13, 2}, {"below the axis", 2, 0},
                        {"above the axis", 30, 2}, {"on a wind", 10, 1}};
    for (const Row &row : rows) {
        PerfPolarPlotInput input;
        input.polar = plotPolar(10);
        input.wi = 1;
        input.ai = 0;
        input.compare = false;
        input.observations = {{110, 4, row.wind, u"used"_s, false}};
        const QImage image = painted(input);
        const PerfPolarGeometry::Frame f = PerfPolarGeometry::frame({600, 380}, input.polar, input.observations);
        const QColor wind = PerfFmt::shown(PerfMath::windColors[row.colour]);
        const QColor blended = QColor::fromRgbF(wind.redF() * 0.55, wind.greenF() * 0.55, wind.blueF() * 0.55);
        EXPECT_TRUE(colourNear(image, f.point(110, 4), blended, 1)) << row.name;
    }
}

TEST(PerfPolarPlotTest, ABrokenPolarDrawsNoCurveAndAProposalOffTheGridNothing)
{
    PerfPolarPlotInput input;
    input.polar = plotPolar(10);
    input.polar.speeds[1].pop_back(); // a short row
    input.wi = 7;
    input.ai = -3;
    PolarProposal off;
    off.wi = 7;
    off.ai = 40;
    off.proposed = std::nan("");
    input.proposals = {off};
    const QImage broken = painted(input);
    EXPECT_FALSE(colourNear(broken, PerfPolarGeometry::frame({600, 380}, plotPolar(10), {}).point(90, 10),
                            PerfFmt::shown(PerfMath::windColors[2]), 3));
    input.polar = PerfPolar{};
    (void)painted(input, {10, 10}); // smaller than its margins
    (void)painted(input, {0, 0});
    SUCCEED();
}

TEST(PerfPolarPlotTest, ExtremeReadingsASmallGridAndProposalsEverywhereStayInside)
{
    PerfPolarPlotInput input;
    input.polar.tws = {6, 20};
    input.polar.twa = {40, 150};
    input.polar.speeds = {{4, 5}, {7, 8}};
    input.reference = input.polar;
    input.compare = true;
    input.wi = 1;
    input.ai = 1;
    input.observations = {{45, 0, 6, u"used"_s, false}, {-150, 80, 20, u"excluded"_s, false},
                          {90, std::nan(""), 6, u"used"_s, false}, {std::numeric_limits<double>::infinity(), 5, 6, u"used"_s, false}};
    for (int w = 0; w < 2; ++w) {
        for (int a = 0; a < 2; ++a) {
            PolarProposal p;
            p.wi = w;
            p.ai = a;
            p.proposed = 60;
            input.proposals.push_back(p);
        }
    }
    const PerfPolarGeometry::Frame f = PerfPolarGeometry::frame({600, 380}, input.polar, input.observations);
    EXPECT_NEAR(f.outerSpeed, 80 * 1.08, 1e-9) << "the 80 kn reading sets the outer ring";
    const QImage image = painted(input);
    // the 80 kn reading on port tack, drawn at 150° inside the outer radius, in grey
    const QPointF fast = f.point(150, 80);
    EXPECT_LE(std::hypot(fast.x() - f.centre.x(), fast.y() - f.centre.y()), f.radius);
    EXPECT_TRUE(image.rect().contains(fast.toPoint()));
    EXPECT_NE(image.pixelColor(fast.toPoint()), QColor(Qt::black));
}
