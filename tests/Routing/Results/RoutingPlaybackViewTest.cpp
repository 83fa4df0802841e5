// The playback controls and details offscreen in the three themes over a store holding one
// computed route: buttons, Space (not while typing), cards and eyes, seeking by click and drag on
// the chart and the timeline, and the chart's paint read back from the window.
#include "Routing/Results/RoutingPlaybackModel.h"
#include "Routing/Results/RtResultRows.h"

#include "../Store/RoutingModelHarness.h"

#include "Routing/Wire/RtISO8601.h"
#include "Support/ThemedScene.h"

#include <QtGui/QColor>
#include <QtQuick/QQuickItem>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Runs the playback controls and details as QML in an offscreen window, drives them with mouse,
// keyboard and the virtual clock, and compares texts, store values and painted pixels. The fixture
// puts a two-hour route into the model, builds the playback over it and hands that object to the
// scene as a property. Input goes in through the window and changes the model by way of the
// playback; the items show the result once the event loop has spun. This departure is in epoch
// milliseconds, so the instant of a point is the departure plus 600000 times its index.
const qint64 kDeparture = *RtISO8601::epochMs(u"2026-05-01T08:00:00.000Z"_s);

/** 13 points 10 minutes apart under two sails and the engine, with gusts and waves. */
RtOptimizedRoute playbackRoute()
{
    RtOptimizedRoute route;
    route.id = u"gfs-r1"_s;
    route.departure = u"2026-05-01T08:00:00.000Z"_s;
    route.arrival = u"2026-05-01T10:00:00.000Z"_s;
    // Thirteen points make twelve stretches of 10 minutes, so point 3 is a quarter of the route
    // and point 6 its middle. The sail changes at 5 and the engine starts at 10, which gives the
    // timeline three lanes.
    for (int i = 0; i < 13; ++i) {
        RtRoutePoint p;
        p.lat = 47.6 + 0.01 * i;
        p.lon = -3.4;
        p.time = RtISO8601::string(kDeparture + qint64(i) * 600000);
        p.sogKn = 4 + 0.4 * i;
        p.stwKn = 3.8 + 0.4 * i;
        p.twsKn = 10 + i % 5;
        p.gustKn = 15 + i % 5;
        p.twdFromDeg = 245;
        p.twaDeg = 60 + 8 * i;
        p.headingDeg = 180 + i;
        p.cogDeg = 182 + i;
        p.waveM = 0.8 + 0.05 * i;
        p.currentKn = 0.4;
        p.engine = i >= 10;
        p.sail = i < 5 ? u"Génois"_s : u"Spi asymétrique"_s;
        p.manoeuvre = i == 5 ? std::optional(u"gybe"_s) : std::nullopt;
        route.points.push_back(p);
    }
    return route;
}

class RoutingPlaybackViewTest : public RoutingModelFixture, public ::testing::WithParamInterface<TestQuick::ThemeCase>
{
protected:
    // The result is set before the playback is built, so the playback starts on a model that
    // already holds the route.
    RoutingPlaybackViewTest()
    {
        model->result.set(serviceResult({playbackRoute()}));
        playback = std::make_unique<RoutingPlaybackModel>(*model);
    }
    void SetUp() override { m_scene.setUp(GetParam().preference); }
    // The scene has to be closed here and not left to the destructors: playback is declared after
    // m_scene and so destroyed before it, while the items of an open scene would still refer to
    // it.
    void TearDown() override
    {
        m_scene.close();
        m_scene.tearDown();
    }
    // The text field is in the scene to compete for the Space key, and the last Item takes the
    // spare height so that the controls and details stay at the top. QML gets a plain QObject
    // pointer; the unique_ptr keeps the ownership.
    QQuickItem *open(QSize size)
    {
        const QByteArray scene = R"(
import QtQuick
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Routing
Rectangle {
    id: root
    property var playback
    color: Theme.palette.panel
    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 12
        spacing: 12
        TextInput {
            objectName: "nameField"
            Layout.fillWidth: true
            text: "Cap sur Groix"
            color: Theme.palette.ink
        }
        RtRoutePlaybackControls {
            Layout.fillWidth: true
            playback: root.playback
            showSummary: false
        }
        RtRoutePlaybackDetails {
            Layout.fillWidth: true
            playback: root.playback
        }
        Item { Layout.fillHeight: true }
    }
}
)";
        return m_scene.open(scene, size, {{u"playback"_s, QVariant::fromValue(static_cast<QObject *>(playback.get()))}});
    }
    QQuickItem *item(const QString &name, QQuickItem *under = nullptr) const { return m_scene.item(name, under); }
    // Positions are in the target's own coordinates and are mapped to the window for each event.
    // The spins let the press be handled before the move, and the release comes at the end of the
    // drag, or at the press when there is none.
    void press(QQuickItem *target, QPointF at, std::optional<QPointF> dragTo = std::nullopt)
    {
        QTest::mousePress(m_scene.window(), Qt::LeftButton, {}, target->mapToScene(at).toPoint());
        TestAsync::spin();
        if (dragTo) {
            QTest::mouseMove(m_scene.window(), target->mapToScene(*dragTo).toPoint());
            TestAsync::spin();
        }
        QTest::mouseRelease(m_scene.window(), Qt::LeftButton, {}, target->mapToScene(dragTo.value_or(at)).toPoint());
        TestAsync::spin();
    }
    void screenshot(const QString &view) { m_scene.screenshot(u"routing-playback"_s, view); }

    TestQuick::ThemedScene m_scene;
    std::unique_ptr<RoutingPlaybackModel> playback;
};

