// The trace canvas painted into an image in the three themes and read back pixel by pixel:
// its fit, grid, marks and entry dots, the unavailable track, and canvases of odd sizes; the
// kept pictures of a track, drawn as the track itself is and only for what they showed.

#include "Logbook/LogbookTraceCanvas.h"
#include "Logbook/LogbookTracePictures.h"

#include "Design/Color.h"
#include "Design/Theme.h"
#include "Logbook/LogbookCatalog.h"

#include "Support/ThemedScene.h"

#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// Leaves the canvas resized to `size`, and returns what it painted over a transparent ground, so
// alpha 0 means untouched.
QImage paintTrace(LogbookTraceCanvas &canvas, QSize size)
{
    canvas.setSize(size);
    // A painter needs a device of a pixel at least, even for an empty canvas.
    QImage image(size.expandedTo({1, 1}), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    canvas.paint(&painter);
    painter.end();
    return image;
}

/** `canvas` at `size` painted into an image `scale` times as large, through a painter that scales. */
QImage paintTraceScaled(LogbookTraceCanvas &canvas, QSizeF size, double scale)
{
    canvas.setSize(size);
    // Rounded up so that the last partly covered row and column have pixels: 221.5 × 166.125 at
    // 1.5 is 332.25 × 249.1875, an image of 333 × 250.
    QImage image(QSize(int(std::ceil(size.width() * scale)), int(std::ceil(size.height() * scale))),
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // Direct drawing and kept pictures are compared pixel by pixel, so both start from the same
    // hints.
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    // The canvas goes on drawing in its own units; only the painter knows of the larger image.
    painter.scale(scale, scale);
    canvas.paint(&painter);
    painter.end();
    return image;
}

// Sets the category, the action and the position, and leaves the other fields at their defaults.
// Passing no value for one coordinate gives a half-placed entry.
LogbookEntry traceEntry(LogbookCategory category, const QString &action, std::optional<double> lat,
                        std::optional<double> lng)
{
    LogbookEntry entry;
    entry.category = category;
    entry.action = action;
    entry.lat = lat;
    entry.lng = lng;
    return entry;
}

/** Where the centred label writes on a 320 × 240 canvas, between grid lines. */
const QRect kLabelBox(146, 100, 20, 18);

/** The pixels within `box` that are not `colour`. */
int tracePixelsOtherThan(const QImage &image, const QRect &box, const QColor &colour)
{
    int count = 0;
    // QRect's bottom() and right() are the last row and column inside the box, hence the `<=`. The
    // label's box ends at 165 and 117, short of the grid lines at 168 and 120.
    for (int y = box.top(); y <= box.bottom(); ++y) {
        for (int x = box.left(); x <= box.right(); ++x)
            count += image.pixelColor(x, y) != colour;
    }
    return count;
}

class LogbookTraceCanvasTest : public ::testing::TestWithParam<TestQuick::ThemeCase>
{
protected:
    void SetUp() override
    {
        ThemeStore::shared().setPreference(GetParam().preference);
        // Copied after the preference is set, so that the expected colours are those of the theme
        // under test.
        palette = Theme::shared().palette();
    }
    void TearDown() override { ThemeStore::shared().setPreference(ThemeStore::Preference::Light); }

    [[nodiscard]] QColor entryColour(LogbookCategory category) const
    {
        // the category's own colour, every category the brand in night red
        return GetParam().theme == PLTheme::NightRed ? palette.brand : Color::fromHex(LogbookCatalog::meta(category).colorHex);
    }

    PLPalette palette;
    LogbookTraceCanvas canvas;
};

} // namespace

// With no distance between the points both spans are zero. The fit raises them to a tiny value
// instead of dividing by zero, which sends the point to the corner of the fitted square rather
// than to its middle.
TEST_P(LogbookTraceCanvasTest, TwoIdenticalPointsMeetAtTheFitsCornerWithTheEndOnTop)
{
    canvas.setTrace({{47.6, -3.4}, {47.6, -3.4}});
    const QImage image = paintTrace(canvas, {320, 240});
    // m = min(320, 240) − 40 = 200: the point lands at ((320 − 200) / 2, (240 − 200) / 2).
    const QPointF at = LogbookTraceCanvas::projector(canvas.trace(), QSizeF(320, 240), 20)(canvas.trace().front());
    EXPECT_NEAR(at.x(), 60, 1e-6);
    EXPECT_NEAR(at.y(), 20, 1e-6);
    // The start mark lies at the same place, so finding the end's colour here shows that the end
    // is drawn last.
    EXPECT_EQ(image.pixelColor(60, 20), palette.warn);
    EXPECT_EQ(image.pixelColor(59, 19), palette.warn);
    // The outline around it, 5 from the centre: white, the palette's ink at night.
    const QColor rim = GetParam().theme == PLPalette::Theme::NightRed ? palette.ink : QColor(Qt::white);
    EXPECT_EQ(image.pixelColor(60, 24).rgb(), rim.rgb());
    EXPECT_EQ(tracePixelsOtherThan(image, kLabelBox, palette.panelAlt), 0) << "no label with two points";
}

TEST_P(LogbookTraceCanvasTest, TheGridLiesEvery24Points)
{
    // Without a track the label is drawn too, but in the middle, away from the pixels read here.
    canvas.setTrace({});
    const QImage image = paintTrace(canvas, {320, 240});
    // Halfway between lines in both directions, as (36, 36) is one cell further. The pixels at 24
    // and 48 each sit on one line and midway between those that cross it.
    EXPECT_EQ(image.pixelColor(12, 12), palette.panelAlt);
    EXPECT_NE(image.pixelColor(24, 12), palette.panelAlt);
    EXPECT_NE(image.pixelColor(12, 48), palette.panelAlt);
    EXPECT_EQ(image.pixelColor(36, 36), palette.panelAlt);
    // The last vertical line stands at 312; 320 is not on the grid, so the right edge stays clear.
    EXPECT_NE(image.pixelColor(312, 12), palette.panelAlt);
    EXPECT_EQ(image.pixelColor(319, 12), palette.panelAlt);
}

TEST_P(LogbookTraceCanvasTest, WithoutATrackTheLabelShowsAndNothingElse)
{
    // One point is not yet a track. The entry has a full position and would be marked beside a
    // track, so its absence is down to the missing track alone.
    canvas.setTrace({{47.6, -3.4}});
    canvas.setEntries({traceEntry(LogbookCategory::safety, u"mob"_s, 47.6, -3.4)});
    const QImage image = paintTrace(canvas, {320, 240});
    EXPECT_GT(tracePixelsOtherThan(image, kLabelBox, palette.panelAlt), 0) << "the label";
    for (int y = 0; y < 240; ++y) {
        for (int x = 0; x < 320; ++x) {
            // An assertion, so that a wrong colour is reported once and not for up to 76,800
            // pixels.
            ASSERT_NE(image.pixelColor(x, y), entryColour(LogbookCategory::safety)) << x << "," << y;
            ASSERT_NE(image.pixelColor(x, y), palette.warn) << x << "," << y;
        }
    }
}

TEST_P(LogbookTraceCanvasTest, TwoPointsWithoutAFinitePositionDrawNeitherTrackNorLabel)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Three points are given but only the last is finite. The label goes by the points given, so
    // it stays away; the track needs two it can place, so nothing is drawn for it either.
    canvas.setTrace({{nan, -3.4}, {47.6, nan}, {47.7, -3.3}});
    const QImage image = paintTrace(canvas, {320, 240});
    EXPECT_EQ(tracePixelsOtherThan(image, kLabelBox, palette.panelAlt), 0);
    // Counts the pixels that differ from the start mark's colour: all 76,800 of them must.
    EXPECT_EQ(tracePixelsOtherThan(image, QRect(0, 0, 320, 240), palette.ok), 320 * 240) << "no start mark";
}

