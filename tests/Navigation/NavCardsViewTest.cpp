// The measurement card, the boat card, the replay bar and the map point menu offscreen in the
// three themes, over a navigation model whose replay loads from a loopback server; each view in
// the states that matter, with screenshots in the build folder for a person to check.
#include "NavCardPoints.h"
#include "NavModelScenario.h"
#include "NavRecordingEngine.h"

#include "Core/APIClient.h"
#include "Core/AppConfig.h"
#include "Navigation/MapReadingsStore.h"
#include "Navigation/NavMath.h"
#include "Waypoints/NavDataLayer.h"
#include "Navigation/NavigationMapModel.h"

#include "Support/ScriptedHttpServer.h"
#include "Support/ThemedScene.h"

#include <QtCore/QPointer>
#include <QtCore/QSettings>
#include <QtQuick/QQuickItem>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Each case builds a fresh model wired to a loopback HTTP server, opens one QML view on it, then
// drives both ends: the test sets state on the model and reads the texts, or clicks in the view
// and reads the model. Data for a replay takes the long way, from the reply queue through the
// client and the model to the bar, so replies are queued before the replay begins. The boat's
// fixes come through the harness's telemetry instead. The view holds a plain pointer to the model,
// so the scene has to go first at the end of a case.
class NavCardsViewTest : public ::testing::TestWithParam<TestQuick::ThemeCase>
{
protected:
    void SetUp() override
    {
        // The stored kind is removed before the model is built, so a choice made in an earlier
        // case cannot decide how this one starts.
        QSettings().remove(QString::fromUtf16(NavigationModel::kMeasureKindKey));
        ASSERT_TRUE(AppConfig::setBaseURL(server.baseUrl().toString()));
        // the history answers from the queue; anything else is not there
        server.setResponder([this](const RecordedRequest &request) {
            return request.target.contains("/history") ? server.takeReply() : ScriptedReply::json(404, "{}");
        });
        NavigationModel::Services services = harness.services(page.engine);
        // The harness's services are kept except for the API, which is replaced so that history
        // requests reach the scripted server.
        services.api = &client;
        model = std::make_unique<NavigationMapModel>(NavDataLayer::shared(), services);
        m_scene.setUp(GetParam().preference);
    }
    void TearDown() override
    {
        // The scene goes before the model: its bindings read the model through a raw pointer, and
        // would otherwise be left on a deleted object.
        m_scene.tearDown();
        model.reset();
        AppConfig::resetBaseURL();
    }
    QQuickItem *open(const QByteArray &view, QSize size)
    {
        // The view's source is pasted into a rectangle with the id scene, which is why the
        // snippets bind to scene.model. The model goes in as a QObject pointer and stays owned by
        // the fixture.
        return m_scene.open("import QtQuick\nimport PelorinLink.Design\nimport PelorinLink.Navigation\nimport PelorinLink.Navigation.Screen\n"
                            "Rectangle {\n  id: scene\n  property var model\n  color: Theme.palette.canvas\n"
                                + view + "\n}",
                            size, {{u"model"_s, QVariant::fromValue<QObject *>(model.get())}});
    }
    QQuickItem *item(const QString &name) const { return m_scene.item(name); }
    QString text(const QString &name) const { return m_scene.text(name); }
    void screenshot(const QString &view) { m_scene.screenshot(u"navcards"_s, view); }
    static NavigationReplay::Request outing()
    {
        // A new id on each call makes each outing a different one, even with the same bounds and
        // title. The bounds enclose the 5000 given to the trace point in the boat card's case.
        return {QUuid::createUuid(), 1000, 9000, u"Tour des Glénan par le chenal de la Pie"_s, std::nullopt};
    }

    NavModelHarness harness;
    NavRecordingEngine page;
    ScriptedHttpServer server{Clock::shared()};
    APIClient client;
    std::unique_ptr<NavigationMapModel> model;
    TestQuick::ThemedScene m_scene;
};

