// The painted pictures of a session in the three themes, sampled at hand-computed pixels: the
// target bar's 100 % mark, a track segment's colour, the scatter's target curve at 90°, the
// timeline's rules; and bad input (one point, one spot, the antimeridian, no speed, huge
// tracks) that paints nothing outside the item.

#include "PerfNightPixels.h"

#include "Performance/PerfDots.h"
#include "Performance/PerfProgressChart.h"
#include "Performance/PerfScatter.h"
#include "Performance/PerfSeriesPens.h"
#include "Performance/PerfSessionState.h"
#include "Performance/PerfTargetBar.h"
#include "Performance/PerfTimeline.h"
#include "Performance/PerfTrackCanvas.h"
#include "Performance/PerfTrackDrawing.h"
#include "Performance/PerfTraceThumb.h"

#include "Design/Color.h"
#include "Design/Theme.h"

#include "Support/ThemedScene.h"

#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// The sampled positions are given without it: at() adds it back, while code that reads the image
// directly has to add it itself.
constexpr int kMargin = 10;

/** `paint` into an image with a clear margin of kMargin around the `size` it is given. */
QImage paintInto(QSize size, const std::function<void(QPainter &)> &paint)
{
    // The image is 20 pixels wider and higher than the item, and no clip is set here. A picture
    // that draws past its own size therefore leaves marks in the margin instead of being cut off.
    QImage image(size + QSize(2 * kMargin, 2 * kMargin), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.translate(kMargin, kMargin);
    paint(painter);
    // The painting is ended before the image is handed out, so nothing is still pending on it.
    painter.end();
    return image;
}

// Calls paint() directly, without a window or a scene. The size must be set first, since the
// picture works out its layout from it.
QImage paintItem(QQuickPaintedItem &item, QSize size)
{
    item.setSize(size);
    return paintInto(size, [&](QPainter &p) { item.paint(&p); });
}

// Any alpha above 0 in the margin counts, so the soft edge of a smoothed line is caught as well as
// a full stroke.
bool marginIsClear(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const bool inside = x >= kMargin && x < image.width() - kMargin && y >= kMargin && y < image.height() - kMargin;
            if (!inside && qAlpha(image.pixel(x, y)) != 0)
                return false;
        }
    }
    return true;
}

/** The colour at (x, y) of the item, margin left out. */
QColor at(const QImage &image, int x, int y)
{
    // A QColor is not premultiplied: a translucent pixel comes back with its full hue and its
    // alpha beside it.
    return image.pixelColor(x + kMargin, y + kMargin);
}

// Compares the channels one by one and leaves alpha out. Where it matters that a pixel is opaque
// or empty, the tests ask for its alpha separately.
bool near(const QColor &a, const QColor &b, int tolerance = 6)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
           && std::abs(a.blue() - b.blue()) <= tolerance;
}

/**
 * The rows of `inner` drawn as a broken line: at least eight separate strokes across it, as a
 * dashed or dotted series makes and a solid one, a grid line or a band never does.
 */
int brokenRows(const QImage &image, const QRect &inner)
{
    int rows = 0;
    for (int y = inner.top(); y <= inner.bottom(); ++y) {
        int strokes = 0;
        bool inStroke = false;
        for (int x = inner.left(); x <= inner.right(); ++x) {
            // Pixels with an alpha of 96 or less count as gaps, which leaves out faint bands and
            // the soft ends of dashes.
            const bool drawn = qAlpha(image.pixel(x, y)) > 96;
            // A stroke is counted at its first pixel only, so a solid line across the whole row
            // counts as one and a row with drawn, drawn, empty, drawn counts as two.
            strokes += drawn && !inStroke ? 1 : 0;
            inStroke = drawn;
        }
        rows += strokes >= 8 ? 1 : 0;
    }
    return rows;
}

// A plausible upwind reading, with 6 kn sailed against a target of 6.2. Tests change only what
// they are about; passing nullopt as the last argument gives a sample without a percentage.
PerfSample sampleAt(double t, double lat, double lng, std::optional<double> pct = 100)
{
    PerfSample s;
    s.t = t;
    s.lat = lat;
    s.lng = lng;
    s.sog = 6;
    s.tws = 12;
    s.twa = 45;
    s.target = 6.2;
    s.pct = pct;
    s.pos = PerfPointOfSail::upwind;
    return s;
}