TEST_P(RoutingPlaybackViewTest, TheButtonsAndSpaceMoveThePlaybackAndTheCardsFollow)
{
    ASSERT_TRUE(open(QSize(760, 720)));
    EXPECT_FALSE(item(u"playbackFirst"_s)->isEnabled());
    EXPECT_FALSE(item(u"playbackPrevious"_s)->isEnabled());
    EXPECT_EQ(m_scene.text(u"playbackCounter"_s), u"1 / 13"_s);
    EXPECT_EQ(m_scene.text(u"summaryElapsed"_s), u"+0 h 00 · Départ"_s);
    // The departure reads a dash although its point has a sogKn of 4, in line with a speed chart
    // that starts at the second point.
    EXPECT_EQ(m_scene.text(u"summarySpeed"_s), u"—"_s);
    screenshot(u"departure"_s);

    m_scene.click(item(u"playbackNext"_s));
    m_scene.click(item(u"playbackNext"_s));
    EXPECT_EQ(model->playbackIndex.peek(), 2);
    EXPECT_EQ(m_scene.text(u"summaryElapsed"_s).left(7), u"+0 h 20"_s);
    m_scene.click(item(u"playbackLast"_s));
    EXPECT_EQ(m_scene.text(u"playbackCounter"_s), u"13 / 13"_s);
    EXPECT_FALSE(item(u"playbackNext"_s)->isEnabled());
    EXPECT_EQ(playback->playLabel(), u"Relire le routage"_s);

    // Space plays from the departure again, and pauses
    QTest::keyClick(m_scene.window(), Qt::Key_Space);
    TestAsync::spin();
    EXPECT_TRUE(model->playing.peek());
    EXPECT_EQ(model->playbackIndex.peek(), 0);
    // 1200 ms is two steps of 600, so one advance takes the index from 0 to 2, shown as 3.
    time.advance(1200ms);
    TestAsync::spin();
    EXPECT_EQ(m_scene.text(u"playbackCounter"_s), u"3 / 13"_s);
    QTest::keyClick(m_scene.window(), Qt::Key_Space);
    TestAsync::spin();
    EXPECT_FALSE(model->playing.peek());

    // not while a text field is being typed in
    QQuickItem *field = item(u"nameField"_s);
    // With the focus in the field the key is typed as text: it adds a space at the end, and the
    // playback stays paused.
    field->forceActiveFocus();
    TestAsync::spin();
    QTest::keyClick(m_scene.window(), Qt::Key_Space);
    TestAsync::spin();
    EXPECT_FALSE(model->playing.peek());
    EXPECT_EQ(field->property("text").toString(), u"Cap sur Groix "_s) << "the space went to the field";
    field->setFocus(false);
    m_scene.window()->contentItem()->forceActiveFocus();

    // cards: the metric changes by a card, the eye only flips the map's arrows
    m_scene.click(item(u"card_sea"_s));
    EXPECT_EQ(playback->metric(), u"sea"_s);
    EXPECT_EQ(m_scene.text(u"evolutionTitle"_s), u"Évolution · Mer"_s);
    // The flag is read first and compared with its opposite, so the check does not depend on its
    // default. The metric staying at sea shows that a click on the eye does not also choose the
    // wind card.
    const bool wind = model->showWindVectors.peek();
    m_scene.click(item(u"eye_wind"_s));
    EXPECT_EQ(model->showWindVectors.peek(), !wind);
    EXPECT_EQ(playback->metric(), u"sea"_s);
    screenshot(u"sea"_s);
    m_scene.click(item(u"card_propulsion"_s));
    EXPECT_EQ(m_scene.text(u"evolutionTitle"_s), u"Évolution · Propulsion"_s);
    EXPECT_TRUE(item(u"propulsionTimeline"_s));
    EXPECT_FALSE(item(u"evolutionChart"_s)) << "the timeline in its place";
    screenshot(u"propulsion"_s);
}