TEST_P(LogbookTraceCanvasTest, EntryDotsTakeTheirCategorysColourAndSize)
{
    canvas.setTrace({{47.60, -3.40}, {47.62, -3.36}});
    const LogbookEntry mob = traceEntry(LogbookCategory::safety, u"mob"_s, 47.70, -3.50);
    const LogbookEntry note = traceEntry(LogbookCategory::observation, u"note"_s, 47.50, -3.20);
    LogbookEntry deleted = traceEntry(LogbookCategory::engine, u"start"_s, 47.55, -3.45);
    // Having a deletion time is what makes the entry deleted. It keeps its position and so still
    // counts in the fit.
    deleted.deletedAt = 1;
    // Its latitude is far from the others on purpose: were it let into the fit, the scale would
    // shrink and the positions expected below would all miss.
    const LogbookEntry halfPlaced = traceEntry(LogbookCategory::weather, u"note"_s, 10.0, std::nullopt);
    canvas.setEntries({mob, note, deleted, halfPlaced});
    const QImage image = paintTrace(canvas, {320, 240});
    // The fit holds the track and every placed entry, the deleted one included; not the half-placed one.
    const std::vector<LogbookTracePoint> fit{{47.60, -3.40}, {47.62, -3.36}, {47.70, -3.50}, {47.50, -3.20}, {47.55, -3.45}};
    // The same size and the same margin of 20 as the canvas uses, so that these are the very
    // positions it draws at.
    const auto project = LogbookTraceCanvas::projector(fit, QSizeF(320, 240), 20);
    const QPointF mobAt = project({47.70, -3.50});
    const QPointF noteAt = project({47.50, -3.20});
    const QPointF deletedAt = project({47.55, -3.45});
    EXPECT_EQ(image.pixelColor(mobAt.toPoint()), entryColour(LogbookCategory::safety));
    EXPECT_EQ(image.pixelColor(noteAt.toPoint()), entryColour(LogbookCategory::observation));
    // In night red the category's colour is also that of the track's line, so this holds only
    // because the line does not pass here.
    EXPECT_NE(image.pixelColor(deletedAt.toPoint()), entryColour(LogbookCategory::engine));
    // A live man overboard is 8 across its radius, any other entry 6: 6.5 from the centre tells them apart.
    EXPECT_EQ(image.pixelColor((mobAt + QPointF(6, 0)).toPoint()), entryColour(LogbookCategory::safety));
    EXPECT_NE(image.pixelColor((noteAt + QPointF(7, 0)).toPoint()), entryColour(LogbookCategory::observation));
    // The marks of the track keep their own colours with entries on the canvas; the entries are
    // placed well away from both.
    EXPECT_EQ(image.pixelColor(project({47.60, -3.40}).toPoint()), palette.ok);
    EXPECT_EQ(image.pixelColor(project({47.62, -3.36}).toPoint()), palette.warn);
}