// The same speed at each wind and angle makes the target curve a half circle, so its place can be
// worked out by hand. The table has one row and one column for each of the three entries of its
// axes.
PerfPolar flatPolar(double speed)
{
    PerfPolar polar;
    polar.tws = {6, 12, 20};
    polar.twa = {30, 90, 180};
    polar.speeds = {{speed, speed, speed}, {speed, speed, speed}, {speed, speed, speed}};
    return polar;
}

// Each picture is painted straight into an image in the current theme, with the session as the
// only source of data.
class PerfDrawingTest : public ::testing::TestWithParam<TestQuick::ThemeCase>
{
protected:
    void SetUp() override { ThemeStore::shared().setPreference(GetParam().preference); }
    // The theme store is shared by the whole program, so the light theme is put back for the tests
    // that follow.
    void TearDown() override { ThemeStore::shared().setPreference(ThemeStore::Preference::Light); }

    [[nodiscard]] static const PLPalette &palette() { return Theme::shared().palette(); }
    // Expected data colours go through the theme in the same way as the drawn ones. The tests can
    // name the day colour and still hold at night, when the theme gives another.
    [[nodiscard]] static QColor data(const char *hex) { return Color::fromHex(Theme::shared().ownColor(QString::fromLatin1(hex))); }

    PerfSessionState session;
};

} // namespace

TEST_P(PerfDrawingTest, TargetBarEndsAHundredPercentAtItsMark)
{
    PerfTargetBar bar;
    bar.setPct(100);
    // 230 wide: the mark stands at 230 × 100 / 115 = 200
    const QImage image = paintItem(bar, {230, 6});
    // Two pixels before the mark, so the fill is sampled and not the mark itself.
    EXPECT_TRUE(near(at(image, 198, 3), data("#10b981"))) << "the fill reaches the mark";
    EXPECT_EQ(at(image, 200, 3), palette().inkMuted) << "the mark";
    EXPECT_TRUE(near(at(image, 210, 3), palette().line)) << "the track beyond";
    EXPECT_TRUE(marginIsClear(image));

    bar.setPct(130);
    // The bar ends at 115 %, so 130 % has to be cut to the full width of 230. The sample at 225
    // lies beyond the mark at 200.
    EXPECT_TRUE(near(at(paintItem(bar, {230, 6}), 225, 3), data("#10b981"))) << "115 % and more fill the bar";
    // No value, zero, a negative one and NaN must look alike. A width computed from the last two
    // would be negative or undefined.
    for (const std::optional<double> empty : {std::optional<double>(), std::optional<double>(0), std::optional<double>(-20),
                                              std::optional<double>(std::numeric_limits<double>::quiet_NaN())}) {
        bar.setPct(empty);
        const QImage track = paintItem(bar, {230, 6});
        EXPECT_TRUE(near(at(track, 20, 3), palette().line)) << "the track and the mark only";
        EXPECT_EQ(at(track, 200, 3), palette().inkMuted);
    }
}

TEST_P(PerfDrawingTest, TrackSegmentTakesItsEndsColourAndDiamondsLieOver)
{
    // Three samples make two segments. The middle one sits at half the width, where the tack is
    // placed as well.
    PerfSessionAnalysis analysis;
    // due east along the equator: spanX 0.01°, the segment across the middle of a 200 × 100 view
    analysis.samples = {sampleAt(0, 0, 0, 50), sampleAt(1000, 0, 0.005, 100), sampleAt(2000, 0, 0.01, std::nullopt)};
    PerfManeuver tack;
    tack.t = 1000;
    tack.lat = 0;
    tack.lng = 0.005;
    tack.scored = true;
    analysis.maneuvers = {tack};
    session.setAnalysis(analysis);
    PerfTrackCanvas canvas;
    canvas.setSession(&session);
    // The margins of 12 leave 176 pixels for 0.01°, so 17,600 pixels a degree. Longitude 0 falls
    // on 12, 0.005 on 100 and 0.01 on 188, all at half the height.
    const QImage image = paintItem(canvas, {200, 100});
    // x = 12 + 17600 × lng: the first segment from 12 to 100, coloured by its end (100 %)
    EXPECT_TRUE(near(at(image, 40, 50), data("#10b981")));
    EXPECT_TRUE(near(at(image, 160, 50), data("#94a3b8"))) << "an end without a percentage is grey";
    EXPECT_TRUE(near(at(image, 100, 50), data("#0ea5e9"))) << "the tack's diamond over the track";
    // Well above the track, where nothing but the background is drawn.
    EXPECT_EQ(at(image, 100, 20), palette().panelAlt);
    EXPECT_TRUE(marginIsClear(image));
    if (palette().theme == PLPalette::Theme::NightRed) {
        EXPECT_EQ(foreignToNightRed(image), 0) << "the diamonds' outline is no white at night";
    }

    session.setColorByPos(true);
    // The samples are all upwind, so the first segment leaves the green of its percentage for the
    // colour of that point of sail.
    EXPECT_TRUE(near(at(paintItem(canvas, {200, 100}), 40, 50), data("#0ea5e9"))) << "upwind, by point of sail";
    // Of the samples at 0, 1000 and 2000 only the last is inside, and the tack at 1000 is outside.
    // A single point makes no segment.
    session.setFocus(PerfTimeRange{1500, 3000});
    const QImage focused = paintItem(canvas, {200, 100});
    EXPECT_EQ(at(focused, 100, 50), palette().panelAlt) << "one sample in the focus: no track, no diamond";
}

