// The weather of the navigation model on the real map page offscreen: the page's own services
// answer the catalogue, grids and point forecasts, a loopback server the stations, and the
// navigation page holds the layer and overlays the model sent.
#include "NavModelScenario.h"

#include "../Engine/MapEngineFixture.h"
#include "Core/AppConfig.h"
#include "Navigation/NavUIState.h"
#include "Navigation/NavWeatherDraw.h"
#include "Support/ScriptedHttpServer.h"

using namespace Qt::StringLiterals;

namespace {

class NavWeatherPageTest : public MapEngineFixture
{
protected:
    void TearDown() override
    {
        MapEngine::services().setReady(false);
        MapEngine::services().setPageCall({});
        AppConfig::resetBaseURL();
        NavUIState::set(u"pelorin-weather-vector-mode"_s, std::nullopt);
        NavUIState::set(u"pelorin-wind-observations-visible"_s, std::nullopt);
        MapEngineFixture::TearDown();
    }
};

TEST_F(NavWeatherPageTest, ThePageAnswersAndHoldsTheLayerSymbolsStationsAndPoint)
{
    const std::unique_ptr<MapEngine> engine = makeEngine(u"navigation"_s);
    const std::unique_ptr<MapEngine> servicesPage = makeEngine(u"services"_s);
    TestAsync::await(engine->ready());
    TestAsync::await(servicesPage->ready());
    MapEngine *services = servicesPage.get();
    MapEngine::services().setPageCall([services](QString name, JSONValue args) -> QCoro::Task<JSONValue> {
        co_return co_await services->call(std::move(name), std::move(args));
    });
    MapEngine::services().setReady(true);

    ScriptedHttpServer server;
    ASSERT_TRUE(AppConfig::setBaseURL(server.baseUrl().toString()));
    server.setDefaultReply(ScriptedReply::json(200, R"({"stations":[
        {"provider":"p","id":"a","name":"Glénan","lat":47.70,"lon":-3.97,"observedAt":1,"freshness":"recent","speedMs":6.1,"direction":280},
        {"provider":"p","id":"b","name":"Port-Manec'h","lat":47.80,"lon":-3.74,"observedAt":1,"speedMs":3.2}]})"));
    NavUIState::set(u"pelorin-weather-vector-mode"_s, u"barbs"_s);
    NavUIState::set(u"pelorin-wind-observations-visible"_s, u"1"_s);

    NavModelHarness harness(false);
    std::unique_ptr<NavigationModel> model = harness.makeModel(*engine);
    model->start(u"light"_s);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return model->catalog().has_value(); })) << model->catalogErrorText().toStdString();
    (void)TestAsync::await(engine->call(u"emitTestEvent"_s,
                                        JSONValue::object({{"type", "camera"}, {"width", 700}, {"height", 420},
                                                           {"south", 47.55}, {"west", -4.2}, {"north", 47.95},
                                                           {"east", -3.6}, {"zoom", 10}})));
    TestAsync::spin();
    harness.advance(NavigationModel::kCameraSettle);
    const auto overlay = [&](const char *id) {
        const JSONValue state = pageState(*engine);
        const JSONValue *found = (*state["overlays"])[QString::fromLatin1(id)];
        return found ? (*found)["data"] ? *(*found)["data"] : JSONValue() : JSONValue();
    };
    ASSERT_TRUE(TestAsync::spinUntil([&] {
        return overlay("nav-weather-symbols")["features"] && overlay("nav-observations")["features"];
    }));

    // the layer: the page holds the model and time the model shows
    const JSONValue weather = *pageState(*engine)["weather"];
    EXPECT_EQ(*weather["active"], JSONValue(true));
    EXPECT_EQ(*weather["model"], JSONValue(model->modelFor(NavWeatherField::Case::Wind)->id));
    EXPECT_EQ(*weather["time"], JSONValue(*model->selectedTime()));
    EXPECT_EQ(*weather["particles"], JSONValue(false));

    // the symbols: barbs from the page's own grid, on every node of the view's grid
    const JSONValue::Array symbols = *overlay("nav-weather-symbols")["features"]->asArray();
    EXPECT_EQ(symbols.size(), size_t(10 * 6));
    for (const JSONValue &feature : symbols)
        EXPECT_TRUE((*feature["properties"])["icon"]->asString()->startsWith(u"plk-barb-"_s));

    // the stations: an arrow and a dot
    const JSONValue::Array stations = *overlay("nav-observations")["features"]->asArray();
    ASSERT_EQ(stations.size(), 2u);
    EXPECT_EQ(*(*stations[0]["properties"])["icon"], JSONValue("arrow"));
    EXPECT_EQ(*(*stations[0]["properties"])["label"], JSONValue("12"));
    EXPECT_EQ(*(*stations[1]["properties"])["radius"], JSONValue(5));

    // the point forecast and the comparison, from the page's model
    model->queryPoint(47.72, -3.98);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return model->pointSeries().has_value() || model->pointError(); }));
    ASSERT_TRUE(model->pointSeries()) << model->pointErrorText().toStdString();
    EXPECT_FALSE(model->pointSeries()->time.empty());
    EXPECT_EQ(model->pointSeries()->time.size(), model->pointSeries()->windSpeed.size());
    EXPECT_EQ(*(*(*overlay("nav-point")["features"]->asArray())[0]["properties"])["icon"], JSONValue("handle"));
    model->loadComparison();
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !model->comparisonLoading(); }));
    // the page's two own models come first and both cover the Glénan; the routing models follow,
    // up to the comparison's limit
    const std::vector<NavWeatherModel> choices = model->modelChoices(NavWeatherField::Case::Wind);
    ASSERT_GE(choices.size(), 2u);
    ASSERT_GE(model->comparison().size(), 2u);
    EXPECT_LE(model->comparison().size(), NavWeatherDraw::kComparisonLimit);
    EXPECT_EQ(model->comparison()[0].model.id, choices[0].id);
    EXPECT_EQ(model->comparison()[1].model.id, choices[1].id);

    // playback moves the page's time on
    const double before = *pageState(*engine)["weather"]->operator[]("time")->asDouble();
    model->setPlaying(true);
    harness.advance(NavigationModel::kPlaybackInterval);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return *(*pageState(*engine)["weather"])["time"]->asDouble() != before; }));
    EXPECT_EQ(*(*pageState(*engine)["weather"])["time"], JSONValue(*model->selectedTime()));
    model->stop();
}

} // namespace