TEST_P(NavCardsViewTest, MeasurementCardEmptyPartialAndComplete)
{
    // The panel is named here so that the close button at the end has something to empty.
    model->setPanelId(u"measure"_s);
    model->setMeasureKind(u"bearing"_s);
    harness.placeBoat(NavCardPoints::kBoat.lat, NavCardPoints::kBoat.lon, 45, 45);
    ASSERT_TRUE(open("MeasurementCard { x: 16; y: 16; model: scene.model }", QSize(312, 560)));

    EXPECT_EQ(text(u"measureTitle"_s), u"Relèvement"_s);
    EXPECT_EQ(text(u"measureHint"_s), u"Cliquez sur la carte : relèvement et distance depuis le bateau."_s);
    ASSERT_TRUE(item(u"measureReset"_s));
    // Without a point the reset button is there but disabled, while the footer is not made at all.
    EXPECT_FALSE(item(u"measureReset"_s)->isEnabled()) << "nothing to start again";
    EXPECT_FALSE(item(u"measureFooter"_s));
    screenshot(u"measure-empty"_s);

    // the kind chosen on the card is the model's; a second tap on it still empties the points
    m_scene.click(TestQuick::segment(item(u"measureKind"_s), u"Mesure"_s));
    EXPECT_EQ(model->measureKind(), u"distance"_s);
    // A point is put in first, otherwise the second tap on the selected segment would have nothing
    // to empty and the check would prove nothing.
    model->setMeasurePoints({NavCardPoints::away(30, 1)});
    m_scene.click(TestQuick::segment(item(u"measureKind"_s), u"Mesure"_s));
    EXPECT_TRUE(model->measurePoints().empty());

    // The kind is now distance, where a leg needs two points. With one, the hint is gone and reset
    // and footer are there, but there are no blocks yet.
    model->setMeasurePoints({NavCardPoints::away(30, 1)});
    EXPECT_FALSE(item(u"measureHint"_s));
    EXPECT_FALSE(item(u"measureBlocks"_s)) << "one point makes no leg";
    EXPECT_TRUE(item(u"measureFooter"_s));
    EXPECT_TRUE(item(u"measureReset"_s)->isEnabled());
    screenshot(u"measure-partial"_s);

    // Twelve points make eleven legs. The last one, i = 11, is away(305, 17.5), from 30 + 25 × 11
    // and 1 + 1.5 × 11.
    std::vector<NavPoint> chain{NavCardPoints::away(30, 1)};
    for (int i = 1; i < 12; ++i)
        chain.push_back(NavCardPoints::away(30 + 25 * i, 1 + 1.5 * i));
    model->setMeasurePoints(chain);
    EXPECT_EQ(text(u"blockTitle"_s), u"A → B"_s);
    EXPECT_TRUE(text(u"measureTotal"_s).startsWith(u"Total "_s));
    ASSERT_TRUE(item(u"measureBlocks"_s));
    // The bound is on the list's own height, so the footer checked next still has its place below
    // eleven legs.
    EXPECT_LE(item(u"measureBlocks"_s)->height(), 260) << "a long chain scrolls inside the card";
    EXPECT_TRUE(item(u"measureFooter"_s));
    screenshot(u"measure-complete"_s);

    // Reset empties the points and keeps the kind; leaving the panel is the close button's work.
    m_scene.click(item(u"measureReset"_s));
    EXPECT_TRUE(model->measurePoints().empty());
    EXPECT_EQ(model->measureKind(), u"distance"_s);
    m_scene.click(item(u"measureClose"_s));
    EXPECT_EQ(model->panelId(), QString());
}

