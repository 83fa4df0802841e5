// The dial's ring, markers and rose as painted, checked by sampling pixels of a 400 × 400
// image where a dial unit is a pixel.

#include "Dashboard/DialDrawing.h"

#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

namespace {

// Built on first use and then shared, so the reference stays valid for the rest of the run. A test
// that needs other colours has to change a copy.
const DialPalette &lightDial()
{
    static const DialPalette palette =
        DialPalette::resolve(ThemeStore::ColorScheme::Light, PLPalette::resolve(PLTheme::Light), PLThemePreference::Light);
    return palette;
}

QImage paintDial(const std::function<void(QPainter &)> &draw, QSize size = {400, 400})
{
    QImage image(size, QImage::Format_ARGB32);
    // Starting from full transparency lets the tests read an alpha of 0 as "nothing was painted
    // here".
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // Puts the origin at the dial's centre, so the draw callbacks work in dial units whatever the
    // image size.
    painter.setTransform(DialDrawing::transform(size.width(), size.height()));
    draw(painter);
    painter.end();
    return image;
}

/** The pixel at dial angle `angle` and `radius` of a 400 × 400 dial. */
QColor dialPixel(const QImage &image, double angle, double radius)
{
    // Moves the point from the dial's centre to the image's, so it holds for the default size
    // only. Angle 0 is at the top and negative angles are on the left: -90 at radius 150 lands
    // near (50, 200).
    const QPointF p = DialDrawing::polar(angle, radius) + QPointF(200, 200);
    return image.pixelColor(int(std::floor(p.x())), int(std::floor(p.y())));
}

enum class Hue { red, green, neutral, none };

Hue hueOf(const QColor &c)
{
    // Must come first: a fully transparent pixel has equal red and green and would otherwise pass
    // for neutral.
    if (c.alpha() == 0)
        return Hue::none;
    // The gap of 80 keeps greys and faintly tinted blends neutral; one channel has to dominate
    // clearly to count as a side colour.
    if (c.red() - c.green() > 80)
        return Hue::red;
    if (c.green() - c.red() > 80)
        return Hue::green;
    return Hue::neutral;
}

struct RingPixelCase
{
    std::string name;
    bool sides;
    double angle;
    Hue hue;
    friend void PrintTo(const RingPixelCase &c, std::ostream *os) { *os << c.name; }
};

class DialRingPaintTest : public ::testing::TestWithParam<RingPixelCase> {};

TEST_P(DialRingPaintTest, ColoursTheRingBySide)
{
    const auto &c = GetParam();
    // No course is given, so no rose is drawn that could cover the sampled ring pixels.
    const QImage image = paintDial([&c](QPainter &p) { DialDrawing::drawRing(p, std::nullopt, lightDial(), c.sides); });
    // Two degrees at radius 150 is about 5 pixels, so the rows at 2 and -2 hold the gap at the bow
    // to a few pixels on each side.
    EXPECT_EQ(hueOf(dialPixel(image, c.angle, 150)), c.hue);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, DialRingPaintTest, ::testing::Values(
    RingPixelCase{"GapAtTheBow", true, 0, Hue::neutral},
    RingPixelCase{"GapAtTheStern", true, 180, Hue::neutral},
    RingPixelCase{"LastPortArcNearTheBow", true, -2, Hue::red},
    RingPixelCase{"FirstStarboardArc", true, 2, Hue::green},
    RingPixelCase{"LastStarboardArcNearTheStern", true, 178, Hue::green},
    RingPixelCase{"FirstPortArcNearTheStern", true, -178, Hue::red},
    RingPixelCase{"PortBeam", true, -90.5, Hue::red},
    RingPixelCase{"PlainRingHasNoSides", false, 90.5, Hue::neutral}),
    [](const auto &info) { return info.param.name; });
// clang-format on

TEST(DialPaintTest, MarkerSitsOnItsSide)
{
    const QImage image = paintDial([](QPainter &p) { DialDrawing::marker(p, -42, lightDial().port, false); });
    // The marker is alone on a transparent image. Its own side must be red and the mirrored
    // position empty, which catches a flipped sign.
    EXPECT_EQ(hueOf(dialPixel(image, -42, 150)), Hue::red);
    EXPECT_EQ(hueOf(dialPixel(image, 42, 150)), Hue::none);
    // Angles that are not finite must leave the image untouched, hence the comparison with a
    // picture on which nothing was drawn.
    const QImage none = paintDial([](QPainter &p) {
        DialDrawing::marker(p, std::numeric_limits<double>::quiet_NaN(), lightDial().port, false);
        DialDrawing::dot(p, std::numeric_limits<double>::infinity(), lightDial().waypoint);
    });
    EXPECT_EQ(none, paintDial([](QPainter &) {}));
}

/** Whether every fully inked pixel of `glyph` is dark in `image`. */
bool glyphShows(const QImage &image, const QImage &glyph)
{
    int inked = 0;
    for (int y = 0; y < glyph.height(); ++y) {
        for (int x = 0; x < glyph.width(); ++x) {
            // Partly covered pixels at the glyph's edges blend with what lies beneath, so only
            // solid ones are compared.
            if (glyph.pixelColor(x, y).alpha() < 255)
                continue;
            ++inked;
            if (image.pixelColor(x, y).lightness() > 100)
                return false;
        }
    }
    // A glyph without a single solid pixel would pass the loop unchecked; requiring some ink makes
    // it fail instead.
    return inked > 0;
}

TEST(DialPaintTest, CourseNinetyPutsNorthOnTheLeft)
{
    const QImage ring = paintDial([](QPainter &p) { DialDrawing::drawRing(p, 90.0, lightDial(), true); });
    // Draws one letter alone with the rose's radius, size, weight and centring. These have to
    // match what drawRing uses, because glyphShows compares the same pixel positions; a change to
    // the rose's lettering needs the same change here.
    const auto glyphAt = [](const char *letter, double angle) {
        return paintDial([letter, angle](QPainter &p) {
            DialDrawing::text(p, QString::fromLatin1(letter), DialDrawing::polar(angle, 124), 19, QFont::Medium,
                              Qt::black, {0.5, 0.5});
        });
    };
    // A letter sits at its own direction minus the course: north at 0 - 90 = -90, on the left, and
    // east at 90 - 90 = 0, at the top.
    EXPECT_TRUE(glyphShows(ring, glyphAt("N", -90)));
    EXPECT_TRUE(glyphShows(ring, glyphAt("E", 0)));
    // Shows that the glyph check can fail: at this course the top holds another letter.
    EXPECT_FALSE(glyphShows(ring, glyphAt("N", 0)));
    const QImage northUp = paintDial([](QPainter &p) { DialDrawing::drawRing(p, 0.0, lightDial(), true); });
    EXPECT_TRUE(glyphShows(northUp, glyphAt("N", 0)));
}

TEST(DialPaintTest, NoCourseDrawsNoRose)
{
    const auto ringOnly = [](std::optional<double> course) {
        return paintDial([course](QPainter &p) { DialDrawing::drawRing(p, course, lightDial(), true); });
    };
    EXPECT_EQ(ringOnly(std::nullopt), ringOnly(std::numeric_limits<double>::quiet_NaN()));
    // Zero is a real course, due north, and must not be treated as missing.
    EXPECT_NE(ringOnly(std::nullopt), ringOnly(0.0));
}

TEST(DialPaintTest, AWideViewDrawsTheDialAtItsHeightCentred)
{
    const QImage image = paintDial([](QPainter &p) { DialDrawing::drawRing(p, std::nullopt, lightDial(), true); },
                                   {800, 400});
    // The face spans 228 … 572 across and leaves the sides of the view empty.
    EXPECT_GT(image.pixelColor(400, 200).alpha(), 0);
    // The face has radius 172 around x = 400. The probes lie 8 pixels either side of its edges,
    // clear of smoothing. Scaling by the width instead would stretch it to 56 … 744 and paint this
    // pixel.
    EXPECT_EQ(image.pixelColor(220, 200).alpha(), 0);
    EXPECT_EQ(image.pixelColor(580, 200).alpha(), 0);
    EXPECT_GT(image.pixelColor(236, 200).alpha(), 0);
}

} // namespace

