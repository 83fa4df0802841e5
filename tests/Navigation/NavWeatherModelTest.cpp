// The weather of the navigation model in virtual time: a recording "navigation" engine, a
// stand-in for the hidden services page whose answers take the time a test gives them, and
// a loopback server for the observation stations.
#include "NavModelScenario.h"
#include "NavRecordingEngine.h"

#include "Core/AppConfig.h"
#include "Core/Async.h"
#include "Navigation/NavUIState.h"
#include "Support/ScriptedHttpServer.h"

#include <gtest/gtest.h>

#include <QtTest/QSignalSpy>

#include <QtCore/QUrlQuery>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Milliseconds, the unit of the model and timeline instants here; only stepSeconds is in seconds.
constexpr double kWxHour = 3'600'000;
// two hours and a bit before the virtual start, on the hour: "now" lies nearest the third time
const double kWxRun = double(Clock::kDefaultVirtualEpochMs - Clock::kDefaultVirtualEpochMs % 3'600'000) - 2 * kWxHour;
/** The third time, 13 minutes before the virtual start: the one the timeline opens at. */
const double kWxOpening = kWxRun + 2 * kWxHour;

// Both ends count, so a model of `hours` hours has one time more than that: 6 gives the indexes 0
// to 6, 2 gives three times, and 0 gives a single one.
NavWeatherModel wxModel(const QString &id, int hours)
{
    NavWeatherModel model;
    model.id = id;
    model.name = id;
    model.runAt = kWxRun;
    model.startAt = kWxRun;
    model.endAt = kWxRun + hours * kWxHour;
    model.stepSeconds = 3600;
    model.fresh = true;
    return model;
}

NavWeatherCatalog wxCatalog(int hours = 6)
{
    NavWeatherCatalog catalog;
    catalog.snapshot = u"snap"_s;
    catalog.models = {wxModel(u"a"_s, hours), wxModel(u"b"_s, hours)};
    // Swell is the one marine field with a model. Waves and current have none, which the point
    // test relies on to see the wind model read instead.
    catalog.marineModels = std::map<QString, std::vector<NavWeatherModel>>{{u"swell"_s, {wxModel(u"s1"_s, hours)}}};
    return catalog;
}

/** The hidden services page: answers by `answer` (throwing EngineError fails it) after `delay`. */
struct WxServices
{
    // Filled when a call arrives, before its delay, so a test can count asks that are still
    // unanswered.
    std::vector<std::pair<QString, JSONValue>> calls;
    std::function<JSONValue(const QString &, const JSONValue &)> answer;
    std::function<Clock::Duration(const QString &, const JSONValue &)> delay = [](const QString &, const JSONValue &) {
        return Clock::Duration(0);
    };

    WxServices()
    {
        // Name and arguments are taken by value because the coroutine reads them again after its
        // sleep, when the caller's own objects may be gone.
        MapEngine::services().setPageCall([this](QString name, JSONValue args) -> QCoro::Task<JSONValue> {
            calls.emplace_back(name, args);
            const Clock::Duration wait = delay(name, args);
            // Without a delay the sleep is skipped altogether, so the reply needs turns of the
            // event loop but no advance of the virtual clock.
            if (wait > Clock::Duration(0))
                co_await Clock::shared().sleep(wait);
            try {
                // `answer` runs after the wait, so a late reply is made by whatever function the
                // test has installed by then.
                co_return JSONValue::object({{"ok", true}, {"value", answer(name, args)}});
            } catch (const EngineError &error) {
                // A failure travels as a normal reply with ok set to false and the message beside
                // it, not as an exception out of the page call. Only EngineError is treated so.
                co_return JSONValue::object({{"ok", false}, {"error", error.message()}});
            }
        });
        // Ready is set once the callback is in place, and taken back first in the destructor.
        MapEngine::services().setReady(true);
    }
    ~WxServices()
    {
        MapEngine::services().setReady(false);
        // The engine is shared by the tests and outlives this object, so the callback, which
        // captures `this`, must be removed here.
        MapEngine::services().setPageCall({});
    }
    // Arguments of the calls to one function, in the order they were asked.
    [[nodiscard]] std::vector<JSONValue> sent(const QString &name) const
    {
        std::vector<JSONValue> found;
        for (const auto &[function, args] : calls) {
            if (function == name)
                found.push_back(args);
        }
        return found;
    }
};

// The bounds repeat those of the ask, so the position of a drawn symbol tells which view it
// belongs to. Node 2 lacks a speed and node 3 a direction, which leaves two complete nodes of
// four, or one when `speed` is passed as empty. The arguments must hold the four bounds.
NavWeatherGrid wxGrid(const JSONValue &args, std::optional<double> speed = 12)
{
    NavWeatherGrid grid;
    grid.bounds = {*args["south"]->asDouble(), *args["west"]->asDouble(), *args["north"]->asDouble(), *args["east"]->asDouble()};
    grid.columns = 2;
    grid.rows = 2;
    const double other = args["model"]->asString() == u"b"_s ? 5 : 0; // another model, other winds
    grid.speed = {speed, 8 + other, std::nullopt, 20};
    grid.direction = {270, 250, 260, std::nullopt};
    return grid;
}

/** A series whose snapshot tells which ask it answers: "model@lat". */
NavWeatherPointSeries wxSeries(const JSONValue &args)
{
    NavWeatherPointSeries series;
    series.model = args["model"]->asString();
    // A latitude of 20 asked for model "a" gives "a@20", which lets the tests on late answers tell
    // one reply from another.
    series.snapshot = *args["model"]->asString() + u'@' + QString::number(*args["lat"]->asDouble());
    series.time = {kWxRun};
    series.windSpeed = {10.0};
    series.windDirection = {270.0};
    series.windGusts = {14.0};
    series.waveHeight = {1.0};
    series.swell = {std::nullopt};
    return series;
}