TEST_P(PerfDrawingTest, ScatterDrawsTheTargetCurveAtNinetyDegrees)
{
    // No analysis is set yet, so the polar alone decides the scale and the curve is the only data
    // drawn.
    session.setPolar(flatPolar(5));
    PerfScatter scatter;
    scatter.setSession(&session);
    // 400 × 320: radius 150, the half plot's box 150 wide in the middle, so centre (125, 160);
    // top 5.5 kn; 5 kn at 90° is x = 125 + 150 × 5 / 5.5
    const QImage image = paintItem(scatter, {400, 320});
    // 125 + 150 × 5 / 5.5 is 261.4. The tolerance is wide because a thin, smoothed dash seldom
    // covers a pixel fully.
    EXPECT_TRUE(near(at(image, 261, 160), palette().ink, 40)) << "the dashed curve crosses 90° on a dash";
    EXPECT_EQ(qAlpha(at(image, 270, 160).rgba()), 0) << "nothing beyond the curve";
    EXPECT_EQ(qAlpha(at(image, 110, 160).rgba()), 0) << "nothing left of the centre";
    // Without samples the scale ends 10 % above the polar's greatest speed: 8.03 kn for 7.3.
    EXPECT_DOUBLE_EQ(PerfScatter::speedTop({}, flatPolar(7.3)), 1.1 * 7.3);
    EXPECT_TRUE(marginIsClear(image));

    PerfSessionAnalysis analysis;
    // The angle is negative for wind from port. The half plot has one side only, so the point has
    // to be placed by the size of its angle.
    PerfSample port = sampleAt(0, 0, 0, 100);
    port.twa = -90;
    port.sog = 2.5;
    analysis.samples = {port};
    // 2.5 kn is below the polar's 5 kn, so the scale does not move and the point lies halfway to
    // the curve, at 193.
    session.setAnalysis(analysis);
    // 2.5 kn at |−90°|, the top now 5.5 still: x = 125 + 150 × 2.5 / 5.5
    EXPECT_TRUE(near(at(paintItem(scatter, {400, 320}), 193, 160), data("#10b981"), 70)) << "port folds onto the same side";
}

