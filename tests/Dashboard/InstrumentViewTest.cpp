// The instrument view offscreen in the three themes: a value tile with and without the series
// of its KPI behind it, fed from a local NMEA feed over a few minutes, and the dials' markers
// and taps.

#include "Dashboard/DialDrawing.h"
#include "Dashboard/DialItems.h"
#include "Dashboard/KpiSparkline.h"
#include "Dashboard/SeriesPlot.h"

#include "Design/Theme.h"
#include "Shared/ReadingAge.h"

#include "../Kpis/KpiEngineFixture.h"
#include "Support/ThemedScene.h"

#include <QtGui/QFont>
#include <QtGui/QImage>
#include <QtQml/QQmlParserStatus>
#include <QtQuick/QQuickWindow>

#include <chrono>
#include <cmath>
#include <optional>
#include <string>
#include <tuple>

namespace {

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

/** The boat's states of `minutes` minutes, one a minute, at SOG 5.0, 5.5, 6.0… kn. */
void sailMinutes(KpiEngineStores &stores, int minutes)
{
    TelemetryPoint point = {};
    point.lat = 47.75;
    point.lng = -3.95;
    for (int i = 0; i < minutes; ++i) {
        // The clock moves between samples and not after the last, so the newest is measured now: 3
        // minutes give 5.0, 5.5 and 6.0 kn at 0, 60 and 120 s, and 1 gives a single sample without
        // any wait.
        if (i > 0)
            stores.time.advance(60s);
        point.ts = stores.time.clock().epochMs();
        point.sog = 5.0 + 0.5 * i;
        stores.telemetry.takePoint(point);
    }
    // Pending events run here, so that the scene is opened after the stores have passed on the
    // last sample.
    TestAsync::spin();
}

// Lays the instruments out in a row with a padding of 8 and names each view by its stored id,
// which is how the tests find it. The concat gives changes a new array, as a var property signals
// when it is assigned; a push into the old array would not be noticed by bindings.
const char kInstrumentScene[] = R"(
import QtQuick
import PelorinLink.Design
import PelorinLink.Kpis
import PelorinLink.Dashboard
Rectangle {
    id: scene
    required property KpiEngine engine
    required property var instruments
    property var changes: []
    color: Theme.palette.canvas
    Row {
        spacing: 8; padding: 8
        Repeater {
            model: scene.instruments
            InstrumentView {
                required property var modelData
                objectName: modelData.id
                width: 180; height: 140
                item: modelData
                engine: scene.engine
                change: function (next) { scene.changes = scene.changes.concat([next]) }
            }
        }
    }
}
)";

// Takes pairs so that the cases can be written as literals; a key given twice keeps the last
// value. Fields left out stay absent, which several cases rely on to reach the defaults.
QVariantMap instrumentFields(std::initializer_list<std::pair<QString, QVariant>> list)
{
    QVariantMap map;
    for (const auto &[key, value] : list)
        map.insert(key, value);
    return map;
}

/** One value instrument: its stored fields and whether the series shows behind the tile. */
struct SparkCase
{
    // Ends up in the test's name, so letters, digits and underscores only, and unique within the
    // table.
    std::string name;
    QVariantMap item;
    /** Minutes of feed, one SOG sentence per minute, up to the newest sample. */
    int minutes;
    bool sparkline;
    friend void PrintTo(const SparkCase &c, std::ostream *os) { *os << c.name; }
};

// Each case runs in each theme. The scene is a member and the stores are a base, so the scene is
// destroyed first and its items do not outlast the engine they point to.
class ValueInstrumentViewTest : public ::testing::TestWithParam<std::tuple<TestQuick::ThemeCase, SparkCase>>,
                                protected KpiEngineStores
{
protected:
    void SetUp() override { m_scene.setUp(std::get<0>(GetParam()).preference); }
    void TearDown() override { m_scene.tearDown(); }

    TestQuick::ThemedScene m_scene;
};