TEST_P(RoutingPlaybackViewTest, ClickAndDragOnTheChartAndTheTimelineSeekByInstant)
{
    ASSERT_TRUE(open(QSize(760, 720)));
    QQuickItem *chart = item(u"evolutionChart"_s);
    ASSERT_TRUE(chart);
    // pixel to instant and back: the x of point 6 seeks point 6
    double x = 0;
    // The argument and return types have to match those of the QML function, a double here and a
    // QVariant for instantAtX below; on a mismatch invokeMethod returns false and x stays 0.
    QMetaObject::invokeMethod(chart, "xOfInstant", Q_RETURN_ARG(double, x), Q_ARG(double, double(kDeparture + 6 * 600000)));
    // Two pixels to the right is still nearest to point 6, since twelve stretches share the width
    // of the plot.
    press(chart, QPointF(x + 2, 20));
    EXPECT_EQ(model->playbackIndex.peek(), 6);
    QVariant t;
    QMetaObject::invokeMethod(chart, "instantAtX", Q_RETURN_ARG(QVariant, t), Q_ARG(double, x));
    EXPECT_NEAR(t.toDouble(), double(kDeparture + 6 * 600000), 1.0);

    // a drag keeps seeking; past the end it stays on the last point; playback stops
    model->togglePlayback();
    double x3 = 0;
    QMetaObject::invokeMethod(chart, "xOfInstant", Q_RETURN_ARG(double, x3), Q_ARG(double, double(kDeparture + 3 * 600000)));
    // The press alone would leave the index at 3; reaching 12 shows that the move seeks as well.
    press(chart, QPointF(x3, 140), QPointF(chart->width() - 1, 10));
    EXPECT_FALSE(model->playing.peek());
    EXPECT_EQ(model->playbackIndex.peek(), 12);
    press(chart, QPointF(1, 60));
    EXPECT_EQ(model->playbackIndex.peek(), 0) << "left of the plot: the first point";

    // the timeline: a quarter of the bar is 30 minutes, point 3
    m_scene.click(item(u"card_propulsion"_s));
    (void)m_scene.grab(); // laid out and drawn before it is touched
    QQuickItem *bar = item(u"timelineBar"_s);
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->height(), 3 * 22) << "Génois, Spi, Moteur";
    // y = 50 is in the third lane, the engine's, although point 3 is under Génois: the seek goes
    // by x and not by the lane that is pressed.
    press(bar, QPointF(bar->width() * 0.25, 50));
    EXPECT_EQ(model->playbackIndex.peek(), 3);
    // The press is at 60 min, point 6, and the drag goes on to 90 min, point 9; 9/12 then puts the
    // marker at 0.75 of the bar.
    press(bar, QPointF(bar->width() * 0.5, 5), QPointF(bar->width() * 0.75, 30));
    EXPECT_EQ(model->playbackIndex.peek(), 9);
    EXPECT_NEAR(item(u"timelineMarker"_s)->x(), bar->width() * 0.75, 0.5);
}