class NavWeatherStateTest : public ::testing::Test
{
public:
    void SetUp() override
    {
        // Preferences are kept outside the fixture, so these are removed before a model can read
        // what an earlier test stored.
        for (const char *key : {"pelorin-weather-vector-mode", "pelorin-weather-map-model", "pelorin-weather-models-v1",
                                "pelorin-wind-observations-visible", "pelorin-weather-appearance-v1"})
            NavUIState::set(QString::fromLatin1(key), std::nullopt);
        // Reads `catalog` at each call, so a test changes the weather by assigning that member and
        // having the model load again. Names other than the two tested here get a point series.
        services.answer = [this](const QString &name, const JSONValue &args) -> JSONValue {
            if (name == u"weatherCatalog"_s)
                return NavWeatherCatalogResponse{catalog, std::nullopt}.toJSON();
            if (name == u"weatherGrid"_s)
                return wxGrid(args).toJSON();
            return wxSeries(args).toJSON();
        };
    }
    void TearDown() override
    {
        // The model goes first, because a living one reacts to preference changes and would answer
        // the removals below with new drawing.
        model.reset();
        for (const char *key : {"pelorin-weather-vector-mode", "pelorin-weather-map-model", "pelorin-wind-observations-visible",
                                "pelorin-weather-appearance-v1"})
            NavUIState::set(QString::fromLatin1(key), std::nullopt);
    }
    void startModel()
    {
        // Called again, it puts a new model in place of the old one. The old one is destroyed by
        // the assignment, before the new one starts, and what carries over is what was stored in
        // NavUIState.
        model = harness.makeModel(page.engine);
        model->start(u"light"_s);
        spinSome();
    }
    void camera(double south, double west, double north, double east)
    {
        // A view of 700 by 350 gives the 10 columns and 5 rows found in the expected grid asks.
        page.post({{u"type"_s, "camera"}, {u"width"_s, 700}, {u"height"_s, 350}, {u"south"_s, south},
                   {u"west"_s, west}, {u"north"_s, north}, {u"east"_s, east}, {u"zoom"_s, 9}});
        // The event has to reach the model before the clock moves, or the settling time would pass
        // without a camera change to settle.
        TestAsync::spin();
        harness.advance(NavigationModel::kCameraSettle);
        spinSome();
    }
    void wait(Clock::Duration by)
    {
        harness.advance(by);
        spinSome();
    }
    /** Lets chains of page calls and replies run. */
    static void spinSome()
    {
        // One reply can lead to the next ask, as the catalogue leads to a grid, so a single turn
        // would not reach the end of the chain. The clock is not advanced, so delayed answers stay
        // on their way.
        for (int i = 0; i < 8; ++i)
            TestAsync::spin();
    }
    // Takes the last send, so at least one must have happened; startModel() sees to that.
    [[nodiscard]] JSONValue lastWeather() const { return page.sent(u"weather"_s).back(); }
    [[nodiscard]] std::vector<JSONValue> symbolSets() const { return page.sent(u"setOverlay"_s, u"nav-weather-symbols"_s); }

    // Members are destroyed in reverse order, so the model, declared last, would go before the
    // harness, page and services it uses even without the reset in TearDown().
    NavModelHarness harness;
    NavRecordingEngine page;
    WxServices services;
    NavWeatherCatalog catalog = wxCatalog();
    std::unique_ptr<NavigationModel> model;
};

TEST_F(NavWeatherStateTest, TheLayerIsSentWhenItChangesAndAfterAStyleReload)
{
    startModel();
    ASSERT_TRUE(model->catalog());
    EXPECT_EQ(model->selectedModelId(), u"a"_s);
    EXPECT_EQ(lastWeather(), JSONValue::object({{"active", true}, {"layer", "wind"}, {"particles", true}, {"visible", true},
                                                {"snapshot", "snap"}, {"model", "a"}, {"time", kWxOpening},
                                                {"nextTime", kWxOpening + kWxHour}, {"offline", false}}))
        << "the timeline opens at the time nearest now, not at the run's first";
    // Counts are compared with this one, so the sends made during the start do not matter.
    const size_t sends = page.sent(u"weather"_s).size();
    model->applyWeather(false);
    model->setShowWeather(true);
    EXPECT_EQ(page.sent(u"weather"_s).size(), sends) << "the same layer is not sent again";
    // The argument forces a send even though the command is the same.
    model->applyWeather(true);
    EXPECT_EQ(page.sent(u"weather"_s).size(), sends + 1);
    // The page has lost its layer with the old style, so the unchanged command must be sent once
    // more.
    page.post({{u"type"_s, "styleLoaded"}});
    TestAsync::spin();
    EXPECT_EQ(page.sent(u"weather"_s).size(), sends + 2);

    model->setShowWeather(false);
    EXPECT_EQ(*lastWeather()["active"], JSONValue(false));
    model->togglePanel(RailPanel::Weather);
    EXPECT_TRUE(model->showWeather()) << "opening the weather panel shows the layer";
    model->togglePanel(RailPanel::Weather);
    EXPECT_TRUE(model->showWeather()) << "closing it leaves the layer";

    model->setVectorMode(NavWeatherVectorMode::Case::Barbs);
    EXPECT_EQ(NavUIState::string(u"pelorin-weather-vector-mode"_s), u"barbs"_s);
    EXPECT_EQ(*lastWeather()["particles"], JSONValue(false));
    model->setSelectedModelId(u"b"_s);
    EXPECT_EQ(*lastWeather()["model"], JSONValue("b"));
    EXPECT_EQ(NavUIState::string(u"pelorin-weather-map-model"_s), u"b"_s);
}

// The offline preference switched while the map shows: the services page says the source
// changed, and the map is sent the layer from the stored weather, then from the live one again.
TEST_F(NavWeatherStateTest, TheLayerFollowsTheWeathersSourceWhileTheMapShows)
{
    startModel();
    ASSERT_EQ(*lastWeather()["offline"], JSONValue(false));
    const size_t asked = services.sent(u"weatherCatalog"_s).size();
    catalog.offline = NavWeatherCatalog::OfflineMark{1000, u"snap"_s};
    MapEngine::services().tell(EngineEvent{u"offlineSource"_s, JSONValue(JSONValue::Object{})});
    spinSome();
    // One event, one load: a second ask here would mean the event is handled twice.
    EXPECT_EQ(services.sent(u"weatherCatalog"_s).size(), asked + 1);
    ASSERT_EQ(*lastWeather()["offline"], JSONValue(true));
    EXPECT_EQ(*lastWeather()["offlineKey"], JSONValue("1000"));
    EXPECT_TRUE(model->servingOffline());
    catalog.offline.reset();
    MapEngine::services().tell(EngineEvent{u"offlineSource"_s, JSONValue(JSONValue::Object{})});
    spinSome();
    EXPECT_EQ(*lastWeather()["offline"], JSONValue(false));
    EXPECT_FALSE(model->servingOffline());
    // other news of the services page reload nothing
    MapEngine::services().tell(EngineEvent{u"offlineProgress"_s, JSONValue(JSONValue::Object{})});
    spinSome();
    // Still two more than at the start, one for each change of source.
    EXPECT_EQ(services.sent(u"weatherCatalog"_s).size(), asked + 2);
    // a model gone hears nothing more
    model.reset();
    // The services engine outlives the model, so a handler left connected would run on a destroyed
    // object here.
    MapEngine::services().tell(EngineEvent{u"offlineSource"_s, JSONValue(JSONValue::Object{})});
    spinSome();
    EXPECT_EQ(services.sent(u"weatherCatalog"_s).size(), asked + 2);
}