// Looks for the series twice: as an item in the tile and as pixels in a row near the tile's foot,
// which the texts leave bare. The feed comes before the scene, so the first frame already has the
// history.
TEST_P(ValueInstrumentViewTest, DrawsTheSeriesBehindTheLowerPartOnlyWhenAskedAndKnown)
{
    const SparkCase &c = std::get<1>(GetParam());
    sailMinutes(*this, c.minutes);
    QVariantMap item = c.item;
    item.insert(u"id"_s, u"tile"_s);
    item.insert(u"type"_s, u"value"_s);
    // The window is the tile of 180 × 140 plus the row's padding of 8 on each side.
    ASSERT_NE(m_scene.open(kInstrumentScene, QSize(196, 156),
                           {{u"engine"_s, QVariant::fromValue(&engine)}, {u"instruments"_s, QVariantList{item}}}),
              nullptr);

    QQuickItem *tile = m_scene.item(u"tile"_s);
    ASSERT_NE(tile, nullptr);
    EXPECT_NE(m_scene.item(u"kpiValue"_s, tile), nullptr);
    // The tile's header spans the whole width: its label written, its unit at the trailing edge.
    EXPECT_GT(m_scene.item(u"kpiLabel"_s, tile)->width(), 0);
    EXPECT_GT(m_scene.item(u"kpiUnit"_s, tile)->mapToItem(tile, QPointF(0, 0)).x(), tile->width() / 2);
    QQuickItem *spark = m_scene.item(u"sparkline"_s, tile);
    ASSERT_EQ(spark != nullptr, c.sparkline);

    // The tile's own texts keep clear of its last row; the series' area rests on it.
    const QImage image = m_scene.grab();
    const QColor canvas = Theme::shared().palette().canvas;
    const QPointF origin = tile->mapToScene(QPointF(0, 0));
    // Item coordinates are logical and the grabbed image is in device pixels, so each position is
    // multiplied by the ratio.
    const qreal scale = image.devicePixelRatio();
    // Two above the tile's lower edge: with the tile at 8, that is 8 + 140 - 2 = 146, or 292 at a
    // ratio of 2.
    const int bottom = int((origin.y() + tile->height() - 2) * scale);
    // Counts the pixels of that row which differ from the canvas, 4 in from either side: x from 12
    // to 183 at a ratio of 1. More than 90 must differ with a series, none without.
    int tinted = 0;
    for (int x = int((origin.x() + 4) * scale); x < int((origin.x() + tile->width() - 4) * scale); ++x)
        tinted += image.pixelColor(x, bottom) != canvas;
    if (c.sparkline) {
        EXPECT_GT(tinted, int(tile->width() * scale / 2));
        EXPECT_NEAR(spark->height(), tile->height() * 0.6, 0.5);
        EXPECT_EQ(spark->mapToItem(tile, QPointF(0, spark->height())).y(), tile->height());
        EXPECT_EQ(spark->property("color").value<QColor>(),
                  m_scene.item(u"kpiValue"_s, tile)->property("color").value<QColor>());
        // Taking no button lets a click on the series reach the tile below it.
        EXPECT_EQ(spark->acceptedMouseButtons(), Qt::NoButton);
    } else {
        EXPECT_EQ(tinted, 0);
    }
    m_scene.screenshot(u"instrument"_s, QString::fromStdString("value-" + c.name));
}

// Shows one instrument over the whole window, so positions in the window are positions in the
// view. The dial and the chart tests share it. When changeable is false the view gets null instead
// of a function, which is the state that must leave taps without effect.
const char kDialScene[] = R"(
import QtQuick
import PelorinLink.Design
import PelorinLink.Kpis
import PelorinLink.Dashboard
Rectangle {
    id: scene
    required property KpiEngine engine
    required property var instrument
    required property bool changeable
    property bool compactView: false
    property var changes: []
    color: Theme.palette.canvas
    InstrumentView {
        objectName: "dial"
        anchors.fill: parent
        item: scene.instrument
        compact: scene.compactView
        engine: scene.engine
        change: scene.changeable ? function (next) { scene.changes = scene.changes.concat([next]) } : null
    }
}
)";

/** A tap on a 400 × 400 dial and the instrument it hands back, when any. */
struct DialTapCase
{
    std::string name;
    QVariantMap item;
    bool changeable;
    QPointF point;
    /** The field the tap changes and its new text; empty when nothing is handed back. */
    QString field;
    QString value;
    friend void PrintTo(const DialTapCase &c, std::ostream *os) { *os << c.name; }
};

class DialInstrumentViewTest : public ::testing::TestWithParam<std::tuple<TestQuick::ThemeCase, DialTapCase>>,
                               protected KpiEngineStores
{
protected:
    void SetUp() override { m_scene.setUp(std::get<0>(GetParam()).preference); }
    void TearDown() override { m_scene.tearDown(); }

    TestQuick::ThemedScene m_scene;
};