namespace {

TEST(DialFaceTest, IsSharpOnAHighDensityScreen)
{
    // The face drawn straight into a device of two pixels per unit, against the dial's own.
    const auto faceOnly = [](bool direct) {
        QImage image(800, 800, QImage::Format_ARGB32_Premultiplied);
        // Two pixels per unit: the 800-pixel image measures 400 units, which is why the transform
        // is given 400.
        image.setDevicePixelRatio(2);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setTransform(DialDrawing::transform(400, 400));
        DialPalette palette = lightDial();
        // With the rest transparent, the face alone contributes alpha, so the comparison below
        // measures nothing else. The palette is a copy, so the shared one keeps its colours.
        palette.ring = palette.port = palette.starboard = palette.muted = palette.accent = Qt::transparent;
        if (direct) {
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            QColor face = palette.face;
            // The opacity and the radius of 172 repeat the face that drawRing paints, so a change
            // there has to be made here as well.
            face.setAlphaF(0.65f);
            painter.setBrush(face);
            painter.drawEllipse(QRectF(-172, -172, 344, 344));
        } else {
            DialDrawing::drawRing(painter, std::nullopt, palette, false);
        }
        painter.end();
        return image;
    };
    const QImage direct = faceOnly(true);
    const QImage dial = faceOnly(false);
    // Largest difference in alpha over all pixels. A face rendered at one pixel per unit and then
    // enlarged would differ strongly along its rim, while 8 of 255 leaves room for small smoothing
    // differences.
    int worst = 0;
    for (int y = 0; y < direct.height(); ++y)
        for (int x = 0; x < direct.width(); ++x)
            worst = std::max(worst, std::abs(qAlpha(direct.pixel(x, y)) - qAlpha(dial.pixel(x, y))));
    EXPECT_LE(worst, 8);
}

} // namespace