// The forecast timeline's moment is the one the route metrics show, while the forecast is the
// bar shown; the history of the track or the layer switched off hand back "now".
TEST_F(NavWeatherStateTest, TheTimelinesMomentGoesWithTheForecastShown)
{
    startModel();
    EXPECT_EQ(model->timelineInstant(), kWxOpening);
    // Connected after the start, so the opening of the timeline is not among the signals counted
    // below.
    QSignalSpy moved(model.get(), &NavigationModel::timelineInstantChanged);
    model->step(1);
    EXPECT_EQ(model->timelineInstantValue(), QVariant(kWxOpening + kWxHour));
    model->setShowWeather(false);
    EXPECT_EQ(model->timelineInstant(), std::nullopt);
    // No moment is an invalid QVariant, not a zero, which would be a real instant.
    EXPECT_FALSE(model->timelineInstantValue().isValid());
    model->setShowWeather(true);
    model->setHistoryMode(true);
    EXPECT_EQ(model->timelineInstant(), std::nullopt);
    model->setHistoryMode(false);
    EXPECT_EQ(model->timelineInstant(), kWxOpening + kWxHour);
    // One each for the step, the layer off, the layer on, the history on and the history off. The
    // last hands back the stepped time and not the opening one.
    EXPECT_EQ(moved.count(), 5);

    // a model chosen afterwards keeps the time the user left, where its timeline allows it
    model->setSelectedModelId(u"b"_s);
    // The timeline opened at index 2 and was stepped once. Falling back to the time nearest now
    // would give 2 again.
    EXPECT_EQ(model->timeIndex(), 3);
}

// The layer switched off stays off for the next model, as after signing out and in again: the
// switch is kept with the account's interface state.
TEST_F(NavWeatherStateTest, TheLayerSwitchIsAsTheUserLeftIt)
{
    startModel();
    EXPECT_TRUE(model->showWeather()) << "on by default";
    model->setShowWeather(false);
    EXPECT_EQ(NavUIState::string(u"pelorin-weather-layer-visible"_s), u"0"_s);
    // A new model has only the stored switch to go by, so this shows that the value was written
    // and is read back at start.
    startModel();
    EXPECT_FALSE(model->showWeather());
    EXPECT_EQ(*lastWeather()["active"], JSONValue(false));
    // Showing the layer by opening its panel is stored like a use of the switch, as the third
    // model confirms.
    model->togglePanel(RailPanel::Weather);
    EXPECT_TRUE(model->showWeather());
    startModel();
    EXPECT_TRUE(model->showWeather());
}

// `act` runs on a started model that stands at the first time with playback on. The other members
// are what must hold afterwards; the first of `fields` is the primary one, whose name is sent as
// the layer.
struct LayerRuleCase
{
    const char *name;
    std::function<void(NavigationModel &)> act;
    QStringList fields;
    bool show;
    int timeIndex;
};

class NavWeatherLayerRuleTest : public NavWeatherStateTest, public ::testing::WithParamInterface<LayerRuleCase>
{
};

TEST_P(NavWeatherLayerRuleTest, Applies)
{
    startModel();
    // The timeline opens at index 2, which is also where jumping to now lands, so without this
    // that case would pass without a move.
    model->setTimeIndex(0); // from the run's first time
    // The clock is not advanced in this test, so playback itself moves nothing and the index
    // depends on the act alone.
    model->setPlaying(true);
    GetParam().act(*model);
    EXPECT_EQ(model->weatherFieldIds(), GetParam().fields);
    EXPECT_EQ(model->showWeather(), GetParam().show);
    EXPECT_EQ(model->timeIndex(), GetParam().timeIndex);
    // lastWeather() returns by value; binding the temporary to a const reference keeps it alive to
    // the end of the test.
    const JSONValue &shown = lastWeather();
    EXPECT_EQ(*shown["active"], JSONValue(GetParam().show));
    // An empty list of fields still draws a layer, so wind is the fallback.
    EXPECT_EQ(*shown["layer"], JSONValue(GetParam().fields.value(0, u"wind"_s)));
    EXPECT_EQ(*shown["time"], JSONValue(kWxRun + GetParam().timeIndex * kWxHour));
}