TEST_P(PerfDrawingTest, TimelineMarksScoredManoeuvresOnly)
{
    PerfSessionAnalysis analysis;
    // Samples two seconds apart, from 0 to 1,198,000 ms. The tack falls about a third of the way
    // along and the gybe about two thirds.
    for (int i = 0; i < 600; ++i)
        analysis.samples.push_back(sampleAt(i * 2000.0, 0, 0));
    PerfManeuver tack;
    tack.t = 400'000;
    tack.scored = true;
    // Equal to the tack but for its type, time and score, so a missing rule can only come from
    // those.
    PerfManeuver gybe = tack;
    gybe.type = PerfManeuverType::gybe;
    gybe.t = 800'000;
    gybe.scored = false;
    analysis.maneuvers = {tack, gybe};
    PerfLeg leg;
    leg.pos = PerfPointOfSail::downwind;
    leg.start = 0;
    leg.end = 600'000;
    analysis.legs = {leg};
    session.setAnalysis(analysis);
    PerfTimeline timeline;
    timeline.setSession(&session);
    const QImage image = paintItem(timeline, {600, 240});
    // near the bottom of the plot, under every line (6 kn and up on a 0-12 kn axis), only the
    // rules are drawn opaque, over the translucent leg band
    int tackColumns = 0;
    int gybeColumns = 0;
    for (int x = 0; x < image.width(); ++x) {
        // The alpha test sets a rule apart from the translucent leg band, and the narrow tolerance
        // keeps blended colours out.
        const QColor pixel = image.pixelColor(x, kMargin + 200);
        tackColumns += pixel.alpha() == 255 && near(pixel, data("#0ea5e9"), 2);
        gybeColumns += pixel.alpha() == 255 && near(pixel, data("#f59e0b"), 2);
    }
    EXPECT_GE(tackColumns, 1);
    // A rule one pixel wide may be spread over two columns when it does not fall on the pixel
    // grid.
    EXPECT_LE(tackColumns, 2);
    EXPECT_EQ(gybeColumns, 0) << "no gybe rule: it is not scored";
    EXPECT_TRUE(marginIsClear(image));
}

TEST_P(PerfDrawingTest, ChartSeriesAreToldApartInEveryTheme)
{
    // the timeline's three series and the progress chart's four
    const char *const hexes[] = {"#0ea5e9", "#8e8e93", "#d946ef", "#9333ea"};
    const bool night = palette().theme == PLPalette::Theme::NightRed;
    // The first three colours are checked alone and then with the fourth, because the two charts
    // ask for a different number of pens.
    for (const size_t count : {size_t(3), size_t(4)}) {
        SCOPED_TRACE(count);
        const std::vector<QPen> pens = PerfSeriesPens::pens(std::span(hexes).first(count), 2, palette());
        ASSERT_EQ(pens.size(), count);
        for (size_t i = 0; i < count; ++i) {
            if (!night) {
                EXPECT_EQ(pens[i].color(), Color::fromHex(QString::fromLatin1(hexes[i])));
                EXPECT_EQ(pens[i].style(), Qt::SolidLine);
            }
            // Starting at i + 1 compares each pair once and no pen with itself.
            for (size_t j = i + 1; j < count; ++j) {
                const QColor a = pens[i].color();
                const QColor b = pens[j].color();
                const int apart = std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
                // By day the colours alone suffice: the closest pair, the third and the fourth,
                // differs by 70 + 19 + 5 = 94. At night, when the colours may come closer, the
                // dash pattern can make the difference.
                EXPECT_TRUE(apart > 60 || pens[i].dashPattern() != pens[j].dashPattern()) << i << " and " << j;
            }
        }
    }

    // The progress chart's four bands, each level over two days: at night in the palette's reds
    // alone, three of them broken lines; by day in their own hues, solid.
    const std::vector<PerfAllureRow> rows = {
        {1'800'000'000'000, {{u"upwind"_s, 86}, {u"reach"_s, 89}, {u"broad"_s, 93}, {u"downwind"_s, 97}}, {}},
        {1'800'086'400'000, {{u"upwind"_s, 86}, {u"reach"_s, 89}, {u"broad"_s, 93}, {u"downwind"_s, 97}}, {}}};
    // Both days carry the same values, so each band is a level line that keeps to its own rows.
    // Counting broken strokes along a row works only for such lines.
    const QImage chart = paintInto({400, 240}, [&](QPainter &p) { PerfProgressChart::paintChart(p, QSizeF(400, 240), rows); });
    EXPECT_TRUE(marginIsClear(chart));
    // A rectangle inside the chart, where the lines run.
    const QRect plot(kMargin + 70, kMargin + 30, 300, 170);
    if (night) {
        EXPECT_EQ(foreignToNightRed(chart), 0);
        EXPECT_GE(brokenRows(chart, plot), 3) << "Travers dashed, Large dotted, Portant dash-dotted";
    } else {
        // The count of pixels foreign to night red is turned round here: by day a chart without
        // them would have lost its colours.
        EXPECT_GT(foreignToNightRed(chart), 200) << "by day and in the dark the bands keep their hues";
        EXPECT_EQ(brokenRows(chart, plot), 0);
    }

    // The timeline's three series, each level: at night the target dashed and the wind dotted.
    PerfSessionAnalysis analysis;
    // Constant values of 3, 7 and 11 kn keep the three lines level and well apart, so that no row
    // mixes the strokes of two series.
    for (int i = 0; i < 600; ++i) {
        PerfSample sample = sampleAt(i * 2000.0, 0, 0);
        sample.sog = 3;
        sample.target = 7;
        sample.tws = 11;
        analysis.samples.push_back(sample);
    }
    session.setAnalysis(analysis);
    PerfTimeline timeline;
    timeline.setSession(&session);
    const QImage lines = paintItem(timeline, {600, 240});
    const QRect inner(kMargin + 250, kMargin + 14, 310, 186); // right of the legend, left of the values
    if (night) {
        EXPECT_EQ(foreignToNightRed(lines), 0);
        // The speed sailed stays solid at night, so two broken lines are expected from the three
        // series.
        EXPECT_GE(brokenRows(lines, inner), 2) << "Cible dashed, TWS dotted";
    } else {
        EXPECT_EQ(brokenRows(lines, inner), 0);
    }
}