// The marker is checked by pixels, its reading by the accessible text, the tap by what the
// callback receives. The tap comes last, after the screenshot, so the picture is that of the
// instrument as given.
TEST_P(DialInstrumentViewTest, PaintsTheWindMarkerByItsSideAndHandsBackTheTappedMode)
{
    const DialTapCase &c = std::get<1>(GetParam());
    // Heading 000°, true wind from 317.6°: 42.4° on the port bow, 14.2 kn.
    feed({"$IIHDT,000.0,T", "$IIMWD,317.6,T,317.6,M,14.2,N,7.3,M"});
    QVariantMap item = c.item;
    item.insert(u"id"_s, u"dial"_s);
    QQuickItem *root = m_scene.open(kDialScene, QSize(400, 400),
                                    {{u"engine"_s, QVariant::fromValue(&engine)},
                                     {u"instrument"_s, item},
                                     {u"changeable"_s, c.changeable}});
    ASSERT_NE(root, nullptr);

    const QImage image = m_scene.grab();
    // Turns an angle and a radius into the colour at that place: polar() is taken relative to the
    // dial's centre, which is at 200, 200 in this window.
    const auto pixel = [&image](double angle, double radius) {
        const QPointF p = (DialDrawing::polar(angle, radius) + QPointF(200, 200)) * image.devicePixelRatio();
        return image.pixelColor(int(p.x()), int(p.y()));
    };
    // A missing windAngle reads as true wind. The apparent cases are left out, since the side and
    // the text expected here are those of the true wind.
    if (item.value(u"type"_s) == u"wind"_s && item.value(u"windAngle"_s) != u"apparent"_s) {
        // Same radius, mirrored angles: 317.6 - 360 = -42.4 falls on the port marker and 42.4 on
        // the other side, so a marker drawn on neither side or alike on both would fail.
        EXPECT_NE(pixel(-42.4, 145), pixel(42.4, 145));
        // The angle is spoken as a whole number with its side, 42.4 as 42° BÂB, the speed with one
        // decimal and a comma.
        EXPECT_EQ(m_scene.item(u"windDial"_s)->property("accessibleText").toString(),
                  u"Cadran de vent : TWA 42° BÂB, TWS 14,2 nœuds"_s);
        // The switches' accessible areas lie over the circle of radius 110 and the top-left reading.
        QQuickItem *windSwitch = m_scene.item(u"windSwitch"_s);
        QQuickItem *speedSwitch = m_scene.item(u"speedSwitch"_s);
        ASSERT_TRUE(windSwitch && speedSwitch);
        // The square around the circle: 200 - 110 = 90 for the corner, 2 × 110 = 220 for the side.
        EXPECT_EQ(QRectF(windSwitch->position(), windSwitch->size()), QRectF(90, 90, 220, 220));
        EXPECT_EQ(QRectF(speedSwitch->position(), speedSwitch->size()).toRect(), QRect(0, 0, 112, 72));
    }
    m_scene.screenshot(u"instrument"_s, QString::fromStdString("dial-" + c.name));

    QTest::mouseClick(m_scene.window(), Qt::LeftButton, {}, c.point.toPoint());
    TestAsync::spin();
    const QVariantList changes = root->property("changes").toList();
    if (c.field.isEmpty()) {
        EXPECT_TRUE(changes.isEmpty());
        return;
    }
    ASSERT_EQ(changes.size(), 1);
    const QVariantMap next = changes.front().toMap();
    EXPECT_EQ(next.value(c.field).toString(), c.value);
    // The callback receives a whole instrument, so the fields the tap does not concern have to
    // come back as they were.
    EXPECT_EQ(next.value(u"id"_s).toString(), u"dial"_s);
    EXPECT_EQ(next.value(u"type"_s), item.value(u"type"_s));
}

// Readings measured longer ago than the telemetry's staleness: both dials take the age, paint
// again with it and say it in their accessible text; new data makes them fresh again.
class DialAgeViewTest : public ::testing::TestWithParam<std::tuple<TestQuick::ThemeCase, QString>>,
                        protected KpiEngineStores
{
protected:
    void SetUp() override { m_scene.setUp(std::get<0>(GetParam()).preference); }
    void TearDown() override { m_scene.tearDown(); }

    TestQuick::ThemedScene m_scene;
};