TEST_P(LogbookTraceCanvasTest, OddSizesPaintWithoutFault)
{
    canvas.setTrace({{47.60, -3.40}, {47.62, -3.36}});
    // The image is still one pixel, which has to stay as transparent as it was filled.
    const QImage none = paintTrace(canvas, {0, 0});
    EXPECT_EQ(qAlpha(none.pixel(0, 0)), 0) << "nothing painted";
    // A height of 10 is less than the two margins of 20, so the fit has no room at all. The
    // background must be painted all the same.
    const QImage wide = paintTrace(canvas, {10000, 10});
    EXPECT_EQ(wide.pixelColor(9990, 9).alpha(), 255) << "the background reaches the far end";
}

TEST_P(LogbookTraceCanvasTest, ALongTrackIsDrawnThroughItsPoints)
{
    // 5,000 fixes of a winding track, drawn with only the corners that show: it still passes
    // through every fix, the line's own colour within a pixel of each.
    std::vector<LogbookTracePoint> track;
    // Runs 0.1 degrees north while swinging 0.01 degrees to either side, some two and a half
    // times. The bends make a left-out corner show as a line that misses its fixes.
    for (int i = 0; i < 5000; ++i)
        track.push_back({47.6 + i * 0.00002, -3.4 + 0.01 * std::sin(i / 300.0)});
    canvas.setTrace(track);
    const QImage image = paintTrace(canvas, {320, 240});
    const auto project = LogbookTraceCanvas::projector(track, QSizeF(320, 240), 20);
    for (int i = 500; i < 4500; i += 150) { // clear of the start and end marks
        const QPoint at = project(track[std::size_t(i)]).toPoint();
        bool lined = false;
        // A projected fix is rounded to a pixel and the line's edges are smoothed, so one pixel of
        // pure line colour among the nine around it is enough.
        for (int dy = -1; dy <= 1 && !lined; ++dy) {
            for (int dx = -1; dx <= 1 && !lined; ++dx)
                lined = image.pixelColor(at + QPoint(dx, dy)) == palette.brand;
        }
        EXPECT_TRUE(lined) << i;
    }
}