TEST_P(PerfDrawingTest, BadTracksPaintInsideTheItemOnly)
{
    PerfTrackCanvas canvas;
    canvas.setSession(&session);
    // Builds a track from a function of the index, so that each bad case below fits on one line.
    const auto samples = [](int n, const std::function<PerfSample(int)> &make) {
        std::vector<PerfSample> list;
        for (int i = 0; i < n; ++i)
            list.push_back(make(i));
        return list;
    };
    // A NaN latitude in every third sample must neither spread into the bounds of the track nor be
    // drawn.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<std::vector<PerfSample>> tracks{
        {},
        samples(1, [](int) { return sampleAt(0, 47, -3); }),
        samples(2, [](int i) { return sampleAt(i, 47, -3 + i * 1e-3); }),
        samples(50, [](int i) { return sampleAt(i, 47.5, -3.1); }),                   // one spot
        samples(50, [](int i) { return sampleAt(i, 47 + i * 1e-3, -3); }),             // one meridian
        samples(50, [](int i) { return sampleAt(i, -20, 179.98 + i * 1e-3 - (i > 20 ? 360 : 0)); }), // ±180°
        samples(50, [nan](int i) { return sampleAt(i, i % 3 ? 47 : nan, -3 + i * 1e-4, std::nullopt); }),
        samples(50, [](int i) { return sampleAt(i, 1e300 * (i % 2 ? 1 : -1), 1e300); }),
        samples(200'000, [](int i) { return sampleAt(i, 47 + std::sin(i * 1e-3) * 0.1, -3 + i * 1e-6); }),
    };
    // The same canvas takes the tracks one after the other, so nothing kept from the last one may
    // upset the next. At 20 × 20 the view is already smaller than its two margins of 12.
    for (const std::vector<PerfSample> &track : tracks) {
        PerfSessionAnalysis analysis;
        analysis.samples = track;
        session.setAnalysis(analysis);
        for (const QSize size : {QSize(300, 200), QSize(20, 20), QSize(1, 1)})
            EXPECT_TRUE(marginIsClear(paintItem(canvas, size))) << track.size() << " points in " << size.width();
    }
    PerfTraceThumb thumb;
    thumb.setTrace({{0, 0}});
    EXPECT_EQ(at(paintItem(thumb, {56, 42}), 28, 21), palette().panelAlt) << "one position: the background only";
    // A pair on either side of the antimeridian, 0.2° apart, in a thumb with no room to draw in.
    thumb.setTrace({{10, 179.9}, {10, -179.9}});
    EXPECT_TRUE(marginIsClear(paintItem(thumb, {6, 6}))) << "smaller than its margins";
}