TEST_P(DialAgeViewTest, TakesTheAgeOfOldReadings)
{
    const QString type = std::get<1>(GetParam());
    feed({"$IIHDT,000.0,T", "$IIMWD,317.6,T,317.6,M,14.2,N,7.3,M"});
    QQuickItem *root = m_scene.open(kDialScene, QSize(400, 400),
                                    {{u"engine"_s, QVariant::fromValue(&engine)},
                                     {u"instrument"_s, instrumentFields({{u"id"_s, u"dial"_s}, {u"type"_s, type}})},
                                     {u"changeable"_s, false}});
    ASSERT_NE(root, nullptr);
    QQuickItem *dial = m_scene.item(type == u"wind"_s ? u"windDial"_s : u"compassDial"_s);
    ASSERT_NE(dial, nullptr);
    const auto age = [dial] {
        if (const auto *wind = qobject_cast<WindDial *>(dial))
            return wind->readings().age;
        return qobject_cast<CompassDial *>(dial)->readings().age;
    };
    const auto said = [dial] { return dial->property("accessibleText").toString(); };
    EXPECT_EQ(age(), std::nullopt);
    EXPECT_EQ(said().indexOf(u"mesurée"_s), -1) << qPrintable(said());

    // One second past the limit and no new sentence: only the clock moves, so the change can come
    // from nothing but the passing time.
    time.advance(ReadingAge::kStaleAfter + 1s);
    TestAsync::spin();
    EXPECT_EQ(age(), u"il y a 1 min"_s);
    EXPECT_TRUE(said().endsWith(u", mesurée il y a 1 min"_s)) << qPrintable(said());
    m_scene.screenshot(u"instrument"_s, u"dial-old-"_s + type);

    // Moves on by the engine's notify interval before the new sentences, so that the update just
    // made does not hold them back.
    time.advance(KpiEngine::kNotifyInterval);
    feed({"$IIHDT,000.0,T", "$IIMWD,317.6,T,317.6,M,14.2,N,7.3,M"});
    TestAsync::spin();
    EXPECT_EQ(age(), std::nullopt);
    EXPECT_EQ(said().indexOf(u"mesurée"_s), -1) << qPrintable(said());
}

INSTANTIATE_TEST_SUITE_P(Dials, DialAgeViewTest,
                         ::testing::Combine(TestQuick::kThemes, ::testing::Values(u"wind"_s, u"compass"_s)),
                         [](const auto &info) {
                             return std::get<0>(info.param).name + "_" + std::get<1>(info.param).toStdString();
                         });

/** A chart instrument over some minutes of SOG: its header, its body and the window a click hands back. */
struct ChartCase
{
    std::string name;
    QVariantMap item;
    bool changeable;
    int minutes;
    bool compact;
    QString chip;
    bool drawn;
    /** The window handed back by a click; none when the button does nothing. */
    std::optional<int> nextWindow;
    friend void PrintTo(const ChartCase &c, std::ostream *os) { *os << c.name; }
};

class ChartInstrumentViewTest : public ::testing::TestWithParam<std::tuple<TestQuick::ThemeCase, ChartCase>>,
                                protected KpiEngineStores
{
protected:
    void SetUp() override { m_scene.setUp(std::get<0>(GetParam()).preference); }
    void TearDown() override { m_scene.tearDown(); }

    TestQuick::ThemedScene m_scene;
};

// Reads the header and body first, then clicks the window button once and compares the instrument
// handed back. The SOG samples also serve the cases without a kpi, which fall back to sog.
TEST_P(ChartInstrumentViewTest, ShowsItsWindowAndSeriesAndHandsBackTheNextWindow)
{
    const ChartCase &c = std::get<1>(GetParam());
    sailMinutes(*this, c.minutes);
    QVariantMap item = c.item;
    item.insert(u"id"_s, u"chart"_s);
    item.insert(u"type"_s, u"chart"_s);
    QQuickItem *root = m_scene.open(kDialScene, QSize(360, 220),
                                    {{u"engine"_s, QVariant::fromValue(&engine)},
                                     {u"instrument"_s, item},
                                     {u"changeable"_s, c.changeable},
                                     {u"compactView"_s, c.compact}});
    ASSERT_NE(root, nullptr);

    EXPECT_EQ(m_scene.text(u"chartWindowChip"_s), c.chip);
    EXPECT_EQ(m_scene.item(u"chartLabel"_s)->property("font").value<QFont>().pixelSize(), c.compact ? 9 : 12);
    EXPECT_EQ(m_scene.item(u"chartWindowChip"_s)->property("font").value<QFont>().pixelSize(), c.compact ? 8 : 10);
    EXPECT_EQ(m_scene.text(u"chartLabel"_s), engine.display(u"sog"_s).label);
    EXPECT_EQ(m_scene.item(u"chartSeries"_s) != nullptr, c.drawn);
    if (!c.drawn) {
        // Only the part before the separator belongs in the sentence: "15 min · moy." gives "15
        // min", and a chip without a separator is taken whole.
        EXPECT_EQ(m_scene.text(u"chartTooLittleData"_s), u"Pas encore assez de données sur "_s + c.chip.section(u" ·"_s, 0, 0));
    }
    m_scene.screenshot(u"instrument"_s, QString::fromStdString("chart-" + c.name));

    QQuickItem *button = m_scene.item(u"chartWindowButton"_s);
    ASSERT_NE(button, nullptr);
    // Without a callback the button is there but disabled, and the click below must do nothing.
    EXPECT_EQ(button->isEnabled(), c.changeable);
    const QPointF centre = button->mapToScene(QPointF(button->width() / 2, button->height() / 2));
    QTest::mouseClick(m_scene.window(), Qt::LeftButton, {}, centre.toPoint());
    TestAsync::spin();
    const QVariantList changes = root->property("changes").toList();
    if (!c.nextWindow) {
        EXPECT_TRUE(changes.isEmpty());
        return;
    }
    ASSERT_EQ(changes.size(), 1);
    const QVariantMap next = changes.front().toMap();
    EXPECT_EQ(next.value(u"windowMinutes"_s).toInt(), *c.nextWindow);
    EXPECT_EQ(next.value(u"id"_s).toString(), u"chart"_s);
    // An absent smoothing reads as 0 on both sides, so the check holds for cases with and without
    // it; the new window must not reset it.
    EXPECT_EQ(next.value(u"smoothingSeconds"_s).toInt(), item.value(u"smoothingSeconds"_s).toInt());
}