TEST_P(LogbookTraceCanvasTest, AKeptPictureLaysTheSamePixelsAsTheDrawingItself)
{
    struct Case
    {
        const char *name;
        std::vector<LogbookTracePoint> track;
        QSizeF size;
        // Pixels of the image for one unit of the canvas.
        double scale;
    };
    const std::vector<Case> cases{
        {"whole pixels", {{47.60, -3.40}, {47.62, -3.36}, {47.61, -3.30}}, {320, 240}, 1},
        // a card's thumbnail: a height of a quarter pixel more than a whole one
        {"fractional size", {{47.60, -3.40}, {47.62, -3.36}, {47.61, -3.30}}, {295, 221.25}, 1},
        {"scaled painter", {{47.60, -3.40}, {47.62, -3.36}, {47.61, -3.30}}, {221.5, 166.125}, 1.5},
        {"unavailable track", {{47.60, -3.40}}, {320, 240}, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new store for each case, so the count starts from nothing. It is declared before the
        // canvases that are given its address and so outlives them.
        LogbookTracePictures pictures;
        LogbookTraceCanvas drawn;
        drawn.setTrace(c.track);
        // The reference: a canvas without a store, drawing straight to the painter.
        const QImage direct = paintTraceScaled(drawn, c.size, c.scale);
        LogbookTraceCanvas first;
        first.setTrace(c.track);
        first.setPictures(&pictures, u"day-1"_s);
        EXPECT_EQ(paintTraceScaled(first, c.size, c.scale), direct) << "drawn into the picture it keeps";
        ASSERT_EQ(pictures.size(), 1u);
        // A second canvas with the same track and name. It finds the picture only if what is
        // looked up depends on the content and not on the canvas that drew it.
        LogbookTraceCanvas again;
        again.setTrace(c.track);
        again.setPictures(&pictures, u"day-1"_s);
        EXPECT_EQ(paintTraceScaled(again, c.size, c.scale), direct) << "laid from the kept picture";
        // Still one: the second canvas found the picture and did not add its own.
        EXPECT_EQ(pictures.size(), 1u);
    }
}

TEST_P(LogbookTraceCanvasTest, RoundedTopCornersAreClearOutsideTheirArcDrawnOrKept)
{
    LogbookTracePictures pictures;
    // The store is shared by both passes: the first draws and keeps, the second finds that
    // picture. The count of one after each shows that it did.
    for (const bool kept : {false, true}) {
        SCOPED_TRACE(kept ? "kept picture" : "drawn");
        LogbookTraceCanvas canvas;
        canvas.setTrace({{47.60, -3.40}, {47.62, -3.36}});
        canvas.setPictures(&pictures, u"day-1"_s);
        // The arc's centre is (8, 8). The middle of pixel (1, 1) is about 9.2 from it, outside the
        // radius by more than smoothing reaches; that of (4, 4) is about 4.9 from it, well inside.
        canvas.setTopCornerRadius(8);
        const QImage image = paintTrace(canvas, {280, 210});
        EXPECT_EQ(pictures.size(), 1u);
        EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0);
        EXPECT_EQ(image.pixelColor(279, 0).alpha(), 0);
        EXPECT_EQ(image.pixelColor(1, 1).alpha(), 0);
        // inside the arcs, along the edges between them and at the square bottom corners: drawn
        for (const QPoint inside : {QPoint(4, 4), QPoint(275, 4), QPoint(140, 0), QPoint(0, 105), QPoint(0, 209),
                                    QPoint(279, 209)})
            EXPECT_EQ(image.pixelColor(inside).alpha(), 255) << inside.x() << "," << inside.y();
    }
}

