/*
 * Drives the navigation model against a page that records the commands sent to it, and checks
 * which commands go out, when and with what numbers. The harness supplies the boat, the AIS
 * targets and the clock; events go in through page.post(), and results are read from page.commands
 * or from the model itself. Time moves in ticks of the frame loop, five to the second: start() and
 * a spin run tick 0, and harness.step(n) runs the next n. Commands are sent asynchronously, so
 * TestAsync::spin() has to run before those of a start or a setter are counted.
 */
#include "NavModelScenario.h"
#include "NavRecordingEngine.h"

#include <gtest/gtest.h>

#include <QtCore/QSettings>
#include <QtTest/QSignalSpy>

#include <cmath>

namespace {

class NavigationModelTest : public ::testing::Test
{
protected:
    // The orientation is saved in the settings and read by a new model, so a test that turns
    // heading-up on would otherwise change the bearing in the tests after it.
    void SetUp() override { QSettings().remove(QString::fromUtf16(NavigationModel::kHeadingUpKey)); }

    /** The page's "camera" event for a view of 1000 × 800 px around (47, -3): 40 µ° of longitude a pixel. */
    void postCamera()
    {
        // Tests give their moves in degrees and reason in pixels of this view: 0.04° over 1000 px,
        // so 0.0005° of longitude is 12.5 px. Changing the bounds or the width changes what the
        // callers prove.
        page.post({{u"type"_qs, "camera"}, {u"lat"_qs, 47}, {u"lon"_qs, -3}, {u"zoom"_qs, 13}, {u"width"_qs, 1000},
                   {u"height"_qs, 800}, {u"south"_qs, 46.99}, {u"north"_qs, 47.01}, {u"west"_qs, -3.02}, {u"east"_qs, -2.98}});
        TestAsync::spin();
    }