// The series needs both: spark set to true and two samples. The cases with 1 and 2 samples stand
// on either side of that limit. An absent kpi reads as sog, and the window and smoothing fields
// must not keep the series away.
const auto kSparkCases = ::testing::Values(
    SparkCase{"sparkAbsent", instrumentFields({{u"kpi"_s, u"sog"_s}}), 5, false},
    SparkCase{"sparkFalse", instrumentFields({{u"kpi"_s, u"sog"_s}, {u"spark"_s, false}}), 5, false},
    SparkCase{"sparkOneSample", instrumentFields({{u"kpi"_s, u"sog"_s}, {u"spark"_s, true}}), 1, false},
    SparkCase{"sparkTwoSamples", instrumentFields({{u"kpi"_s, u"sog"_s}, {u"spark"_s, true}}), 2, true},
    SparkCase{"kpiAbsentReadsSog", instrumentFields({{u"spark"_s, true}}), 5, true},
    SparkCase{"colourSet", instrumentFields({{u"kpi"_s, u"sog"_s}, {u"spark"_s, true}, {u"color"_s, u"#7c3aed"_s}}), 5, true},
    SparkCase{"windowOfTheInstrumentIgnored",
              instrumentFields({{u"kpi"_s, u"sog"_s}, {u"spark"_s, true}, {u"windowMinutes"_s, 180}, {u"smoothingSeconds"_s, 300}}),
              5, true});

// On the wind dial the place decides. 230, 180 is about 36 from the centre, within the radius of
// 110, and switches the wind; 20, 20 and 70, 40 lie in the 112 × 72 corner and switch the speed;
// 380, 20 lies in neither. The compass takes a tap in its centre and near its corner alike, so
// even 380, 390 counts.
const auto kDialTapCases = ::testing::Values(
    DialTapCase{"windCentreToApparent", instrumentFields({{u"type"_s, u"wind"_s}}), true, {200, 200}, u"windAngle"_s, u"apparent"_s},
    DialTapCase{"windCentreToTrue", instrumentFields({{u"type"_s, u"wind"_s}, {u"windAngle"_s, u"apparent"_s}}), true, {230, 180},
                u"windAngle"_s, u"true"_s},
    DialTapCase{"windTopLeftToStw", instrumentFields({{u"type"_s, u"wind"_s}, {u"boatSpeed"_s, u"knots"_s}}), true, {20, 20},
                u"boatSpeed"_s, u"stw"_s},
    DialTapCase{"windTopLeftToSog", instrumentFields({{u"type"_s, u"wind"_s}, {u"boatSpeed"_s, u"stw"_s}}), true, {70, 40},
                u"boatSpeed"_s, u"sog"_s},
    DialTapCase{"windTopRightNothing", instrumentFields({{u"type"_s, u"wind"_s}}), true, {380, 20}, {}, {}},
    DialTapCase{"windWithoutCallback", instrumentFields({{u"type"_s, u"wind"_s}}), false, {200, 200}, {}, {}},
    DialTapCase{"compassToHeading", instrumentFields({{u"type"_s, u"compass"_s}}), true, {380, 390}, u"course"_s, u"heading"_s},
    DialTapCase{"compassToCog", instrumentFields({{u"type"_s, u"compass"_s}, {u"course"_s, u"heading"_s}}), true, {200, 200},
                u"course"_s, u"cog"_s},
    DialTapCase{"compassWithoutCallback", instrumentFields({{u"type"_s, u"compass"_s}}), false, {200, 200}, {}, {}});