INSTANTIATE_TEST_SUITE_P(Themes, LogbookTraceCanvasTest, TestQuick::kThemes, TestQuick::themeName);

// The size of the store tells a find from a new drawing: it stays when a kept picture serves and
// grows by one when none does. Each step changes a single thing, and the count goes from 1 to 5.
TEST(LogbookTracePicturesTest, ATrackIsDrawnAgainForAnythingItsPictureDidNotShow)
{
    const std::vector<LogbookTracePoint> track{{47.60, -3.40}, {47.62, -3.36}};
    LogbookTracePictures pictures;
    LogbookTraceCanvas canvas;
    canvas.setPictures(&pictures, u"day-1"_s);
    canvas.setTrace(track);
    paintTrace(canvas, {320, 240});
    paintTrace(canvas, {320, 240});
    EXPECT_EQ(pictures.size(), 1u) << "the same drawing is kept once";

    // The name and the number of points are as before and only the last point moves, so neither of
    // them can stand for the track by itself.
    canvas.setTrace({{47.60, -3.40}, {47.63, -3.36}});
    const QImage moved = paintTrace(canvas, {320, 240});
    EXPECT_EQ(pictures.size(), 2u) << "the day's track grew";
    // A canvas without a store gives the expected image: a new picture was kept, and it also shows
    // the new track.
    LogbookTraceCanvas drawn;
    drawn.setTrace({{47.60, -3.40}, {47.63, -3.36}});
    EXPECT_EQ(moved, paintTrace(drawn, {320, 240}));

    paintTrace(canvas, {300, 225});
    EXPECT_EQ(pictures.size(), 3u) << "another size";
    // Same track, name and size as the painting before, in other colours. No fixture restores the
    // theme here, so it is set back right after the painting.
    ThemeStore::shared().setPreference(ThemeStore::Preference::NightRed);
    paintTrace(canvas, {300, 225});
    ThemeStore::shared().setPreference(ThemeStore::Preference::Light);
    EXPECT_EQ(pictures.size(), 4u) << "another theme";
    // Track, size and theme again match a picture that is kept; only the name differs, and that
    // alone asks for a new one.
    canvas.setPictures(&pictures, u"day-2"_s);
    paintTrace(canvas, {300, 225});
    EXPECT_EQ(pictures.size(), 5u) << "another outing";

    // A canvas marking journal entries draws them each time and keeps nothing.
    canvas.setEntries({traceEntry(LogbookCategory::observation, u"note"_s, 47.61, -3.38)});
    // Size, theme and name match the picture kept just before. The entry is not part of that
    // picture, so the canvas goes round the store.
    paintTrace(canvas, {300, 225});
    EXPECT_EQ(pictures.size(), 5u);
}

TEST(LogbookTracePicturesTest, TheLeastRecentlyUsedGoFirstPastTheBound)
{
    // a picture of 1 MiB: eight fit in the bound
    const auto picture = [] { return QImage(512, 512, QImage::Format_ARGB32_Premultiplied); };
    const auto key = [](int i) { return LogbookTracePictures::Key{QString::number(i)}; };
    LogbookTracePictures pictures;
    for (int i = 0; i < 8; ++i)
        pictures.keep(key(i), picture());
    EXPECT_EQ(pictures.size(), 8u);
    // Looking a picture up counts as using it. Without this line key 0 would be the oldest, and
    // the next picture would push it out.
    EXPECT_NE(pictures.find(key(0)), nullptr); // now the most recently used
    // The ninth MiB passes the bound, so one picture has to go: key 1, the oldest since key 0 was
    // looked up.
    pictures.keep(key(8), picture());
    EXPECT_EQ(pictures.size(), 8u);
    EXPECT_EQ(pictures.find(key(1)), nullptr) << "the least recently used went";
    EXPECT_NE(pictures.find(key(0)), nullptr);
    EXPECT_NE(pictures.find(key(8)), nullptr);
    // The old picture under this key must leave the total as the new one enters. Were both
    // counted, the bound would seem passed and another picture would be lost.
    pictures.keep(key(8), picture());
    EXPECT_EQ(pictures.size(), 8u) << "kept again in place of the one before";
    pictures.clear();
    EXPECT_EQ(pictures.find(key(0)), nullptr);
}