TEST_P(PerfDrawingTest, BadSessionsChartInsideTheItemOnly)
{
    PerfScatter scatter;
    PerfTimeline timeline;
    scatter.setSession(&session);
    timeline.setSession(&session);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    PerfSessionAnalysis bare;
    // A speed is left in each third sample only, NaN in the even ones and 1e300 in the odd: sample
    // 0 has NaN, sample 3 has 1e300. The scale must cope with both.
    for (int i = 0; i < 300; ++i) {
        PerfSample s = sampleAt(i * 1000.0, 47, -3);
        s.sog = i % 3 ? std::optional<double>() : std::optional<double>(i % 2 ? 1e300 : nan);
        s.tws = std::nullopt;
        // Each fifth sample has no angle. The others run from -169° to 129°, so both sides of the
        // wind occur.
        s.twa = i % 5 ? std::optional<double>(-170 + i) : std::nullopt;
        // Each seventh sample has a target of -4, a speed that would lie below the axis.
        s.target = i % 7 ? std::optional<double>() : -4;
        bare.samples.push_back(s);
    }
    PerfLeg still;
    // Start and end are equal, so the band has no width and nothing may be divided by its length.
    still.start = still.end = 50'000; // a leg of no length
    bare.legs = {still};
    // One manoeuvre each 60 ms, up to 299,940 ms. That crowds the whole session of 299 s with far
    // more rules than the plot has columns.
    for (int i = 0; i < 5000; ++i) {
        PerfManeuver m;
        m.t = i * 60.0;
        m.scored = true;
        m.type = i % 2 ? PerfManeuverType::gybe : PerfManeuverType::tack;
        bare.maneuvers.push_back(m);
    }
    session.setAnalysis(bare);
    session.setPolar(flatPolar(6));
    for (const QSize size : {QSize(600, 240), QSize(30, 12), QSize(1, 1)}) {
        EXPECT_TRUE(marginIsClear(paintItem(scatter, size))) << size.width();
        EXPECT_TRUE(marginIsClear(paintItem(timeline, size))) << size.width();
    }
    session.setFocus(PerfTimeRange{1e15, 2e15}); // outside the session: the rules and bands it holds, none
    EXPECT_TRUE(marginIsClear(paintItem(timeline, {600, 240})));
    EXPECT_TRUE(marginIsClear(paintItem(scatter, {600, 240})));
}

// Both ways of drawing the discs are run with the same orders and compared pixel by pixel, so a
// change to one has to be matched in the other.
TEST(PerfDotsTest, DiscsBlendedIntoTheImageLookAsThePainterDrawsThem)
{
    // a premultiplied image takes the discs straight into its pixels, any other the painter's copies
    const auto paint = [](QImage::Format format, QPoint offset) {
        QImage image(60, 40, format);
        image.fill(QColor(20, 30, 40));
        QPainter painter(&image);
        painter.translate(offset);
        // Set after the shift, so the clip moves along with the offset. The direct way has to take
        // both from the painter by itself.
        painter.setClipRect(QRectF(2, 2, 50, 30));
        PerfDots dots(painter, 4);
        const QColor colours[] = {QColor(255, 0, 0, 140), QColor(0, 200, 100), QColor(10, 20, 250, 200)};
        // The centres run from -5 to 58 across and from -3.3 to 40.7 down, so discs are cut by the
        // clip on its sides and overlap one another. One of the three colours is opaque, the other
        // two are blended.
        for (int i = 0; i < 200; ++i)
            dots.draw(QPointF(-5 + (i * 7) % 70, -3.3 + (i * 11) % 45), colours[i % 3]);
        painter.end();
        // Both images end in the same format, so the comparison sees the drawing and not the
        // storage.
        return image.convertToFormat(QImage::Format_ARGB32);
    };
    for (const QPoint offset : {QPoint(0, 0), QPoint(4, -2)}) {
        const QImage blended = paint(QImage::Format_ARGB32_Premultiplied, offset);
        const QImage drawn = paint(QImage::Format_ARGB32, offset);
        int apart = 0;
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x)
                apart += near(blended.pixelColor(x, y), drawn.pixelColor(x, y), 2) ? 0 : 1;
        // Two steps a channel are allowed for rounding, and not a single pixel may lie beyond
        // that.
        EXPECT_EQ(apart, 0) << offset.x() << ", " << offset.y();
    }
}

TEST(PerfTrackDrawingTest, AntimeridianTrackIsUnwrappedOnOneSide)
{
    // The points go in with the latitude as x and the longitude as y. They come out projected,
    // with the longitude as x.
    const std::vector<QPointF> latLng{{-20, 179.98}, {-20, 179.99}, {-20, -179.99}, {-20, -179.98}};
    const PerfTrackDrawing::Projected p = PerfTrackDrawing::unwrap(latLng);
    ASSERT_EQ(p.points.size(), 4u);
    // -179.99 + 360 = 180.01, the same place counted on from the point before it.
    EXPECT_NEAR(p.points[2].x(), 180.01, 1e-9);
    EXPECT_NEAR(p.lngMax - p.lngMin, 0.04, 1e-9) << "four hundredths of a degree, not the world";
    EXPECT_NEAR(PerfTrackDrawing::nearLongitude(-179.0, 179.0), 181.0, 1e-9);
}

