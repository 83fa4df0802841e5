// The wind and compass dials painted from their readings, and where their taps land.

#include "Dashboard/DialPainting.h"

#include "Dashboard/DialDrawing.h"

#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

namespace {

// Width of the empty border in which paint that leaves the view shows up.
constexpr int kDialViewMargin = 10;

const DialPalette &paintingPalette()
{
    static const DialPalette palette = DialPalette::resolve(
        ThemeStore::ColorScheme::Dark, PLPalette::resolve(PLTheme::Dark), PLThemePreference::System);
    return palette;
}

/** The view painted into an image with a transparent margin around it. */
QImage paintView(QSize size, const std::function<void(QPainter &)> &draw)
{
    QImage image(size.width() + 2 * kDialViewMargin, size.height() + 2 * kDialViewMargin, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // The painting code has to build on this translation. If it replaced the painter's transform,
    // the view would shift up and left into the margin.
    painter.translate(kDialViewMargin, kDialViewMargin);
    draw(painter);
    painter.end();
    return image;
}

QColor viewPixel(const QImage &image, double angle, double radius)
{
    // The view's centre at (200, 200) plus the margin, so this holds for 400 × 400 views only.
    const QPointF p = DialDrawing::polar(angle, radius) + QPointF(200 + kDialViewMargin, 200 + kDialViewMargin);
    return image.pixelColor(int(std::floor(p.x())), int(std::floor(p.y())));
}

// Looks at the border alone and says nothing about the view's own pixels. One pixel with any alpha
// is enough to fail.
bool viewMarginClear(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((x < kDialViewMargin || y < kDialViewMargin || x >= image.width() - kDialViewMargin ||
                 y >= image.height() - kDialViewMargin) &&
                image.pixelColor(x, y).alpha() != 0)
                return false;
    return true;
}

DashboardInstrument paintedWindItem()
{
    DashboardInstrument item;
    item.type = InstrumentType::wind;
    return item;
}

// With a heading of 0 the true wind angle is simply the signed direction: 317.6 gives -42.4.
KpiSample paintedWindSample(double twd)
{
    KpiSample s;
    s.heading = 0;
    s.twd = twd;
    s.tws = 14.2;
    return s;
}

TEST(DialPaintingTest, WindMarkerSitsAtItsAngle)
{
    const auto windAt = [](std::optional<KpiSample> sample) {
        const auto readings = DialReadings::wind(paintedWindItem(), sample, {}, std::nullopt);
        return paintView({400, 400}, [&readings](QPainter &p) {
            DialPainting::paintWind(p, {400, 400}, readings, paintingPalette());
        });
    };
    const QImage port = windAt(paintedWindSample(317.6)); // TWA −42.4
    const QImage noSample = windAt(std::nullopt);
    // Comparing with the picture without a sample avoids naming a colour, since the marker lies
    // over the ring and face. The mirrored pixel must be identical in both, so a marker on the
    // wrong side fails.
    EXPECT_NE(viewPixel(port, -42.4, 145), viewPixel(noSample, -42.4, 145));
    EXPECT_EQ(viewPixel(port, 42.4, 145), viewPixel(noSample, 42.4, 145));
    EXPECT_TRUE(viewMarginClear(port));
}

TEST(DialPaintingTest, CompassWindMarkerFollowsTheCourse)
{
    KpiSample sample;
    sample.cog = 180;
    sample.twd = 200;
    DashboardInstrument item;
    item.type = InstrumentType::compass;
    const auto with = DialReadings::compass(item, sample, std::nullopt);
    // A copy that differs in the marker alone, so a changed pixel can come from nothing else. The
    // marker belongs at 200 - 180 = 20.
    auto without = with;
    without.windMarkerAngle.reset();
    const auto paintOf = [](const DialReadings::CompassReadings &r) {
        return paintView({400, 400}, [&r](QPainter &p) { DialPainting::paintCompass(p, {400, 400}, r, paintingPalette()); });
    };
    const QImage a = paintOf(with);
    const QImage b = paintOf(without);
    EXPECT_NE(viewPixel(a, 20, 145), viewPixel(b, 20, 145));
    EXPECT_EQ(viewPixel(a, -20, 145), viewPixel(b, -20, 145));
}

/** How many pixels of `image` are exactly `colour`. */
int colourCount(const QImage &image, const QColor &colour)
{
    // Counts exact matches, so smoothed edges blended with the background are left out; a count of
    // 0 means that the pure colour appears nowhere.
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixelColor(x, y) == colour;
    return count;
}

// Old readings: neither dial keeps a colour of its figures or markers, and both write the age
// in the colour of the gusts.
TEST(DialPaintingTest, OldReadingsPaintMutedWithTheirAge)
{
    const DialPalette &palette = paintingPalette();
    // Left mutable, like the compass readings, because the age is set on them later.
    auto wind = DialReadings::wind(paintedWindItem(), paintedWindSample(317.6), {}, std::nullopt);
    DashboardInstrument compassItem;
    compassItem.type = InstrumentType::compass;
    KpiSample compassSample = paintedWindSample(317.6);
    compassSample.cog = 0;
    auto compass = DialReadings::compass(compassItem, compassSample, std::nullopt);
    // Captures by reference, so the second call paints the same readings with the age that was set
    // in between.
    const auto paintBoth = [&] {
        return std::pair{paintView({400, 400}, [&](QPainter &p) { DialPainting::paintWind(p, {400, 400}, wind, palette); }),
                         paintView({400, 400},
                                   [&](QPainter &p) { DialPainting::paintCompass(p, {400, 400}, compass, palette); })};
    };
    const auto [freshWind, freshCompass] = paintBoth();
    EXPECT_GT(colourCount(freshWind, palette.port), 0);
    EXPECT_GT(colourCount(freshWind, palette.text), 0);
    EXPECT_GT(colourCount(freshCompass, palette.starboard), 0);
    // The fresh compass has no pixel in the gust colour, so those found on the old one must come
    // from the age.
    EXPECT_EQ(colourCount(freshCompass, palette.gust), 0);

    // The text alone makes the readings old. Figures and angles stay the same, so the lost colours
    // are due to the age and not to missing values.
    wind.age = QStringLiteral("il y a 2 min");
    compass.age = wind.age;
    const auto [oldWind, oldCompass] = paintBoth();
    for (const QImage *image : {&oldWind, &oldCompass}) {
        for (const QColor &colour : {palette.port, palette.starboard, palette.text, palette.accent})
            EXPECT_EQ(colourCount(*image, colour), 0) << qPrintable(colour.name());
        EXPECT_GT(colourCount(*image, palette.gust), 0) << "the age";
        EXPECT_GT(colourCount(*image, palette.muted), colourCount(freshWind, palette.muted));
    }
}

struct DialViewSizeCase
{
    std::string name;
    QSize size;
    friend void PrintTo(const DialViewSizeCase &c, std::ostream *os) { *os << c.name; }
};

class DialPaintingSizeTest : public ::testing::TestWithParam<DialViewSizeCase> {};

TEST_P(DialPaintingSizeTest, PaintsNothingOutsideTheView)
{
    const QSize size = GetParam().size;
    KpiSample sample = paintedWindSample(317.6);
    // Gives the compass a course, without which it would place no markers. The wind marker then
    // sits at 307.6, which is -52.4, and the waypoint at 80.
    sample.cog = 10;
    const auto wind = DialReadings::wind(paintedWindItem(), sample, {}, 90.0);
    DashboardInstrument compassItem;
    compassItem.type = InstrumentType::compass;
    const auto compass = DialReadings::compass(compassItem, sample, 90.0);
    // Both dials go into one image, so a single look at the margin covers the two. The empty view
    // leaves a 20 × 20 image that is all margin, where nothing may be painted; the 10000 × 20 view
    // tries figures on a dial just 20 pixels high.
    const QImage image = paintView(size, [&](QPainter &p) {
        DialPainting::paintWind(p, size, wind, paintingPalette());
        DialPainting::paintCompass(p, size, compass, paintingPalette());
    });
    EXPECT_TRUE(viewMarginClear(image));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, DialPaintingSizeTest, ::testing::Values(
    DialViewSizeCase{"Empty", {0, 0}},
    DialViewSizeCase{"Tiny", {3, 3}},
    DialViewSizeCase{"VeryWide", {10000, 20}},
    DialViewSizeCase{"Tall", {120, 500}}),
    [](const auto &info) { return info.param.name; });
// clang-format on

struct WindTapCase
{
    std::string name;
    QSizeF view;
    QPointF point;
    bool windSwitch;
    bool speedSwitch;
    friend void PrintTo(const WindTapCase &c, std::ostream *os) { *os << c.name; }
};

class DialWindTapTest : public ::testing::TestWithParam<WindTapCase> {};

TEST_P(DialWindTapTest, FindsTheArea)
{
    const auto &c = GetParam();
    // The points at 309 and 311 are 109 and 111 from the centre, which pins the circle's radius
    // between the two.
    EXPECT_EQ(DialPainting::hitsWindSwitch(c.view, c.point), c.windSwitch);
    // The area follows the dial's centred square, not the view's corner: in an 800 × 400 view the
    // square starts at x = 200, so a tap at 210 hits and one at 190 misses. An empty view has no
    // area, not even at its own origin.
    EXPECT_EQ(DialPainting::boatSpeedSwitch(c.view).contains(c.point), c.speedSwitch);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, DialWindTapTest, ::testing::Values(
    WindTapCase{"Centre", {400, 400}, {200, 200}, true, false},
    WindTapCase{"InsideTheCircleEdge", {400, 400}, {309, 200}, true, false},
    WindTapCase{"OutsideTheCircleEdge", {400, 400}, {311, 200}, false, false},
    WindTapCase{"TopLeftReading", {400, 400}, {10, 10}, false, true},
    WindTapCase{"BelowTheTopLeftReading", {400, 400}, {10, 80}, false, false},
    WindTapCase{"TopRightReading", {400, 400}, {390, 10}, false, false},
    WindTapCase{"TopLeftReadingOfAWideView", {800, 400}, {210, 10}, false, true},
    WindTapCase{"LeftMarginOfAWideView", {800, 400}, {190, 10}, false, false},
    WindTapCase{"EmptyView", {0, 0}, {0, 0}, false, false}),
    [](const auto &info) { return info.param.name; });
// clang-format on

} // namespace