INSTANTIATE_TEST_SUITE_P(Dials, DialInstrumentViewTest, ::testing::Combine(TestQuick::kThemes, kDialTapCases),
                         [](const auto &info) {
                             return std::get<0>(info.param).name + "_" + std::get<1>(info.param).name;
                         });

// The windows follow one another in a ring; the cases show 5 to 15, 15 to 30, 60 to 180 and 180
// back to 5. A missing window is 15, and so is 45, which is not in the list: the next is then 30.
// A smoothing of 0 leaves the mark off the chip.
const auto kChartCases = ::testing::Values(
    ChartCase{"defaultsOneValue", {}, true, 1, false, u"15 min"_s, false, 30},
    ChartCase{"twoValues", instrumentFields({{u"kpi"_s, u"sog"_s}}), true, 2, false, u"15 min"_s, true, 30},
    ChartCase{"smoothed", instrumentFields({{u"smoothingSeconds"_s, 30}}), true, 3, false, u"15 min · moy."_s, true, 30},
    ChartCase{"smoothingZero", instrumentFields({{u"smoothingSeconds"_s, 0}, {u"windowMinutes"_s, 5}}), true, 3, false, u"5 min"_s, true, 15},
    ChartCase{"threeHoursWraps", instrumentFields({{u"windowMinutes"_s, 180}}), true, 3, false, u"3 h"_s, true, 5},
    ChartCase{"offTheListReadAsDefault", instrumentFields({{u"windowMinutes"_s, 45}}), true, 3, false, u"15 min"_s, true, 30},
    ChartCase{"withoutCallback", instrumentFields({{u"windowMinutes"_s, 60}}), false, 3, false, u"1 h"_s, true, std::nullopt},
    ChartCase{"compact", instrumentFields({{u"windowMinutes"_s, 60}}), true, 3, true, u"1 h"_s, true, 180});

INSTANTIATE_TEST_SUITE_P(Charts, ChartInstrumentViewTest, ::testing::Combine(TestQuick::kThemes, kChartCases),
                         [](const auto &info) {
                             return std::get<0>(info.param).name + "_" + std::get<1>(info.param).name;
                         });


// Puts the view at 20, 20 in a window 40 larger each way, so a margin of bare canvas surrounds it
// and shows whatever the view paints past its edges.
const char kBoundsScene[] = R"(
import QtQuick
import PelorinLink.Design
import PelorinLink.Kpis
import PelorinLink.Dashboard
Rectangle {
    id: scene
    required property KpiEngine engine
    required property var instrument
    required property size viewSize
    color: Theme.palette.canvas
    InstrumentView {
        objectName: "boundedView"
        x: 20; y: 20
        width: scene.viewSize.width; height: scene.viewSize.height
        item: scene.instrument
        engine: scene.engine
        change: function (next) {}
    }
}
)";

/** The history an instrument is shown over. */
enum class BoundsHistory { oneSample, minutes, millionPoints };

/** An instrument at a size and over a history it may not expect, and the series item to load when any. */
struct BoundsCase
{
    std::string name;
    QVariantMap item;
    QSize size;
    BoundsHistory history;
    friend void PrintTo(const BoundsCase &c, std::ostream *os) { *os << c.name; }
};

class InstrumentViewBoundsTest : public ::testing::TestWithParam<BoundsCase>, protected KpiEngineStores
{
protected:
    void SetUp() override { m_scene.setUp(ThemeStore::Preference::Dark); }
    void TearDown() override { m_scene.tearDown(); }

    TestQuick::ThemedScene m_scene;
};