TEST(PerfTrackDrawingTest, LongitudesAreScaledByTheMiddleLatitude)
{
    // at 60° a degree of longitude is drawn half as wide as a degree of latitude
    const std::vector<QPointF> latLng{{59.5, 0}, {60.5, 2}};
    // The margins leave 200 × 100 pixels. The track is 2 × 0.5 = 1 wide and 1 high in degrees of
    // latitude, so the width would allow 200 pixels a degree, the height only 100, and the smaller
    // one counts.
    const auto frame = PerfTrackDrawing::trackFrame(PerfTrackDrawing::unwrap(latLng), QSizeF(224, 124));
    ASSERT_TRUE(frame);
    EXPECT_NEAR(frame->k, 0.5, 1e-12);
    EXPECT_NEAR(frame->s, 100, 1e-9);
    EXPECT_NEAR(frame->place(60.5, 2).x() - frame->place(59.5, 0).x(), 100, 1e-9);
    // Two margins of 12 need 24 pixels; a width of 23 leaves nothing to scale to.
    EXPECT_FALSE(PerfTrackDrawing::trackFrame(PerfTrackDrawing::unwrap(latLng), QSizeF(23, 200)))
        << "a view smaller than its margins has no frame";
}

TEST(PerfTimelineTest, ThinningKeepsTheFirstAndStepsEvenly)
{
    // The columns are the count, the number plotted and the step. The step is the count divided by
    // 400, rounded down and at least 1: 1000 gives 2 and so 500 points, 43,200 gives 108 and so
    // 400.
    for (const auto &[count, plotted, step] : std::vector<std::tuple<size_t, size_t, size_t>>{
             {0, 0, 1}, {1, 1, 1}, {399, 399, 1}, {400, 400, 1}, {800, 400, 2}, {1000, 500, 2}, {43'200, 400, 108}, {799, 799, 1}}) {
        const std::vector<size_t> kept = PerfTimeline::thinned(count);
        EXPECT_EQ(kept.size(), plotted) << count;
        if (!kept.empty()) {
            EXPECT_EQ(kept.front(), 0u);
            EXPECT_LT(kept.back(), count);
            EXPECT_GE(kept.back() + step, count) << "the last plotted is the last step below the count";
        }
        // The most is reached just before the step becomes 2: 799 samples are all kept, 800 are
        // halved to 400.
        EXPECT_LE(kept.size(), 799u);
    }
}

TEST(PerfTimelineTest, FocusNarrowsLegsAndManoeuvres)
{
    PerfManeuver a;
    a.t = 1000;
    a.scored = true;
    PerfManeuver b = a;
    b.t = 5000;
    PerfManeuver c = a;
    c.t = 3000;
    c.scored = false;
    const std::vector<PerfManeuver> all{a, b, c};
    // Without a focus only the unscored one drops out.
    EXPECT_EQ(PerfTimeline::shownManeuvers(all, std::nullopt).size(), 2u);
    // The focus takes in its own start, so the manoeuvre at 1000 stays. The one at 3000 is inside
    // too but not scored, and the one at 5000 comes too late.
    const auto inside = PerfTimeline::shownManeuvers(all, PerfTimeRange{1000, 4000});
    ASSERT_EQ(inside.size(), 1u);
    EXPECT_EQ(inside[0].t, 1000);
    PerfLeg early;
    early.start = 0;
    early.end = 2000;
    PerfLeg late = early;
    late.start = 6000;
    late.end = 9000;
    const std::vector<PerfLeg> legs{early, late};
    EXPECT_EQ(PerfTimeline::shownLegs(legs, PerfTimeRange{2000, 2500}).size(), 1u) << "a leg touching the focus is drawn whole";
    // This focus lies in the gap between the legs, which end at 2000 and begin again at 6000.
    EXPECT_EQ(PerfTimeline::shownLegs(legs, PerfTimeRange{2500, 5000}).size(), 0u);
}

// The parameterised drawing tests run in each theme; the plain tests for dots, track and timeline
// do not depend on one and run once.
INSTANTIATE_TEST_SUITE_P(Themes, PerfDrawingTest, TestQuick::kThemes, TestQuick::themeName);