// Hiding the only field keeps it in the list, and the next field toggled while hidden replaces it
// instead of joining it. Steps are held within the timeline: from 6, the last index, one more
// stays at 6, and from 2 five back gives 0. Now is 13 minutes after the third time, so the nearest
// is index 2.
INSTANTIATE_TEST_SUITE_P(
    Rules, NavWeatherLayerRuleTest,
    ::testing::Values(
        LayerRuleCase{"togglingTheOnlyFieldHidesIt", [](NavigationModel &m) { m.toggleField(u"wind"_s); }, {u"wind"_s}, false, 0},
        LayerRuleCase{"aFieldToggledWhileHiddenIsShownAlone",
                      [](NavigationModel &m) {
                          m.toggleField(u"wind"_s);
                          m.toggleField(u"swell"_s);
                      },
                      {u"swell"_s}, true, 0},
        LayerRuleCase{"aNewFieldComesLast", [](NavigationModel &m) { m.toggleField(u"gust"_s); }, {u"wind"_s, u"gust"_s}, true, 0},
        LayerRuleCase{"removingThePrimaryPromotesTheNext",
                      [](NavigationModel &m) {
                          m.toggleField(u"gust"_s);
                          m.toggleField(u"wind"_s);
                      },
                      {u"gust"_s}, true, 0},
        LayerRuleCase{"noFieldsDrawsWind", [](NavigationModel &m) { m.setWeatherFieldIds({u"nonsense"_s}); }, {}, true, 0},
        LayerRuleCase{"stepStopsAtTheEnd",
                      [](NavigationModel &m) {
                          m.setTimeIndex(6);
                          m.step(1);
                      },
                      {u"wind"_s}, true, 6},
        LayerRuleCase{"stepStopsAtTheStart",
                      [](NavigationModel &m) {
                          m.setTimeIndex(2);
                          m.step(-5);
                      },
                      {u"wind"_s}, true, 0},
        LayerRuleCase{"jumpToNowTakesTheNearestTime", [](NavigationModel &m) { m.jumpToNow(); }, {u"wind"_s}, true, 2}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(NavWeatherStateTest, StepAndJumpStopPlayback)
{
    startModel();
    // Playback is switched on again for each act, or the second would find it already stopped.
    for (const auto &act : std::vector<std::function<void()>>{[&] { model->step(1); }, [&] { model->jumpToNow(); }}) {
        model->setPlaying(true);
        act();
        EXPECT_FALSE(model->playing());
    }
}

TEST_F(NavWeatherStateTest, PlaybackWrapsEveryNineTenthsAndStopsOnAShortTimeline)
{
    catalog = wxCatalog(2); // three times
    startModel();
    // From index 1 the steps give 2, then back round to 0, 1 and 2.
    model->setTimeIndex(1);
    model->setPlaying(true);
    std::vector<int> shown;
    for (int i = 0; i < 4; ++i) {
        // 899 ms and then 1 ms pin the step to exactly 0.9 s; waiting 900 ms at once would also
        // accept a step that comes too soon.
        wait(899ms);
        EXPECT_EQ(model->timeIndex(), shown.empty() ? 1 : shown.back()) << "not before 0.9 s";
        wait(1ms);
        shown.push_back(model->timeIndex());
    }
    EXPECT_EQ(shown, (std::vector<int>{2, 0, 1, 2}));

    wait(500ms);
    model->setPlaying(true); // restarts the wait
    // A full second has now passed since the last step, yet only 500 ms since the restart, so the
    // index must still be 2. The 400 ms below complete the 0.9 s and wrap it to 0.
    wait(500ms);
    EXPECT_EQ(model->timeIndex(), 2);
    wait(400ms);
    EXPECT_EQ(model->timeIndex(), 0);

    model->stop();
    wait(2s);
    EXPECT_EQ(model->timeIndex(), 0) << "stop() ends the playback";

    catalog = wxCatalog(0); // one time
    model->start(u"light"_s);
    // Awaited directly, so the one-time timeline is certain to be in place before playback starts.
    TestAsync::await(model->loadCatalog());
    model->setPlaying(true);
    // With a single time there is nowhere to step to, and the end of the first wait switches
    // playback off.
    wait(900ms);
    EXPECT_FALSE(model->playing());
}

// Each field drawn in the style chosen in the settings, at once; a field without one keeps the
// map's single mode.
TEST_F(NavWeatherStateTest, EachFieldIsDrawnInItsChosenStyle)
{
    // Stored before the model exists, so it is read at start like a preference from an earlier
    // session.
    NavUIState::set(u"pelorin-weather-vector-mode"_s, u"arrows"_s);
    startModel();
    camera(47.5, -4.5, 48, -3.5);
    EXPECT_EQ(*lastWeather()["particles"], JSONValue(false)) << "the older mode: arrows";
    EXPECT_EQ(model->fieldMode(NavWeatherField::Case::Swell), NavWeatherVectorMode::Case::Arrows);
    NavUIState::set(u"pelorin-weather-appearance-v1"_s,
                    uR"({"wind":{"mode":"barbs"},"gust":{"mode":"particles"},"current":{"mode":"particles"},"swell":{"mode":"crests"},"waves":{"mode":"particles"}})"_s);
    // No camera move and no advance of the clock follow, so the new styles have to be taken up
    // from the preference change itself.
    TestAsync::spin();
    EXPECT_EQ(model->fieldMode(NavWeatherField::Case::Wind), NavWeatherVectorMode::Case::Barbs);
    EXPECT_EQ(model->fieldMode(NavWeatherField::Case::Swell), NavWeatherVectorMode::Case::Arrows) << "crests as arrows";
    ASSERT_FALSE(symbolSets().empty());
    const JSONValue features = *(*symbolSets().back()["data"])["features"];
    ASSERT_FALSE(features.asArray()->empty());
    EXPECT_TRUE((*(*features.asArray())[0]["properties"])["icon"]->asString().value_or(QString()).startsWith(u"plk-barb"))
        << "the wind drawn as barbs";
    // The older single mode is still arrows, so particles can only come from the wind's own style.
    NavUIState::set(u"pelorin-weather-appearance-v1"_s, uR"({"wind":{"mode":"particles"}})"_s);
    TestAsync::spin();
    EXPECT_EQ(*lastWeather()["particles"], JSONValue(true));
}

TEST_F(NavWeatherStateTest, SymbolsAreAskedForTheViewAndDrawnFromTheGrids)
{
    NavUIState::set(u"pelorin-weather-vector-mode"_s, u"barbs"_s);
    startModel();
    // A grid is asked for given bounds, and no camera event has supplied them yet.
    EXPECT_TRUE(services.sent(u"weatherGrid"_s).empty()) << "no view yet";
    model->toggleField(u"swell"_s);
    camera(47.5, -4.5, 48, -3.5);
    const std::vector<JSONValue> asked = services.sent(u"weatherGrid"_s);
    ASSERT_EQ(asked.size(), 2u);
    // The ask carries the shown time and the node counts derived from the view's size. Its bounds
    // are the view's own.
    EXPECT_EQ(asked[0], JSONValue::object({{"model", "a"}, {"time", kWxOpening}, {"layer", "wind"}, {"offline", false},
                                           {"south", 47.5}, {"west", -4.5}, {"north", 48}, {"east", -3.5},
                                           {"columns", 10}, {"rows", 5}}));
    EXPECT_EQ(*asked[1]["model"], JSONValue("a"));
    // A marine field names its own model beside the wind model and does not replace it.
    EXPECT_EQ(*asked[1]["marineModel"], JSONValue("s1"));
    ASSERT_EQ(symbolSets().size(), 1u);
    const JSONValue features = *(*symbolSets().back()["data"])["features"];
    ASSERT_EQ(features.asArray()->size(), 4u) << "2 barbs and 2 swell arrows: nodes without values give none";
    // 12 lies nearer to 10 than to 15 in steps of five. The features of the primary field come
    // first, so index 2 below is the first swell arrow.
    EXPECT_EQ(*(*(*features.asArray())[0]["properties"])["icon"], JSONValue("plk-barb-10"));
    EXPECT_EQ(*(*(*features.asArray())[2]["properties"])["label"], JSONValue("12.0"));
    EXPECT_EQ(*symbolSets().back()["z"], JSONValue(15));
    EXPECT_FALSE(page.anyNull());

    // the same state asks nothing again
    model->applyWeather(false);
    camera(47.5, -4.5, 48, -3.5);
    EXPECT_EQ(services.sent(u"weatherGrid"_s).size(), 2u);

    // a grid that answers after the view moved on is not drawn
    services.delay = [](const QString &, const JSONValue &args) {
        return *args["south"]->asDouble() == 40 ? Clock::Duration(2s) : Clock::Duration(0);
    };
    camera(40, -4.5, 41, -3.5);
    camera(42, -4.5, 43, -3.5);
    // Taken once the second view is drawn, so a set arriving during the wait could only be the
    // stale one.
    const size_t drawn = symbolSets().size();
    wait(5s);
    ASSERT_EQ(symbolSets().size(), drawn);
    // North 43 and west -4.5 are the corner of the second view, which proves that the overlay left
    // on the map is the right one.
    EXPECT_EQ(*(*(*symbolSets().back()["data"])["features"]->asArray())[0]["geometry"], JSONValue::object({{"type", "Point"}, {"coordinates", JSONValue::array({-4.5, 43})}}));

    // particles with wind alone: nothing to draw
    model->setWeatherFieldIds({u"wind"_s});
    model->setVectorMode(NavWeatherVectorMode::Case::Particles);
    // Wind drawn as particles belongs to the weather layer itself, so the symbol overlay must be
    // taken away or the old arrows would stay on the map.
    EXPECT_EQ(page.commands.back(), (std::pair<QString, JSONValue>(u"clearOverlay"_s, JSONValue::object({{"id", "nav-weather-symbols"}}))));
}

struct RedrawCase
{
    const char *name;
    std::function<void(NavWeatherStateTest &)> act;
    const char *model; ///< the model of the grid asked anew
};

// Each case makes the symbols vanish or go out of date and expects one new ask and one new
// drawing. Since the model skips an ask equal to the last one, it has to forget that ask whenever
// the symbols are lost, even if view, time and model come back the same.
class NavWeatherSymbolRedrawTest : public NavWeatherStateTest, public ::testing::WithParamInterface<RedrawCase>
{
public:
    // Public because the case functions call it from outside the class. The new catalogue must be
    // in place before the load asks for it, and the turn afterwards lets a following grid reply
    // in.
    void reloadCatalog(NavWeatherCatalog next)
    {
        catalog = std::move(next);
        TestAsync::await(model->loadCatalog());
        TestAsync::spin();
    }
};

TEST_P(NavWeatherSymbolRedrawTest, SymbolsComeBack)
{
    // With arrows the wind needs a grid; in the particle mode no symbols would be there to come
    // back.
    NavUIState::set(u"pelorin-weather-vector-mode"_s, u"arrows"_s);
    startModel();
    camera(47.5, -4.5, 48, -3.5);
    ASSERT_EQ(symbolSets().size(), 1u);
    const size_t asked = services.sent(u"weatherGrid"_s).size();
    GetParam().act(*this);
    ASSERT_EQ(services.sent(u"weatherGrid"_s).size(), asked + 1) << "the grid is asked again";
    EXPECT_EQ(*services.sent(u"weatherGrid"_s).back()["model"], JSONValue(GetParam().model));
    // A clear is another command and is not counted, so two sets are the first drawing and the new
    // one.
    EXPECT_EQ(symbolSets().size(), 2u) << "and the symbols drawn again";
}

// The transient clear loads a catalogue without models, which leaves no time to draw, and then the
// former one. After that the state equals the one asked before, the case in which a remembered ask
// would wrongly suppress the new one. The cast in it is valid because the test passes itself to
// the act.
INSTANTIATE_TEST_SUITE_P(
    Mends, NavWeatherSymbolRedrawTest,
    ::testing::Values(RedrawCase{"afterAStyleReload",
                                 [](NavWeatherStateTest &t) {
                                     t.page.post({{u"type"_s, "styleLoaded"}});
                                     TestAsync::spin();
                                 },
                                 "a"},
                      RedrawCase{"afterATransientClear",
                                 [](NavWeatherStateTest &t) {
                                     auto &self = static_cast<NavWeatherSymbolRedrawTest &>(t);
                                     NavWeatherCatalog empty;
                                     empty.snapshot = u"snap"_s;
                                     self.reloadCatalog(empty); // no model: no time, the symbols go
                                     ASSERT_EQ(t.page.commands.back().first, u"clearOverlay"_s);
                                     self.reloadCatalog(wxCatalog());
                                 },
                                 "a"},
                      RedrawCase{"afterAModelChange", [](NavWeatherStateTest &t) { t.model->setSelectedModelId(u"b"_s); }, "b"}),
    [](const auto &info) { return std::string(info.param.name); });

// The page writes a NaN cell as null: the grid's own NaN handling is in the drawing's tests.
TEST_F(NavWeatherStateTest, NullAndMissingCellsSendNoNull)
{
    services.answer = [this](const QString &name, const JSONValue &args) -> JSONValue {
        if (name == u"weatherCatalog"_s)
            return NavWeatherCatalogResponse{catalog, std::nullopt}.toJSON();
        NavWeatherGrid grid = wxGrid(args, std::nullopt);
        // Far more values than the four nodes of the grid: the surplus must neither be drawn nor
        // be sent as nulls.
        grid.speed.resize(1000, std::nullopt);
        return grid.toJSON();
    };
    NavUIState::set(u"pelorin-weather-vector-mode"_s, u"arrows"_s);
    startModel();
    camera(47.5, -4.5, 48, -3.5);
    ASSERT_EQ(symbolSets().size(), 1u);
    // Nodes 0 and 2 have no speed and node 3 no direction, so node 1 alone remains.
    EXPECT_EQ((*(*symbolSets().back()["data"])["features"]).asArray()->size(), 1u);
    EXPECT_FALSE(page.anyNull());
}

// The point forecast and the comparison.

TEST_F(NavWeatherStateTest, APointIsAskedForTheShownModelAndMarked)
{
    startModel();
    model->setWeatherFieldIds({u"waves"_s, u"wind"_s}); // no waves model: the wind model is read
    model->queryPoint(47.7, -3.9);
    TestAsync::spin();
    ASSERT_EQ(services.sent(u"weatherPoint"_s).size(), 1u);
    // The ask names no time, as a series covers the whole forecast; this is why a step along the
    // timeline needs no new ask.
    EXPECT_EQ(services.sent(u"weatherPoint"_s)[0],
              JSONValue::object({{"model", "a"}, {"lat", 47.7}, {"lon", -3.9}, {"offline", false}}));
    ASSERT_TRUE(model->pointSeries());
    EXPECT_EQ(model->pointSeries()->model, u"a"_s);
    // The mark is drawn from the queried position and not from the answer, as a single point
    // feature with a handle icon.
    EXPECT_EQ(page.sent(u"setOverlay"_s, u"nav-point"_s).back(),
              JSONValue::object({{"id", "nav-point"}, {"z", 85},
                                 {"data", GeoFeature::collection({GeoFeature::point(47.7, -3.9, {{u"id"_s, u"point"_s}, {u"icon"_s, u"handle"_s}})})}}));

    // a time change alone asks nothing; another model does
    model->setWeatherFieldIds({u"wind"_s});
    model->step(1);
    EXPECT_EQ(services.sent(u"weatherPoint"_s).size(), 1u);
    model->setSelectedModelId(u"b"_s);
    TestAsync::spin();
    EXPECT_EQ(services.sent(u"weatherPoint"_s).size(), 2u);
    EXPECT_EQ(model->pointSeries()->model, u"b"_s);

    // From here on whatever is asked fails, and the message has to come through the reply's error
    // member to pointError().
    services.answer = [](const QString &, const JSONValue &) -> JSONValue { throw EngineError(u"Pas de prévision ici."_s); };
    model->queryPoint(47.8, -3.9);
    TestAsync::spin();
    EXPECT_EQ(model->pointError(), u"Pas de prévision ici."_s);
    EXPECT_EQ(model->pointSeries()->model, u"b"_s) << "the last series stays";

    // Clearing forgets the query along with the series, and takes the mark off the map.
    model->clearPoint();
    EXPECT_FALSE(model->pointQuery());
    EXPECT_FALSE(model->pointSeries());
    EXPECT_EQ(page.commands.back(), (std::pair<QString, JSONValue>(u"clearOverlay"_s, JSONValue::object({{"id", "nav-point"}}))));
}

// The late answer is tried as a success and as a failure, because a stale error could overwrite
// the state as easily as a stale series.
struct LateAnswerCase
{
    const char *name;
    bool firstFails;
};

class NavWeatherLatePointTest : public NavWeatherStateTest, public ::testing::WithParamInterface<LateAnswerCase>
{
};

TEST_P(NavWeatherLatePointTest, AnAnswerToACancelledAskChangesNothing)
{
    startModel();
    const bool firstFails = GetParam().firstFails;
    // Installed after the start, because it reads a latitude that only point asks carry; the
    // catalogue ask has none. The first point takes 2 s and the second 500 ms, so the answers
    // arrive in reverse order.
    services.delay = [](const QString &, const JSONValue &args) {
        return *args["lat"]->asDouble() == 10 ? Clock::Duration(2s) : Clock::Duration(500ms);
    };
    services.answer = [firstFails](const QString &, const JSONValue &args) -> JSONValue {
        if (firstFails && *args["lat"]->asDouble() == 10)
            throw EngineError(u"Délai dépassé."_s);
        return wxSeries(args).toJSON();
    };
    model->queryPoint(10, 0);
    model->queryPoint(20, 0);
    // By 1 s only the second ask has been answered. The 2 s below carry the clock past the first
    // one's reply.
    wait(1s);
    ASSERT_TRUE(model->pointSeries());
    EXPECT_EQ(model->pointSeries()->snapshot, u"a@20"_s);
    wait(2s);
    EXPECT_EQ(model->pointSeries()->snapshot, u"a@20"_s);
    EXPECT_FALSE(model->pointError()) << "a cancelled ask sets no error";
}

INSTANTIATE_TEST_SUITE_P(Mends, NavWeatherLatePointTest,
                         ::testing::Values(LateAnswerCase{"success", false}, LateAnswerCase{"failure", true}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(NavWeatherStateTest, ComparisonAsksEachModelInTurn)
{
    // With "a" and "b" this makes nine models, more than a comparison takes.
    for (int i = 0; i < 7; ++i)
        catalog.models.push_back(wxModel(u"m%1"_s.arg(i), 6));
    // This is "b", the second in the catalogue.
    catalog.models[1].available = false;
    startModel();
    model->loadComparison();
    EXPECT_TRUE(services.sent(u"weatherPoint"_s).empty()) << "no point";
    // A load without a point must end at once and not leave the busy state on.
    EXPECT_FALSE(model->comparisonLoading());

    model->queryPoint(47, -4);
    TestAsync::spin();
    // Drops the asks made so far, among them that of the point itself, so the counts below are the
    // comparison's own.
    services.calls.clear();
    services.delay = [](const QString &, const JSONValue &) { return Clock::Duration(100ms); };
    services.answer = [](const QString &, const JSONValue &args) -> JSONValue {
        if (*args["model"]->asString() == u"m0"_s)
            return JSONValue(nullptr);
        if (*args["model"]->asString() == u"m1"_s)
            throw EngineError(u"Non."_s);
        return wxSeries(args).toJSON();
    };
    model->loadComparison();
    EXPECT_TRUE(model->comparisonLoading());
    wait(100ms);
    // At 100 ms the first answer is in and has started the second ask. Asks sent together would
    // show six here.
    EXPECT_EQ(services.sent(u"weatherPoint"_s).size(), 2u) << "one after the other";
    // Six asks of 100 ms take 600 ms in all, so this is ample for the rest.
    wait(1s);
    EXPECT_FALSE(model->comparisonLoading());
    QStringList asked, kept;
    for (const JSONValue &args : services.sent(u"weatherPoint"_s))
        asked.append(*args["model"]->asString());
    for (const NavigationModel::ComparedSeries &pair : model->comparison())
        kept.append(pair.model.id);
    // The limit of six applies to the models asked, not to those that answer: m0 and m1 give
    // nothing, and m5 is not asked in their place.
    EXPECT_EQ(asked, (QStringList{u"a"_s, u"m0"_s, u"m1"_s, u"m2"_s, u"m3"_s, u"m4"_s})) << "b is unavailable; six at most";
    EXPECT_EQ(kept, (QStringList{u"a"_s, u"m2"_s, u"m3"_s, u"m4"_s})) << "null and failed answers are left out";
}

// `meanwhile` runs while the first ask of a comparison at latitude 10 is on its way, and makes
// that comparison out of date.
struct LateComparisonCase
{
    const char *name;
    std::function<void(NavigationModel &)> meanwhile;
    QStringList expected; ///< snapshots of the comparison at the end
};

class NavWeatherLateComparisonTest : public NavWeatherStateTest, public ::testing::WithParamInterface<LateComparisonCase>
{
};

TEST_P(NavWeatherLateComparisonTest, AnOlderComparisonNeverOverwrites)
{
    startModel();
    model->queryPoint(10, 0);
    TestAsync::spin();
    services.delay = [](const QString &name, const JSONValue &args) {
        // The name is tested first because the other calls have no latitude to read.
        return name == u"weatherPoint"_s && *args["lat"]->asDouble() == 10 ? Clock::Duration(1s) : Clock::Duration(0);
    };
    model->loadComparison();
    GetParam().meanwhile(*model);
    // The older comparison would need 1 s for each of its two models, so after 3 s it would have
    // delivered had it not been dropped.
    wait(3s);
    QStringList got;
    for (const NavigationModel::ComparedSeries &pair : model->comparison())
        got.append(*pair.series.snapshot);
    EXPECT_EQ(got, GetParam().expected);
    // Dropping the older comparison must not leave the busy state on, even when no newer one
    // replaces it.
    EXPECT_FALSE(model->comparisonLoading());
}

// In the first case the newer comparison answers at once for both models at latitude 20. In the
// second nothing replaces the dropped one, so the list must end empty.
INSTANTIATE_TEST_SUITE_P(Mends, NavWeatherLateComparisonTest,
                         ::testing::Values(LateComparisonCase{"aNewerComparison",
                                                              [](NavigationModel &m) {
                                                                  m.queryPoint(20, 0);
                                                                  m.loadComparison();
                                                              },
                                                              {u"a@20"_s, u"b@20"_s}},
                                           LateComparisonCase{"aClearedPoint", [](NavigationModel &m) { m.clearPoint(); }, {}}),
                         [](const auto &info) { return std::string(info.param.name); });

// The observation stations, from a loopback server.

QByteArray wxStationsBody(const QString &id, std::optional<double> direction = 270)
{
    // The object is left open here so that a direction can still be appended; the closing brace
    // comes with the return.
    QByteArray station = R"({"provider":"p","id":")" + id.toUtf8() + R"(","name":"N","lat":47.7,"lon":-3.9,"observedAt":1,"speedMs":5)";
    if (direction)
        station += ",\"direction\":" + QByteArray::number(*direction);
    return R"({"stations":[)" + station + R"(}],"providers":[{"id":"p","name":"P"}]})";
}

class NavWeatherStationTest : public NavWeatherStateTest
{
protected:
    void SetUp() override
    {
        // The base class clears the preferences and installs the page answers first. The base
        // address must then be set before a test makes its model, so that the station requests go
        // to the loopback server.
        NavWeatherStateTest::SetUp();
        ASSERT_TRUE(AppConfig::setBaseURL(server.baseUrl().toString()));
        // Goes through `respond` at each request, so a test can replace that member while the
        // server is running.
        server.setResponder([this](const RecordedRequest &request) { return respond(request); });
    }
    void TearDown() override
    {
        // Destroys the model while the address still points at the loopback server; only then is
        // the address reset.
        NavWeatherStateTest::TearDown();
        AppConfig::resetBaseURL();
    }
    [[nodiscard]] QString stationIds() const
    {
        QStringList ids;
        for (const NavWindStation &station : model->stations())
            ids.append(station.id);
        return ids.join(u',');
    }
    /** The requests for stations and their history; the model's other calls at start are not counted. */
    [[nodiscard]] QList<RecordedRequest> stationRequests() const
    {
        QList<RecordedRequest> requests;
        for (const RecordedRequest &request : server.requests())
            if (request.target.contains("/weather/observations/"))
                requests.append(request);
        return requests;
    }
    bool requestsReach(qsizetype count)
    {
        // Requests cross a real socket, so they are waited for in real time instead of being
        // expected after a fixed number of turns.
        return TestAsync::spinUntil([&] { return stationRequests().size() >= count; });
    }
    /** Lets replies arrive: a few turns of real and virtual time. */
    void settle(Clock::Duration by)
    {
        // The first turns give a request real time to reach the server and start its virtual
        // delay; then the clock jumps by `by`, and the remaining turns let the delayed reply
        // travel back. Advancing at once could pass before the delay had begun.
        for (int i = 0; i < 20; ++i) {
            TestAsync::spinUntil([] { return false; }, 10ms);
            if (i == 5)
                wait(by);
        }
    }

    std::function<ScriptedReply(const RecordedRequest &)> respond = [](const RecordedRequest &request) {
        const QUrlQuery query(QUrl(QString::fromUtf8(request.target)).query());
        // The commas of the box arrive percent-encoded, so the value must be fully decoded before
        // it can be split.
        const QString bbox = query.queryItemValue(u"bbox"_s, QUrl::FullyDecoded);
        // The second part of the box is its south bound, which becomes the station's id: a view
        // from 43.1 answers with station "43.1000". The ids kept thus tell which view was
        // answered.
        ScriptedReply reply = ScriptedReply::json(200, wxStationsBody(bbox.section(u',', 1, 1)));
        // A box whose west bound is 1 is answered 2 s late in virtual time; the tests choose that
        // bound when they need a slow reply.
        if (bbox.startsWith(u"1.0000"_s))
            reply.delay = 2s;
        return reply;
    };
    // Declared after `respond`, so it is destroyed before the function its responder calls.
    ScriptedHttpServer server;
};

TEST_F(NavWeatherStationTest, StationsFollowTheViewAndTheSwitch)
{
    startModel();
    camera(47.5, 1, 48, 2);
    EXPECT_TRUE(stationRequests().isEmpty()) << "the switch is off";
    // With the switch off a view change still clears the overlay, and exactly once.
    EXPECT_EQ(page.sent(u"clearOverlay"_s, u"nav-observations"_s).size(), 1u);

    model->setShowObservations(true);
    EXPECT_EQ(NavUIState::string(u"pelorin-wind-observations-visible"_s), u"1"_s);
    // Turning the switch on asks for the view already known, without waiting for a camera move.
    ASSERT_TRUE(requestsReach(1));
    EXPECT_EQ(stationRequests()[0].target.toStdString(), "/api/v1/weather/observations/wind?bbox=1.0000%2C47.5000%2C2.0000%2C48.0000");
    // This view is answered at once while the first is still delayed; the 3 s below then let the
    // older answer arrive last.
    camera(43.1, 5.2, 43.4, 5.9);
    ASSERT_TRUE(requestsReach(2));
    settle(3s);
    EXPECT_EQ(stationIds().toStdString(), "43.1000") << "the answer for the older view, arriving last, is dropped";
    const JSONValue drawn = page.sent(u"setOverlay"_s, u"nav-observations"_s).back();
    EXPECT_EQ(*drawn["z"], JSONValue(40));
    EXPECT_EQ(*(*(*(*drawn["data"])["features"]->asArray())[0]["properties"])["id"], JSONValue("p/43.1000"));
    EXPECT_EQ(model->stationProviders().size(), 1u);

    // turned off while an answer is on its way: it stays off
    camera(47.5, 1, 48, 2);
    // The request has to be on its way before the switch goes off, or there would be no late
    // answer to ignore.
    ASSERT_TRUE(requestsReach(3));
    const size_t overlays = page.sent(u"setOverlay"_s, u"nav-observations"_s).size();
    const size_t clears = page.sent(u"clearOverlay"_s, u"nav-observations"_s).size();
    model->setShowObservations(false);
    // The stations go at once, without waiting for the pending reply.
    EXPECT_TRUE(model->stations().empty());
    settle(3s);
    EXPECT_TRUE(model->stations().empty());
    EXPECT_EQ(page.sent(u"setOverlay"_s, u"nav-observations"_s).size(), overlays);
    // One clear for the switch itself; the late reply adds neither a drawing nor another clear.
    EXPECT_EQ(page.sent(u"clearOverlay"_s, u"nav-observations"_s).size(), clears + 1);
}

struct StationReplyCase
{
    const char *name;
    ScriptedReply reply;
    const char *stations; ///< ids kept after the reply
    size_t providers;
};

class NavWeatherStationReplyTest : public NavWeatherStationTest, public ::testing::WithParamInterface<StationReplyCase>
{
};

TEST_P(NavWeatherStationReplyTest, Keeps)
{
    startModel();
    model->setShowObservations(true);
    // A west bound of 3 avoids the delay, so one station and one provider are in place before the
    // reply under test.
    camera(47.5, 3, 48, 4);
    settle(0s);
    ASSERT_EQ(stationIds(), u"47.5000"_s);
    // Replaced only after the first answer has been kept. The reply is captured by value, so it is
    // the same for any later request.
    respond = [reply = GetParam().reply](const RecordedRequest &) { return reply; };
    // Asks again for the same view, so what changes can only come from the new reply.
    model->refreshObservations();
    ASSERT_TRUE(requestsReach(2));
    settle(0s);
    EXPECT_EQ(stationIds(), QString::fromLatin1(GetParam().stations));
    EXPECT_EQ(model->stationProviders().size(), GetParam().providers);
    EXPECT_FALSE(page.anyNull());
}

// A reply of null, a server error or a list that does not decode leaves both stations and
// providers as they were. A reply that decodes replaces both together: without a providers member
// the count falls to 0, even when a station arrives. A direction given as null is accepted like a
// missing one.
INSTANTIATE_TEST_SUITE_P(
    Replies, NavWeatherStationReplyTest,
    ::testing::Values(StationReplyCase{"nullChangesNothing", ScriptedReply::json(200, "null"), "47.5000", 1},
                      StationReplyCase{"aServerErrorChangesNothing", ScriptedReply::json(500, "{}"), "47.5000", 1},
                      StationReplyCase{"aStationMissingAMemberChangesNothing",
                                       ScriptedReply::json(200, R"({"stations":[{"provider":"p","id":"x","name":"N","lat":1,"lon":2,"observedAt":1}]})"),
                                       "47.5000", 1},
                      StationReplyCase{"anEmptyListEmpties", ScriptedReply::json(200, R"({"stations":[]})"), "", 0},
                      StationReplyCase{"optionalMembersMayBeMissing",
                                       ScriptedReply::json(200, R"({"stations":[{"provider":"p","id":"y","name":"N","lat":1,"lon":2,"observedAt":1,"speedMs":3,"direction":null}]})"),
                                       "y", 0}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(NavWeatherStationTest, HistoryOfTheLastAskOnly)
{
    startModel();
    respond = [](const RecordedRequest &request) {
        const QUrlQuery query(QUrl(QString::fromUtf8(request.target)).query());
        ScriptedReply reply = ScriptedReply::json(
            200, R"({"hours":)" + query.queryItemValue(u"hours"_s).toUtf8() + R"(,"points":[{"at":1,"speedMs":4}]})");
        // The ask for 24 hours is slow and the one for 6 is not, so the older answer arrives last.
        // The hours are echoed to show which ask a history belongs to.
        if (query.queryItemValue(u"hours"_s) == u"24"_s)
            reply.delay = 2s;
        return reply;
    };
    NavWindStation station;
    station.provider = u"abc"_s;
    station.id = u"17"_s;
    // The outer optional says whether the ask has finished, the inner one what it returned, so "no
    // history handed over" differs from "still waiting". Shared ownership keeps the target alive
    // even if the test ends early on a failed assertion.
    auto first = std::make_shared<std::optional<std::optional<NavWindStationHistory>>>();
    auto second = std::make_shared<std::optional<std::optional<NavWindStationHistory>>>();
    // The lambda takes parameters and captures nothing: it is a temporary that dies right after
    // the call, while a coroutine keeps copies of its parameters for as long as it runs.
    Async::spawn([](NavigationModel *m, NavWindStation s, auto out) -> QCoro::Task<> {
        out->emplace(co_await m->stationHistory(s, 24));
    }(model.get(), station, first));
    // The first ask must have reached the server before the second is made, which fixes their
    // order.
    ASSERT_TRUE(requestsReach(1));
    EXPECT_EQ(stationRequests()[0].target.toStdString(), "/api/v1/weather/observations/wind/history?provider=abc&station=17&hours=24");
    Async::spawn([](NavigationModel *m, NavWindStation s, auto out) -> QCoro::Task<> {
        out->emplace(co_await m->stationHistory(s, 6));
    }(model.get(), station, second));
    ASSERT_TRUE(TestAsync::spinUntil([&] { return second->has_value(); }));
    ASSERT_TRUE(**second);
    EXPECT_EQ((**second)->hours, 6);
    settle(3s);
    // the late answer left the server in virtual time; on a loaded machine it may still be on its way
    ASSERT_TRUE(TestAsync::spinUntil([&] { return first->has_value(); }));
    // The older ask does finish, but empty handed.
    EXPECT_FALSE(**first) << "the answer to the older ask is not handed to the sheet";
}

/** A station of provider "abc"; the history server answers station "a" 2 s late, the others at once. */
NavWindStation wxHistoryStation(const QString &id)
{
    NavWindStation station;
    station.provider = u"abc"_s;
    station.id = id;
    station.name = id;
    return station;
}

// There is only one history ask in these cases, so an answer that is withheld is withheld because
// of the selection and not because of a newer ask.
struct LateHistoryCase
{
    const char *name;
    std::optional<QString> selectedMeanwhile; ///< the station selected while station "a"'s answer is on its way
    bool handedOver;
};

class NavWeatherLateHistoryTest : public NavWeatherStationTest, public ::testing::WithParamInterface<LateHistoryCase>
{
};

TEST_P(NavWeatherLateHistoryTest, OnlyTheSelectedStationsHistoryArrives)
{
    startModel();
    respond = [](const RecordedRequest &request) {
        const QUrlQuery query(QUrl(QString::fromUtf8(request.target)).query());
        ScriptedReply reply = ScriptedReply::json(200, R"({"points":[{"at":1,"speedMs":4}]})");
        if (query.queryItemValue(u"station"_s) == u"a"_s)
            reply.delay = 2s;
        return reply;
    };
    // Selected before the ask, as the answer is judged against the selection at the moment it
    // arrives.
    model->setSelectedStation(wxHistoryStation(u"a"_s));
    auto answer = std::make_shared<std::optional<std::optional<NavWindStationHistory>>>();
    Async::spawn([](NavigationModel *m, NavWindStation s, auto out) -> QCoro::Task<> {
        out->emplace(co_await m->stationHistory(s, 12));
    }(model.get(), wxHistoryStation(u"a"_s), answer));
    ASSERT_TRUE(requestsReach(1));
    const std::optional<QString> next = GetParam().selectedMeanwhile;
    // The answer is still 2 s of virtual time away, so this change falls between ask and reply.
    model->setSelectedStation(next ? std::optional(wxHistoryStation(*next)) : std::nullopt);
    settle(3s);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return answer->has_value(); }));
    EXPECT_EQ(answer->value().has_value(), GetParam().handedOver);
}

// Selecting the same station again sets an equal value, not the same object, and must still let
// the answer through.
INSTANTIATE_TEST_SUITE_P(Mends, NavWeatherLateHistoryTest,
                         ::testing::Values(LateHistoryCase{"anotherStation", u"b"_s, false},
                                           LateHistoryCase{"noStation", std::nullopt, false},
                                           LateHistoryCase{"theSameStationAgain", u"a"_s, true}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