TEST(LogbookTraceProjectionTest, ALineAlongAParallelSitsHalfwayDown)
{
    const std::vector<LogbookTracePoint> line{{47.0, -3.0}, {47.0, -2.0}};
    // The longitudes fill the width between the margins, 320 − 2 × 20 = 280, so x runs from 20 to
    // 300. The height has next to no span, and what is left over is shared above and below.
    const auto project = LogbookTraceCanvas::projector(line, QSizeF(320, 240), 20);
    EXPECT_NEAR(project(line[0]).y(), 120, 1e-3) << "the raised span of 1e-9 moves it a hair";
    EXPECT_NEAR(project(line[0]).x(), 20, 1e-6);
    EXPECT_NEAR(project(line[1]).x(), 300, 1e-6);
}

TEST(LogbookTraceProjectionTest, LatitudesBeyond85AreDrawnAt85)
{
    // Both latitudes are past the limit but differ, so equal heights can come only from the clamp.
    // The longitudes differ as well, which gives the fit a width.
    const std::vector<LogbookTracePoint> polar{{89.0, 0.0}, {86.0, 10.0}};
    const auto project = LogbookTraceCanvas::projector(polar, QSizeF(320, 240), 20);
    EXPECT_EQ(project(polar[0]).y(), project(polar[1]).y());
    // Mercator's height grows without bound towards the pole; the clamp keeps 90 finite and equal
    // to 85.
    EXPECT_EQ(LogbookTraceCanvas::mercator({85.0, 0.0}), LogbookTraceCanvas::mercator({90.0, 0.0}));
}

// The points are 2 degrees apart over the date line, but longitudes are taken as they stand: the
// fit spans 358 degrees, with −179 at the left and 179 at the right.
TEST(LogbookTraceProjectionTest, ATrackAcross180IsFittedAcrossTheWholeRange)
{
    const std::vector<LogbookTracePoint> dateline{{-17.0, 179.0}, {-17.0, -179.0}};
    const auto project = LogbookTraceCanvas::projector(dateline, QSizeF(320, 240), 20);
    EXPECT_NEAR(project(dateline[1]).x(), 20, 1e-6) << "west of the range, at the left";
    EXPECT_NEAR(project(dateline[0]).x(), 300, 1e-6);
}

TEST(LogbookTraceProjectionTest, AnEmptyFitSpansTheUnitSquare)
{
    // With no points the span is 1 each way: the scale is 240 − 2 × 20 = 200, and the offset (240
    // − 200) / 2 = 20.
    const auto project = LogbookTraceCanvas::projector(std::vector<LogbookTracePoint>{}, QSizeF(240, 240), 20);
    EXPECT_NEAR(project.scale, 200, 1e-9);
    EXPECT_NEAR(project.offsetX, 20, 1e-9);
}

TEST(LogbookTraceViewTest, TheDrawingIsHiddenFromAssistiveTechnologies)
{
    TestQuick::ThemedScene scene;
    scene.setUp(ThemeStore::Preference::Light);
    // The root repeats the attached Accessible value as a property of its own, which C++ can read
    // by name.
    QQuickItem *root = scene.open(QByteArray(R"(
import QtQuick
import PelorinLink.Logbook
Item {
    property bool hidden: trace.Accessible.ignored
    LogbookTraceView { id: trace; objectName: "trace"; anchors.fill: parent }
}
)"),
                                  QSize(320, 240));
    // The root is used below, so the test cannot go on without it.
    ASSERT_NE(root, nullptr);
    // The QML view is itself the canvas the other tests paint, found by its object name.
    EXPECT_NE(qobject_cast<LogbookTraceCanvas *>(scene.item(u"trace"_s)), nullptr);
    EXPECT_TRUE(root->property("hidden").toBool());
    // This test has no fixture, so it sets the scene up and takes it down by hand.
    scene.tearDown();
}