    NavModelHarness harness;
    NavRecordingEngine page;
};

// The scripted scenario must give the same commands, in the same order and with the same
// arguments, as the stored log. When navFrameWriteGolden() returns true the run ends as skipped,
// without a comparison.
TEST_F(NavigationModelTest, FrameLoopFollowsTheBoatAsTheGoldenLogSays)
{
    std::unique_ptr<NavigationModel> model = harness.makeModel(page.engine);
    runNavFrameScenario(harness, *model, [this](JSONValue::Object body) { page.post(std::move(body)); });
    const JSONValue log = page.log();
    if (navFrameWriteGolden(log))
        GTEST_SKIP() << "golden written";
    const JSONValue golden = navFrameGolden();
    ASSERT_TRUE(golden.asArray()) << "tests/data/navigation/frame-commands.json";
    // Equal sizes are required before the loop, which uses the golden log's length to index both
    // arrays and would read past the end of a shorter one.
    ASSERT_EQ(log.asArray()->size(), golden.asArray()->size());
    for (size_t i = 0; i < golden.asArray()->size(); ++i)
        EXPECT_EQ((*log.asArray())[i], (*golden.asArray())[i]) << "command " << i << ": " << (*log.asArray())[i].data().toStdString();
    EXPECT_TRUE(page.allFinite());
}

TEST_F(NavigationModelTest, StartStopAndRestart)
{
    // The boat is placed before the model is made, so the model counts its first centring as done;
    // without a fix it does not, as InitialViewAndConfiguration shows.
    harness.placeBoat(47, -3, 90, 85);
    std::unique_ptr<NavigationModel> model = harness.makeModel(page.engine);
    EXPECT_TRUE(model->didInitialCenter()) << "created on a fix: the page's init places the map";
    model->start(QStringLiteral("light"));
    TestAsync::spin();
    const int configures = page.count(u"configure"_qs);
    // A second start() on a running loop sends one more configure with the new theme and starts no
    // second loop: two loops would give more than the three cameras counted below.
    model->start(QStringLiteral("dark"));
    TestAsync::spin();
    EXPECT_EQ(page.count(u"configure"_qs), configures + 1);
    EXPECT_EQ(*page.commands.back().second["theme"], JSONValue("dark"));
    // The page has reported no view here, so the map is sent on each fifth tick although the boat
    // stands still.
    harness.step(10);
    EXPECT_EQ(page.count(u"camera"_qs), 3) << "ticks 0, 5 and 10 follow; no first-fix placement";
    model->stop();
    model->stop();
    const size_t stopped = page.commands.size();
    harness.step(10);
    EXPECT_EQ(page.commands.size(), stopped) << "no frame after stop()";
    EXPECT_FALSE(model->attached());
    model->start(QStringLiteral("light"));
    TestAsync::spin();
    // The count of ticks starts again from 0, so of ticks 0 and 1 only the first follows: 3 + 1 =
    // 4.
    harness.step(1);
    EXPECT_EQ(page.count(u"camera"_qs), 4) << "tick 0 of the new loop follows; the map is not placed again";
}

// A boat creeping a few pixels a second leaves the map where it is: each move would redraw the
// page's layers and weather; once the boat is off the view's centre the map follows again.
TEST_F(NavigationModelTest, FollowingLeavesTheMapAloneWhileTheBoatIsNearItsCentre)
{
    harness.placeBoat(47, -3, 90, 85);
    std::unique_ptr<NavigationModel> model = harness.makeModel(page.engine);
    model->start(QStringLiteral("light"));
    TestAsync::spin();
    harness.step(1);
    const int placed = page.count(u"camera"_qs);
    postCamera(); // the view as the page reports it after the move
    // Tick 1 has run, so these ten are ticks 2 to 11 and pass the follow ticks 5 and 10. The boat
    // ends 0.0001° from the centre, which is 2.5 px.
    for (int i = 1; i <= 10; ++i) { // two seconds creeping east, 1.25 px a second
        harness.placeBoat(47, -3 + 0.00001 * i, 90, 85);
        harness.step(1);
    }
    EXPECT_EQ(page.count(u"camera"_qs), placed) << "the boat stayed within a few pixels of the centre";
    harness.placeBoat(47, -2.9995, 90, 85); // 12 px east
    // Ticks 12 to 16 hold a single follow tick, 15, hence exactly one more camera.
    harness.step(5);
    EXPECT_EQ(page.count(u"camera"_qs), placed + 1) << "off the centre: the map follows";
    model->stop();
}

// Each boat sent redraws the page: steps of the smoothing under half a pixel are not drawn, the
// boat lands on its fix at once, while steps the view shows are drawn one by one. A boat creeping
// a fraction of a pixel a second is drawn again once its steps add up to a pixel.
TEST_F(NavigationModelTest, TheBoatIsSmoothedOnlyInStepsTheViewShows)
{
    harness.placeBoat(47, -3, 90, 85);
    std::unique_ptr<NavigationModel> model = harness.makeModel(page.engine);
    model->start(QStringLiteral("light"));
    TestAsync::spin();
    harness.step(1);
    postCamera();
    const int before = page.count(u"setOverlay"_qs, u"nav-boat"_qs);
    // The drawn position falls behind the fixes by 0.3, 0.6 and 0.9 px without a new drawing; the
    // fourth fix makes it 1.2 px and the boat is sent.
    for (int i = 1; i <= 4; ++i) { // a fix a second, three tenths of a pixel east each
        harness.placeBoat(47, -3 + 0.000012 * i, 90, 85);
        harness.step(5);
    }
    EXPECT_EQ(page.count(u"setOverlay"_qs, u"nav-boat"_qs), before + 1) << "one drawing once a pixel is crept";
    const JSONValue::Array drawn = page.features(u"nav-boat"_qs);
    ASSERT_EQ(drawn.size(), 1U);
    const JSONValue *geometry = drawn.front()["geometry"];
    const JSONValue *coordinates = geometry ? (*geometry)["coordinates"] : nullptr;
    ASSERT_TRUE(coordinates && coordinates->asArray() && coordinates->asArray()->size() == 2);
    EXPECT_NEAR(coordinates->asArray()->front().asDouble().value_or(0), -3 + 0.000012 * 4, 1e-9) << "drawn on the last fix";
    EXPECT_NEAR(coordinates->asArray()->back().asDouble().value_or(0), 47, 1e-9);

    const int crept = page.count(u"setOverlay"_qs, u"nav-boat"_qs);
    // From 0.000048° to 0.0003° east of the start is 0.000252°, or 6.3 px: far enough for at least
    // four of the five ticks to send a step of their own.
    harness.placeBoat(47, -2.9997, 90, 85); // 6 px further east
    harness.step(5);
    EXPECT_GE(page.count(u"setOverlay"_qs, u"nav-boat"_qs), crept + 4) << "the smoothing shows its steps";
    harness.step(10);
    const int landed = page.count(u"setOverlay"_qs, u"nav-boat"_qs);
    harness.step(10);
    EXPECT_EQ(page.count(u"setOverlay"_qs, u"nav-boat"_qs), landed) << "on its fix, the boat is left alone";
    model->stop();
}

// The counts add up from one stage to the next, so an extra send in the middle shifts the
// expectations after it.
TEST_F(NavigationModelTest, AnOverlayIsSentOnlyWhenItChanged)
{
    harness.placeBoat(47, -3, 90, 85);
    for (int i = 0; i < 500; ++i)
        harness.addTarget(1000 + i, 46 + i * 0.002, -4 + i * 0.002, 10, 20);
    std::unique_ptr<NavigationModel> model = harness.makeModel(page.engine);
    model->start(QStringLiteral("light"));
    TestAsync::spin();
    harness.step(50); // ticks 1 … 50, with AIS at 0, 25 and 50
    EXPECT_EQ(page.count(u"setOverlay"_qs, u"nav-boat"_qs), 1) << "the boat did not move";
    EXPECT_EQ(page.count(u"setOverlay"_qs, u"nav-ais-local"_qs), 1) << "the targets did not change";
    // Target 1000 was first placed at 46, -4, so this gives a known target a new position. Ticks
    // 51 to 75 include one AIS tick, 75, which sends it.
    harness.addTarget(1000, 46.5, -3.5, 10, 20);
    harness.step(25);
    EXPECT_EQ(page.count(u"setOverlay"_qs, u"nav-ais-local"_qs), 2);

    // a style reload gets both again, once
    page.post({{u"type"_qs, "styleLoaded"}});
    TestAsync::spin();
    EXPECT_EQ(page.count(u"setOverlay"_qs, u"nav-boat"_qs), 2);
    EXPECT_EQ(page.count(u"setOverlay"_qs, u"nav-ais-local"_qs), 3);
    harness.step(25);
    EXPECT_EQ(page.count(u"setOverlay"_qs, u"nav-ais-local"_qs), 3);

    // a page that reloads mid-frame: nothing while it is away, everything once it is back
    page.engine.setReady(false);
    const size_t away = page.commands.size();
    // With an AIS tick in every 25, thirty ticks include at least one.
    harness.step(30);
    EXPECT_EQ(page.commands.size(), away);
    page.engine.setReady(true);
    harness.step(1);
    EXPECT_EQ(page.count(u"setOverlay"_qs, u"nav-boat"_qs), 3) << "the new page has no boat";
    page.post({{u"type"_qs, "styleLoaded"}});
    TestAsync::spin();
    EXPECT_EQ(page.count(u"setOverlay"_qs, u"nav-ais-local"_qs), 4);
    EXPECT_TRUE(page.allFinite());

    // no target with a position left: cleared once, not set empty
    for (int i = 0; i < 500; ++i)
        harness.boatData.removeAISTarget(1000 + i);
    harness.step(50);
    EXPECT_EQ(page.count(u"clearOverlay"_qs, u"nav-ais-local"_qs), 1);
}

TEST_F(NavigationModelTest, BoatJumpingAcrossTheAntimeridianAndWithoutHeadingSendsNoNaN)
{
    harness.placeBoat(0, 179.999, std::nullopt, std::nullopt);
    std::unique_ptr<NavigationModel> model = harness.makeModel(page.engine);
    model->setHeadingUp(true);
    model->start(QStringLiteral("light"));
    TestAsync::spin();
    harness.placeBoat(0, -179.999, std::nullopt, std::nullopt);
    harness.step(1);
    ASSERT_TRUE(model->displayed());
    // The two longitudes are 0.002° apart across the meridian, but 359.998° by plain subtraction.
    // Smoothing along that difference would carry the boat round through longitude 0.
    EXPECT_GT(std::abs(model->displayed()->lon), 179.99) << "smoothed the short way";
    harness.placeBoat(0, std::nan(""), 10, 10);
    harness.step(5);
    harness.placeBoat(0, 179.5, std::numeric_limits<double>::infinity(), std::nan(""));
    // These are ticks 7 to 11. Follow tick 10 finds neither angle finite, so the heading-up map is
    // sent bearing 0 and not the 10 given with the fix before.
    harness.step(5);
    EXPECT_EQ(*page.last(u"bearing"_qs)["bearing"], JSONValue(0)) << "the bearing of tick 10";
    EXPECT_TRUE(page.allFinite());
}

TEST_F(NavigationModelTest, ReplayAndScrubShowTheShownPointWithoutSmoothing)
{
    harness.placeBoat(47, -3, 90, 85);
    std::unique_ptr<NavigationModel> model = harness.makeModel(page.engine);
    model->start(QStringLiteral("light"));
    TestAsync::spin();
    NavTracePoint point;
    point.ts = 1'000;
    point.lat = 47.001;
    point.lon = -3;
    point.cog = 200;
    QSignalSpy live(model.get(), &NavigationModel::isLiveChanged);
    model->setReplay(NavigationReplay::Request{QUuid::createUuid(), 0, 1, u"Sortie"_qs, {}}, {point}, 0);
    EXPECT_EQ(live.count(), 1);
    harness.step(1);
    // One tick puts the boat exactly on the replayed point, 0.001° north of the live one;
    // smoothing would leave it in between.
    EXPECT_EQ(model->displayed(), (NavPoint{47.001, -3}));
    const JSONValue boat = *(*(*page.commands.back().second["data"])["features"]->asArray())[0]["properties"];
    EXPECT_EQ(*boat["icon"], JSONValue("boat-shadow"));
    EXPECT_EQ(*boat["rotation"], JSONValue(200));
    model->setReplay(NavigationReplay::Request{QUuid::createUuid(), 0, 1, u"Sortie"_qs, {}}, {point}, 3);
    EXPECT_FALSE(model->isLive()) << "a request whose points are not there yet";
    // Index 3 is past the single point, so the boat falls back to its live place, while the
    // request alone keeps isLive() false.
    EXPECT_EQ(model->displayedBoat().lat, 47) << "a replay index outside its points shows the live boat";
    model->setReplay(std::nullopt, {}, 0);
    EXPECT_TRUE(model->isLive());
}

struct NavCameraCase
{
    const char *name;
    const char *body;
    QSizeF size;
    std::optional<NavWeatherBounds> viewport;
};

// gtest builds a new fixture for each row, so a row starts from a model that has seen no camera: 0
// × 0 and no viewport mean that nothing was taken from the body.
class NavigationModelCameraTest : public NavigationModelTest, public ::testing::WithParamInterface<NavCameraCase>
{
};

TEST_P(NavigationModelCameraTest, ReadsSizeAndViewport)
{
    std::unique_ptr<NavigationModel> model = harness.makeModel(page.engine);
    model->start(QStringLiteral("light"));
    QSignalSpy settled(model.get(), &NavigationModel::viewportSettled);
    const std::optional<JSONValue> body = JSONValue::from(GetParam().body);
    ASSERT_TRUE(body);
    // handle() is called directly because page.post() takes an object, and two of the rows send a
    // string and a null.
    model->handle(EngineEvent{u"camera"_qs, *body});
    EXPECT_EQ(model->lastCamera(), body);
    EXPECT_EQ(model->mapSize(), GetParam().size);
    EXPECT_EQ(model->viewport(), GetParam().viewport);
    harness.advance(NavigationModel::kCameraSettle);
    TestAsync::spin();
    EXPECT_EQ(settled.count(), 1);
}

// A viewport needs all four sides as numbers: NoEast lacks one and NumbersAsText gives south as
// text, so both end without a viewport. A width of 0 leaves the size at 0 × 0 even with a height
// of 500, while a height of 0 keeps the width of 800. An east of 185 is kept as it is, so that
// west stays below east across the antimeridian.
INSTANTIATE_TEST_SUITE_P(
    Rows, NavigationModelCameraTest,
    ::testing::Values(
        NavCameraCase{"Full", R"({"width":800,"height":600,"south":46,"west":-4,"north":48,"east":-2})", {800, 600},
                      NavWeatherBounds{46, -4, 48, -2}},
        NavCameraCase{"ZeroWidth", R"({"width":0,"height":500})", {0, 0}, std::nullopt},
        NavCameraCase{"ZeroHeight", R"({"width":800,"height":0})", {800, 0}, std::nullopt},
        NavCameraCase{"NoEast", R"({"south":46,"west":-4,"north":48})", {0, 0}, std::nullopt},
        NavCameraCase{"NumbersAsText", R"({"width":"800","height":"600","south":"46","west":-4,"north":48,"east":-2})",
                      {0, 0}, std::nullopt},
        NavCameraCase{"AcrossTheAntimeridian", R"({"south":-5,"west":175,"north":5,"east":185})", {0, 0},
                      NavWeatherBounds{-5, 175, 5, 185}},
        NavCameraCase{"AString", R"("camera")", {0, 0}, std::nullopt},
        NavCameraCase{"Null", R"(null)", {0, 0}, std::nullopt}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(NavigationModelTest, EventsOfTheMapPage)
{
    std::unique_ptr<NavigationModel> model = harness.makeModel(page.engine);
    model->start(QStringLiteral("light"));
    TestAsync::spin();

    // ten camera events 0.1 s apart: one refresh, 0.35 s after the last
    QSignalSpy settled(model.get(), &NavigationModel::viewportSettled);
    // Each event starts the wait afresh. The last comes at 0.9 s and the loop ends at 1.0 s; a
    // wait counted from the first event would have ended inside the loop.
    for (int i = 0; i < 10; ++i) {
        page.post({{u"type"_qs, "camera"}, {u"zoom"_qs, 12}});
        harness.advance(std::chrono::milliseconds(100));
        TestAsync::spin();
    }
    EXPECT_EQ(settled.count(), 0);
    harness.advance(std::chrono::milliseconds(250));
    TestAsync::spin();
    EXPECT_EQ(settled.count(), 1);

    // userMove clears follow once
    QSignalSpy follow(model.get(), &NavigationModel::followChanged);
    page.post({{u"type"_qs, "userMove"}});
    page.post({{u"type"_qs, "userMove"}});
    EXPECT_FALSE(model->follow());
    EXPECT_EQ(follow.count(), 1);

    // drags of the measuring handles
    model->setMeasurePoints({{43, 5}, {43.1, 5.1}});
    // m1 is the second point, counted from 0. A drag in progress leaves the model's point alone;
    // dragEnd writes it.
    page.post({{u"type"_qs, "dragging"}, {u"overlay"_qs, "nav-measure"}, {u"id"_qs, "m1"}, {u"lat"_qs, 43.2}, {u"lon"_qs, 5.3}});
    EXPECT_EQ(model->measurePoints()[1], (NavPoint{43.1, 5.1}));
    page.post({{u"type"_qs, "dragEnd"}, {u"overlay"_qs, "nav-measure"}, {u"id"_qs, "m1"}, {u"lat"_qs, 43.2}, {u"lon"_qs, 5.3}});
    EXPECT_EQ(model->measurePoints()[1], (NavPoint{43.2, 5.3}));
    page.post({{u"type"_qs, "dragEnd"}, {u"overlay"_qs, "nav-measure"}, {u"id"_qs, "m2"}, {u"lat"_qs, 1}, {u"lon"_qs, 1}});
    EXPECT_EQ(model->measurePoints().size(), 2u);

    // the weather layer's status
    page.post({{u"type"_qs, "weatherStatus"}, {u"ready"_qs, 1}, {u"time"_qs, 5}});
    EXPECT_FALSE(model->weatherReady());
    EXPECT_EQ(model->weatherTime(), 5);
    page.post({{u"type"_qs, "weatherStatus"}, {u"ready"_qs, true}});
    EXPECT_TRUE(model->weatherReady());
    EXPECT_FALSE(model->weatherTime());

    // long presses: the page's projection, or the view's corner when it fails
    page.answer = [](const QString &function, const JSONValue &) {
        // One list for each point asked for. The first number, 120, becomes x and the third, 300,
        // becomes y.
        return function == QLatin1String("project") ? JSONValue::array({JSONValue::array({120, 80, 300})}) : JSONValue(true);
    };
    page.post({{u"type"_qs, "longPress"}, {u"lat"_qs, 47.5}, {u"lon"_qs, -3.5}});
    TestAsync::spin();
    ASSERT_TRUE(model->contextPoint());
    EXPECT_EQ(model->contextPoint()->x, 120);
    EXPECT_EQ(model->contextPoint()->y, 300);
    EXPECT_EQ(*page.commands.back().second["points"], JSONValue::array({JSONValue::array({47.5, -3.5})}));
    page.answer = [](const QString &, const JSONValue &) -> JSONValue { throw EngineError(u"Échec"_qs); };
    page.post({{u"type"_qs, "longPress"}, {u"lat"_qs, 46}, {u"lon"_qs, -2}});
    TestAsync::spin();
    EXPECT_EQ(model->contextPoint()->lat, 46);
    EXPECT_EQ(model->contextPoint()->x, 0);
    page.answer = {};
    const size_t before = page.commands.size();
    page.post({{u"type"_qs, "longPress"}, {u"lat"_qs, "46"}, {u"lon"_qs, -2}});
    page.post({{u"type"_qs, "longPress"}});
    TestAsync::spin();
    EXPECT_EQ(page.commands.size(), before) << "a long press without numbers asks nothing";

    // events the model does not read change nothing
    page.post({{u"type"_qs, "ready2"}});
    page.post({{u"type"_qs, "overlay"}, {u"id"_qs, 3}});
    page.post({{u"type"_qs, "tap"}});
    EXPECT_EQ(page.commands.size(), before);
}

// Assigning the same value again sends the bearing again but leaves headingUpChanged silent, so
// the counts differ: two commands, one signal.
TEST_F(NavigationModelTest, HeadingUpSavesAndSendsEveryAssignment)
{
    harness.placeBoat(47, -3, 100, 95);
    std::unique_ptr<NavigationModel> model = harness.makeModel(page.engine);
    QSignalSpy changed(model.get(), &NavigationModel::headingUpChanged);
    model->setHeadingUp(true);
    TestAsync::spin();
    EXPECT_EQ(*page.commands.back().second["bearing"], JSONValue(95));
    model->setHeadingUp(true);
    TestAsync::spin();
    EXPECT_EQ(page.count(u"bearing"_qs), 2);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(QSettings().value(QString::fromUtf16(NavigationModel::kHeadingUpKey)).toBool());
    model->setHeadingUp(false);
    TestAsync::spin();
    EXPECT_EQ(*page.commands.back().second["bearing"], JSONValue(0));
    EXPECT_FALSE(harness.makeModel(page.engine)->headingUp());
}

TEST_F(NavigationModelTest, InitialViewAndConfiguration)
{
    std::unique_ptr<NavigationModel> model = harness.makeModel(page.engine);
    EXPECT_FALSE(model->didInitialCenter());
    model->configureMap();
    TestAsync::spin();
    ASSERT_EQ(page.commands.back().first, u"configure"_qs);
    const JSONValue &configure = page.commands.back().second;
    EXPECT_EQ(*configure["safetyDepth"], JSONValue(2.5));
    EXPECT_EQ(*configure["base"], JSONValue("standard"));
    EXPECT_EQ(*configure["downloaded"], JSONValue(JSONValue::Array{}));
    EXPECT_EQ(*configure["acceptedTerms"], JSONValue(JSONValue::Array{}));
    EXPECT_EQ(*(*configure["groups"])["quality"], JSONValue(false));
    EXPECT_EQ(configure.asObject()->size(), 7u);
    NavMarineChartSettings settings;
    settings.draft = 1.25;
    settings.margin = 0;
    // The draft and the margin are added and given to one decimal: 1.25 + 0 comes out as 1.3.
    EXPECT_EQ(settings.safetyDepth(), 1.3);
    settings.draft = -2;
    settings.margin = 0.5;
    // A negative draft counts as 0, so 0.5 is left; the plain sum would be -1.5.
    EXPECT_EQ(settings.safetyDepth(), 0.5);
}

// A loop that took a dropped sleep for a finished one would go round again without pause, so both
// the frame loop and the camera's wait have to end when their sleep is dropped.
TEST(NavigationModelClockTest, AClockThatDropsItsTimersEndsTheLoopsInsteadOfSpinning)
{
    NavModelHarness harness(false); // on the real clock
    NavRecordingEngine page;
    harness.placeBoat(47, -3, 90, 85);
    std::unique_ptr<NavigationModel> model = harness.makeModel(page.engine);
    model->start(QStringLiteral("light"));
    page.post({{u"type"_qs, "camera"}, {u"zoom"_qs, 12}});
    TestAsync::spin();
    TestAsync::VirtualTime time; // the switch drops the frame's and the camera's sleeps
    const size_t sent = page.commands.size();
    time.advance(std::chrono::seconds(5));
    TestAsync::spin();
    EXPECT_EQ(page.commands.size(), sent);
    model->stop();
}

} // namespace