TEST_P(RoutingPlaybackViewTest, TheChartPaintsItsLinesRuleAndMark)
{
    ASSERT_TRUE(open(QSize(760, 720)));
    model->seek(6);
    TestAsync::spin();
    QQuickItem *chart = item(u"evolutionChart"_s);
    const QImage image = m_scene.grab();
    const QPointF origin = chart->mapToScene(QPointF(0, 0));
    double x = 0;
    QMetaObject::invokeMethod(chart, "xOfInstant", Q_RETURN_ARG(double, x), Q_ARG(double, double(kDeparture + 6 * 600000)));
    // The grabbed image is in device pixels while item positions are not, so coordinates are
    // multiplied by the ratio before a pixel is read: at a ratio of 2, x = 100 is column 200.
    const qreal dpr = m_scene.window()->effectiveDevicePixelRatio();
    const int px = int((origin.x() + x) * dpr);
    // the rule: a column of the playback red, somewhere in the plot's height
    int red = 0;
    // The rule has one fixed red outside the night theme. There colours go through nightOf, so the
    // expected one must too.
    const QColor rule = GetParam().theme == PLPalette::Theme::NightRed
                            ? PLPalette::resolve(GetParam().theme).nightOf(QColor(u"#f43f5e"_s))
                            : QColor(u"#f43f5e"_s);
    // Counts matches down the single column of the rule, with a tolerance of 40 per channel for
    // blended pixels. A count above 60 asks for a tall line, which a small mark would not give.
    for (int y = int(origin.y() * dpr); y < int((origin.y() + chart->height()) * dpr); ++y) {
        const QColor c = image.pixelColor(px, y);
        if (std::abs(c.red() - rule.red()) < 40 && std::abs(c.green() - rule.green()) < 40 && std::abs(c.blue() - rule.blue()) < 40)
            ++red;
    }
    EXPECT_GT(red, 60) << "the rule at the playback instant";
    // the value line in the brand colour crosses the plot left of the rule
    const QColor brand = PLPalette::resolve(GetParam().theme).brand;
    int line = 0;
    for (int y = int(origin.y() * dpr); y < int((origin.y() + chart->height()) * dpr); ++y) {
        // Half of x lies between the chart's left edge and the rule. A line crosses a column in a
        // few pixels, so one match is enough, unlike for the rule.
        const QColor c = image.pixelColor(int((origin.x() + x / 2) * dpr), y);
        if (std::abs(c.red() - brand.red()) < 30 && std::abs(c.green() - brand.green()) < 30 && std::abs(c.blue() - brand.blue()) < 30)
            ++line;
    }
    EXPECT_GT(line, 0) << "the SOG line";
    // 300 less two margins of 12 leaves 276: two cards of 104 fit, three would need 312.
    m_scene.resize(QSize(300, 700));
    QQuickItem *cards = item(u"playbackCards"_s);
    EXPECT_EQ(cards->property("columns").toInt(), 2) << "a narrow panel: cards of at least 104 points";
    EXPECT_LE(cards->width(), 300 - 24);
    screenshot(u"narrow"_s);
    m_scene.resize(QSize(1000, 700));
    EXPECT_EQ(cards->property("columns").toInt(), 6) << "a wide one: all in a row";
}

// This scene has no playback, as the legend takes its entries through the items property. The same
// three entries are shown at two widths, so the width alone changes the number of columns.
TEST_P(RoutingPlaybackViewTest, ALegendThatDoesNotFitARowTurnsIntoAColumn)
{
    const QByteArray scene = R"(
import QtQuick
import PelorinLink.Design
import PelorinLink.Routing
Rectangle {
    color: Theme.palette.panel
    RtFlowLegend {
        objectName: "legend"
        anchors.fill: parent
        anchors.margins: 8
    }
}
)";
    ASSERT_TRUE(m_scene.open(scene, QSize(520, 80)));
    const QList<RtLegendEntry> entries{{.label = u"GFS - Polaire 80%"_s, .color = u"#a25ec4"_s},
                                       {.label = u"ECMWF - Polaire 80%"_s, .color = u"#6ab04c"_s},
                                       {.label = u"Sauvegardé · route 2 · AROME"_s, .color = u"#d39541"_s}};
    item(u"legend"_s)->setProperty("items", QVariant::fromValue(entries));
    // The column count depends on the layout, so the new items need a layout pass before it is
    // read.
    m_scene.layOut();
    QQuickItem *grid = item(u"legendGrid"_s);
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->property("columns").toInt(), 3) << "one row";
    m_scene.screenshot(u"routing-playback"_s, u"legend-row"_s);
    m_scene.resize(QSize(200, 80));
    EXPECT_EQ(grid->property("columns").toInt(), 1) << "one label per line";
    m_scene.screenshot(u"routing-playback"_s, u"legend-column"_s);
}

// The parameter is used twice: its preference sets up the scene, and its theme selects the palette
// that the painted pixels are compared with.
INSTANTIATE_TEST_SUITE_P(Themes, RoutingPlaybackViewTest, TestQuick::kThemes, TestQuick::themeName);

} // namespace