// Opens the view on a short feed, swaps in a huge series where the case asks for it, then compares
// each pixel of the margin with the canvas. The image must be grabbed after the swap, or the long
// series would not be in it.
TEST_P(InstrumentViewBoundsTest, PaintsNothingOutsideItself)
{
    const BoundsCase &c = GetParam();
    feed({"$IIHDT,010.0,T", "$IIMWD,317.6,T,317.6,M,14.2,N,7.3,M"});
    // The case with a million points also sails six minutes: with a single sample there would be
    // no series item to hand the points to.
    sailMinutes(*this, c.history == BoundsHistory::oneSample ? 1 : 6);
    QVariantMap item = c.item;
    item.insert(u"id"_s, u"bounded"_s);
    const QSize window(c.size.width() + 40, c.size.height() + 40);
    ASSERT_NE(m_scene.open(kBoundsScene, window,
                           {{u"engine"_s, QVariant::fromValue(&engine)}, {u"instrument"_s, item}, {u"viewSize"_s, QSizeF(c.size)}}),
              nullptr);
    if (c.history == BoundsHistory::millionPoints) {
        // A series far longer than any history the engine keeps, handed straight to the painted item.
        auto *plot = qobject_cast<SeriesPlot *>(m_scene.item(u"sparkline"_s) ? m_scene.item(u"sparkline"_s)
                                                                              : m_scene.item(u"chartSeries"_s));
        ASSERT_NE(plot, nullptr);
        std::vector<SeriesPoint> points;
        points.reserve(1'000'000);
        // The points are 100 ms apart and span about 27.8 hours, with values that swing between
        // -1,000,000 and 1,000,000: far more points than columns to draw.
        for (int i = 0; i < 1'000'000; ++i)
            points.push_back({qint64(i) * 100, 1e6 * std::sin(i * 0.001)});
        plot->setPoints(std::move(points));
    }

    const QImage image = m_scene.grab();
    ASSERT_FALSE(image.isNull());
    const QColor canvas = Theme::shared().palette().canvas;
    const qreal scale = image.devicePixelRatio();
    // With a view of 0 × 0 this rectangle holds no point, so the whole image counts as outside.
    const QRect inside(QPoint(int(20 * scale), int(20 * scale)), c.size * scale);
    int outside = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (!inside.contains(x, y) && image.pixelColor(x, y) != canvas)
                ++outside;
        }
    }
    EXPECT_EQ(outside, 0);
}