TEST_P(NavCardsViewTest, BoatCardLiveReplayAndWithoutData)
{
    ASSERT_TRUE(open("BoatCard { x: 16; y: 16; width: 440; model: scene.model; vesselName: \"\" }", QSize(472, 640)));
    // no data at all
    EXPECT_EQ(text(u"boatTitle"_s), u"Bateau"_s);
    EXPECT_EQ(text(u"boatTime"_s), u"—"_s);
    EXPECT_EQ(text(u"boatSource"_s), u"— · "_s);
    EXPECT_EQ(text(u"boatCourse"_s), u"—"_s);
    EXPECT_EQ(text(u"boatFigure0_now"_s), u"—"_s);
    // A QPointer turns null when its item is destroyed. If the row were made again, the comparison
    // below would then fail, even if the new item had the old one's address.
    const QPointer<QQuickItem> sogNow = item(u"boatFigure0_now"_s);
    EXPECT_TRUE(item(u"boatGotoHint"_s)) << "no GOTO, no laylines";
    EXPECT_FALSE(item(u"boatLaylines"_s)->isEnabled());
    screenshot(u"boatcard-nodata"_s);

    // live: a fresh fix from the boat's instruments with its wind
    BoatState boat;
    // 90 seconds back reads as "il y a 1 min" because minutes are cut, not rounded. It also leaves
    // 30 seconds before the text would change, so a slow run does not matter.
    boat.date = QDateTime::fromMSecsSinceEpoch(Clock::shared().epochMs() - 90'000);
    boat.lat = NavCardPoints::kBoat.lat;
    boat.lon = NavCardPoints::kBoat.lon;
    boat.sog = 6.42;
    boat.cog = 247;
    // The wind has a speed but no direction, which is what brings up the note once the arrow is
    // chosen.
    boat.tws = 14.3;
    boat.positionOrigin = TelemetryOrigin::NMEA;
    harness.telemetry.setBoat(boat);
    EXPECT_EQ(text(u"boatTime"_s), u"il y a 1 min"_s);
    EXPECT_TRUE(text(u"boatSource"_s).startsWith(u"Instruments du bord (NMEA) · "_s));
    // With eight sectors of 45°, SO runs from 202.5° to 247.5°, so 247 is just inside it.
    EXPECT_EQ(text(u"boatCourse"_s), u"247° SO"_s);
    // Figures have one decimal and a French comma: 6.42 becomes 6,4.
    EXPECT_EQ(text(u"boatFigure0_now"_s), u"6,4"_s);
    EXPECT_EQ(item(u"boatFigure0_now"_s), sogNow.data()) << "a new fix changes the figures' texts, it does not make them again";
    EXPECT_EQ(text(u"boatFigure1_label"_s), u"TWS kn"_s);
    EXPECT_EQ(text(u"boatFigure1_now"_s), u"14,3"_s);
    EXPECT_EQ(text(u"boatFirstHead"_s), u"Dernier"_s);
    EXPECT_FALSE(item(u"boatWindNote"_s));
    m_scene.click(TestQuick::segment(item(u"boatWind"_s), u"Flèche"_s));
    EXPECT_EQ(model->boatWind(), u"arrow"_s);
    EXPECT_TRUE(item(u"boatWindNote"_s)) << "the wind's direction is unknown";
    m_scene.click(TestQuick::segment(item(u"vectorPicker"_s), u"Infini"_s));
    // "Infini" is stored as a floating-point infinity and "Masqué" as 0, so code that reads the
    // minutes has to cope with both.
    EXPECT_TRUE(std::isinf(model->vectorMinutes()));
    screenshot(u"boatcard-live"_s);
    m_scene.click(TestQuick::segment(item(u"vectorPicker"_s), u"Masqué"_s));
    EXPECT_EQ(model->vectorMinutes(), 0);
    m_scene.click(TestQuick::segment(item(u"boatWind"_s), u"Masqué"_s));

    // a replayed point: no pulse, "Replay" at the right and over the first column
    model->beginReplay(outing());
    // The trace is put straight into the model with its first point current, so no server reply is
    // needed for the card to show a replayed point.
    model->setReplay(model->replay(), {NavCardPoints::tracePoint(5000, 47.4, -3.3, 5.5, 120.0)}, 0);
    // The signal is sent by hand so that bindings on the points read them again before the texts
    // are checked.
    Q_EMIT model->replayPointsChanged();
    EXPECT_EQ(text(u"boatTime"_s), u"Replay"_s);
    EXPECT_EQ(text(u"boatFirstHead"_s), u"Replay"_s);
    EXPECT_EQ(text(u"boatFigure0_now"_s), u"5,5"_s);
    EXPECT_FALSE(item(u"boatStatusDot"_s)->property("pulsing").toBool());
    screenshot(u"boatcard-replay"_s);

    m_scene.click(item(u"boatCardOK"_s));
}

TEST_P(NavCardsViewTest, ReplayBarLoadingFailedAndPlaying)
{
    harness.telemetry.start(u"v1"_s);
    harness.telemetry.stop();
    // The reply that stalls is queued before the replay begins, since the request takes the next
    // one. It holds the loading state still, so the checks below do not race with an answer.
    server.enqueue(ScriptedReply::stall());
    model->beginReplay(outing());
    ASSERT_TRUE(open("ReplayBar { x: 16; y: 16; width: 760; model: scene.model }", QSize(792, 150)));
    EXPECT_TRUE(model->traceLoading());
    EXPECT_TRUE(item(u"replayLoading"_s)) << "the points are on their way";
    EXPECT_FALSE(item(u"replaySlider"_s));
    EXPECT_FALSE(item(u"replayPlay"_s)->isEnabled());
    EXPECT_EQ(text(u"replayClock"_s), u"—"_s);
    EXPECT_EQ(text(u"replayState"_s), u"REPLAY EN PAUSE"_s);
    screenshot(u"replay-loading"_s);

    server.enqueue(ScriptedReply::json(500, R"({"error":"panne"})"));
    // This replay begins while the first request is still hanging; the new request takes the 500
    // from the queue, and the loading sign gives way to the error.
    model->beginReplay(outing());
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !model->replayError().isEmpty(); }));
    EXPECT_FALSE(item(u"replayLoading"_s));
    // Just the start of the message is compared, which leaves the reason after the colon free to
    // change.
    EXPECT_TRUE(text(u"replayError"_s).startsWith(u"Impossible de charger cette sortie : "_s));
    screenshot(u"replay-error"_s);

    JSONValue::Array points;
    // Eight points 10 000 apart in ts, from 47.10 to 47.17 in latitude.
    for (int i = 0; i < 8; ++i)
        points.push_back(JSONValue::object({{"ts", 1'784'000'000'000 + i * 10'000}, {"lat", 47.1 + 0.01 * i},
                                            {"lng", -3.5}, {"sog", 5.0}}));
    // One page carries the whole trace: the cursor is an empty JSON value and no further reply is
    // queued. The points are moved into it, so the array must not be used afterwards.
    server.enqueue(ScriptedReply::json(
        200, JSONValue::object({{"points", JSONValue(std::move(points))}, {"nextCursor", JSONValue()}}).data()));
    model->beginReplay(outing());
    // Both conditions are waited for, so the checks start neither on a trace still loading nor on
    // one without its eight points.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !model->traceLoading() && model->replayCount() == 8; }));
    EXPECT_TRUE(item(u"replaySlider"_s));
    EXPECT_FALSE(item(u"replayError"_s));
    (void)m_scene.grab(); // a frame: the slider takes its place under the header
    m_scene.click(item(u"replayPlay"_s));
    EXPECT_TRUE(model->replayPlaying());
    m_scene.click(TestQuick::segment(item(u"replaySpeed"_s), u"×1,5"_s));
    // 1.5 has an exact binary form, so plain equality is enough here.
    EXPECT_EQ(model->replaySpeed(), 1.5);
    EXPECT_TRUE(model->replayPlaying()) << "a new speed keeps playing";
    EXPECT_EQ(text(u"replayState"_s), u"REPLAY ×1,5"_s);
    EXPECT_EQ(text(u"replayTitle"_s), u"Tour des Glénan par le chenal de la Pie"_s);
    screenshot(u"replay-playing"_s);

    // dragging the slider pauses and shows the point under it
    QQuickItem *slider = item(u"replaySlider"_s);
    ASSERT_TRUE(slider);
    // Changing the value from code does not announce a move by the user, so the signal is raised
    // by hand after the step. Together they take the replay from point 0 to point 1.
    QMetaObject::invokeMethod(slider, "increase");
    QMetaObject::invokeMethod(slider, "moved");
    EXPECT_EQ(model->replayIndex(), 1);
    EXPECT_FALSE(model->replayPlaying());
    EXPECT_EQ(text(u"replayState"_s), u"REPLAY EN PAUSE"_s);

    m_scene.click(item(u"replayQuit"_s));
    EXPECT_FALSE(model->replaying());
}