// Each type meets an empty view and one of 10,000 × 20; single samples, a million points and odd
// colour texts are spread over the types, the million points only where there is a series.
INSTANTIATE_TEST_SUITE_P(
    BadInput, InstrumentViewBoundsTest,
    ::testing::Values(
        BoundsCase{"valueEmptyView", instrumentFields({{u"type"_s, u"value"_s}, {u"spark"_s, true}}), {0, 0}, BoundsHistory::minutes},
        BoundsCase{"valueWideFlatView", instrumentFields({{u"type"_s, u"value"_s}, {u"spark"_s, true}}), {10'000, 20},
                   BoundsHistory::minutes},
        BoundsCase{"valueOneSample", instrumentFields({{u"type"_s, u"value"_s}, {u"spark"_s, true}}), {180, 140},
                   BoundsHistory::oneSample},
        BoundsCase{"valueMillionPoints", instrumentFields({{u"type"_s, u"value"_s}, {u"spark"_s, true}}), {180, 140},
                   BoundsHistory::millionPoints},
        BoundsCase{"valueInvalidColour",
                   instrumentFields({{u"type"_s, u"value"_s}, {u"spark"_s, true}, {u"color"_s, u"#zz00zz"_s}}), {180, 140},
                   BoundsHistory::minutes},
        BoundsCase{"chartEmptyView", instrumentFields({{u"type"_s, u"chart"_s}}), {0, 0}, BoundsHistory::minutes},
        BoundsCase{"chartWideFlatView", instrumentFields({{u"type"_s, u"chart"_s}}), {10'000, 20}, BoundsHistory::minutes},
        BoundsCase{"chartOneSample", instrumentFields({{u"type"_s, u"chart"_s}}), {360, 220}, BoundsHistory::oneSample},
        BoundsCase{"chartMillionPoints", instrumentFields({{u"type"_s, u"chart"_s}, {u"windowMinutes"_s, 180}}), {360, 220},
                   BoundsHistory::millionPoints},
        BoundsCase{"chartInvalidColour", instrumentFields({{u"type"_s, u"chart"_s}, {u"color"_s, u"rouge"_s}}), {360, 220},
                   BoundsHistory::minutes},
        BoundsCase{"windEmptyView", instrumentFields({{u"type"_s, u"wind"_s}}), {0, 0}, BoundsHistory::minutes},
        BoundsCase{"windWideFlatView", instrumentFields({{u"type"_s, u"wind"_s}}), {10'000, 20}, BoundsHistory::minutes},
        BoundsCase{"windOneSample", instrumentFields({{u"type"_s, u"wind"_s}}), {300, 300}, BoundsHistory::oneSample},
        BoundsCase{"compassEmptyView", instrumentFields({{u"type"_s, u"compass"_s}}), {0, 0}, BoundsHistory::minutes},
        BoundsCase{"compassWideFlatView", instrumentFields({{u"type"_s, u"compass"_s}}), {10'000, 20}, BoundsHistory::minutes},
        BoundsCase{"compassInvalidColour", instrumentFields({{u"type"_s, u"compass"_s}, {u"color"_s, u"#1234"_s}}), {300, 300},
                   BoundsHistory::oneSample}),
    [](const auto &info) { return info.param.name; });

// A dial draws again when what it shows changes, and keeps its picture when the engine's new
// second reads as the same figures.
template<typename Dial>
class CountingDial : public Dial
{
public:
    // Counts before the real paint, so a repaint is seen without comparing pictures.
    void paint(QPainter *painter) override
    {
        ++paints;
        Dial::paint(painter);
    }
    int paints = 0;
};

struct DialRepaintCase
{
    std::string name;
    QString type;
    /** The sentences of the second after the first one (heading 000°, true wind 317.6° at 14.2 kn). */
    std::vector<const char *> next;
    bool repainted;
    friend void PrintTo(const DialRepaintCase &c, std::ostream *os) { *os << c.name; }
};

// No themed scene: the dial is built in C++ in a window of its own, and only the stores are
// shared.
class DialRepaintTest : public ::testing::TestWithParam<DialRepaintCase>, protected KpiEngineStores {};

// Grabs the window for a first picture, feeds a second set of sentences a second later and grabs
// again: the grab renders a frame, but the item's paint() runs only when an update was asked for.
// A template, since the counter has to derive from the concrete dial.
template<typename Dial>
void dialRepaintRun(KpiEngineStores &stores, const DialRepaintCase &c)
{
    stores.feed({"$IIHDT,000.0,T", "$IIMWD,317.6,T,317.6,M,14.2,N,7.3,M"});
    TestAsync::spin();
    // Declared before the dial, so the dial is destroyed first and leaves the window while it
    // still exists.
    QQuickWindow window;
    window.resize(320, 320);
    CountingDial<Dial> dial;
    dial.setEngine(&stores.engine);
    dial.setInstrument({{u"id"_s, u"dial"_s}, {u"type"_s, c.type}});
    // QML would call this after setting the properties. In QQuickItem the method is protected, so
    // the call goes through the interface, where it is public.
    static_cast<QQmlParserStatus &>(dial).componentComplete();
    dial.setParentItem(window.contentItem());
    dial.setSize({300, 300});
    window.show();
    ASSERT_FALSE(window.grabWindow().isNull());
    // Taken as the baseline because the first picture may need more than one paint.
    const int first = dial.paints;
    ASSERT_GE(first, 1);
    // The same figures must still come as a new reading, one second later, or the unchanged cases
    // would test nothing.
    stores.time.advance(1s);
    for (const char *sentence : c.next) {
        stores.local.markMessage(true, NMEAInstant::now(stores.time.clock()));
        // A sentence that did not parse would leave the figures as they were and let the cases
        // without a repaint pass for the wrong reason.
        ASSERT_TRUE(NMEA0183Parser::parse(QString::fromLatin1(sentence), stores.local, NMEAInstant::now(stores.time.clock())));
    }
    stores.telemetry.refresh();
    TestAsync::spin();
    ASSERT_FALSE(window.grabWindow().isNull());
    EXPECT_EQ(dial.paints > first, c.repainted);
}

TEST_P(DialRepaintTest, DrawsAgainOnlyForOtherFigures)
{
    const DialRepaintCase &c = GetParam();
    // The type is only known at run time, the dial's class at compile time; this is where one
    // turns into the other.
    if (c.type == u"wind"_s)
        dialRepaintRun<WindDial>(*this, c);
    else
        dialRepaintRun<CompassDial>(*this, c);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, DialRepaintTest, ::testing::Values(
    DialRepaintCase{"WindSameSecondAgain", u"wind"_s, {"$IIHDT,000.0,T", "$IIMWD,317.6,T,317.6,M,14.2,N,7.3,M"}, false},
    DialRepaintCase{"WindSpeedMoves", u"wind"_s, {"$IIHDT,000.0,T", "$IIMWD,317.6,T,317.6,M,14.3,N,7.4,M"}, true},
    DialRepaintCase{"WindHeadingTurnsTheRose", u"wind"_s, {"$IIHDT,000.4,T", "$IIMWD,317.6,T,317.6,M,14.2,N,7.3,M"}, true},
    DialRepaintCase{"CompassSameSecondAgain", u"compass"_s, {"$IIHDT,000.0,T", "$IIMWD,317.6,T,317.6,M,14.2,N,7.3,M"}, false},
    DialRepaintCase{"CompassWindMarkerMoves", u"compass"_s, {"$IIHDT,000.0,T", "$IIMWD,318.6,T,318.6,M,14.2,N,7.3,M"}, true}),
    [](const auto &info) { return info.param.name; });
// clang-format on

INSTANTIATE_TEST_SUITE_P(Values, ValueInstrumentViewTest, ::testing::Combine(TestQuick::kThemes, kSparkCases),
                         [](const auto &info) {
                             return std::get<0>(info.param).name + "_" + std::get<1>(info.param).name;
                         });

} // namespace