TEST_P(NavCardsViewTest, MapPointMenuEntries)
{
    ASSERT_TRUE(open("MapPointMenu { model: scene.model }", QSize(480, 420)));
    EXPECT_FALSE(item(u"pointWeather"_s)) << "closed without a point";
    model->setContextPoint(NavContextPoint{QUuid::createUuid(), 47.6, -3.1, 200, 150});
    // The menu opens in answer to the context point; settling gives it time to do so before its
    // entries are looked up.
    m_scene.settle();
    ASSERT_TRUE(item(u"pointWeather"_s));
    EXPECT_EQ(text(u"mapPointMenuTitle"_s), u"Ce point"_s);
    screenshot(u"pointmenu"_s);

    // One entry does three things: it clears the point, opens the measure panel and sets the
    // bearing kind.
    m_scene.click(item(u"pointBearing"_s));
    EXPECT_FALSE(model->contextPoint()) << "an entry closes the menu";
    EXPECT_EQ(model->panelId(), u"measure"_s);
    EXPECT_EQ(model->measureKind(), u"bearing"_s);
    m_scene.settle();
    EXPECT_FALSE(item(u"pointWeather"_s));

    model->setContextPoint(NavContextPoint{QUuid::createUuid(), 47.6, -3.1, 200, 150});
    m_scene.settle();
    m_scene.click(item(u"pointCancel"_s));
    EXPECT_FALSE(model->contextPoint());
    // The panel is still the one opened by the bearing entry, so this shows that cancelling leaves
    // it alone.
    EXPECT_EQ(model->panelId(), u"measure"_s) << "cancel changes nothing else";
}

TEST_P(NavCardsViewTest, AReadingChosenInThePointMenuLandsAtThePoint)
{
    ASSERT_TRUE(open("MapPointMenu { model: scene.model; orientation: \"portrait\" }", QSize(480, 420)));
    // The camera event gives the model the size of the map, which it needs to turn the point's
    // pixels into a fraction: 200 of 800 in height is the 0.25 expected below.
    model->handle(EngineEvent{u"camera"_s, JSONValue::object({{"width", 1280}, {"height", 800}})});
    model->setContextPoint(NavContextPoint{QUuid::createUuid(), 47.6, -3.1, 640, 200});
    m_scene.settle();
    ASSERT_TRUE(item(u"pointWeather"_s));
    // The search starts at the window's content item, as the entry sits in a submenu that is never
    // opened here. It is set off through its signal rather than by a click.
    QObject *entry = item(u"pointWeather"_s)->window()->contentItem()->findChild<QObject *>(u"pointReading_sog"_s);
    ASSERT_TRUE(entry) << "the readings' submenu offers the speed over ground";
    // The count is taken beforehand because the store may already hold readings for this
    // orientation.
    const size_t before = model->readings()->readings(MapOrientation::portrait).size();
    ASSERT_TRUE(QMetaObject::invokeMethod(entry, "triggered"));
    const std::vector<MapReading> after = model->readings()->readings(MapOrientation::portrait);
    // This has to be an assertion that stops the case: back() below is meaningful only if a
    // reading was added at the end.
    ASSERT_EQ(after.size(), before + 1) << "the entry reaches the menu's model, not the submenu it sits in";
    EXPECT_EQ(after.back().kpi, u"sog"_s);
    EXPECT_EQ(after.back().y, 0.25);
    EXPECT_FALSE(model->contextPoint()) << "the entry closes the menu";
}

TEST_P(NavCardsViewTest, TheRailsCountCapsuleHasNoWhiteAtNight)
{
    ASSERT_TRUE(open("NavRailIcon { x: 10; y: 10; systemImage: \"bell\"; countText: \"12\" }", QSize(80, 80)));
    m_scene.settle();
    QQuickItem *capsule = item(u"railCount"_s);
    ASSERT_TRUE(capsule);
    // The capsule's rectangle is mapped from its own coordinates to the scene's and widened to
    // whole pixels, so its edges are part of the picture examined.
    const QImage shown = m_scene.grab().copy(capsule->mapRectToScene(QRectF(0, 0, capsule->width(), capsule->height())).toAlignedRect());
    int bright = 0;
    for (int y = 0; y < shown.height(); ++y) {
        // The comparison adds 1 for each pixel whose green is above 160. White has 255 and counts;
        // a dark or pure red does not.
        for (int x = 0; x < shown.width(); ++x)
            bright += qGreen(shown.pixel(x, y)) > 0xa0;
    }
    if (GetParam().theme == PLPalette::Theme::NightRed)
        EXPECT_EQ(bright, 0) << "every colour of the night-red palette has far less green than white";
    else
        EXPECT_GT(bright, 0) << "the count in white by day";
}

// Every case above runs once for each entry of kThemes, with the theme's name in the test's name.
INSTANTIATE_TEST_SUITE_P(Themes, NavCardsViewTest, TestQuick::kThemes, TestQuick::themeName);

} // namespace
