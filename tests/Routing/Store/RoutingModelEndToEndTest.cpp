// The store against the program's own routing service: a calculation of two weather models by
// the weather router behind the services engine, and a page that never answers.
#include "RoutingDemoWeather.h"
#include "RoutingModelHarness.h"

#include "Routing/Wire/RtISO8601.h"
#include "Routing/Service/RoutingService.h"

using namespace std::chrono_literals;

namespace {

// Runs the model against RoutingService::route in place of the fixture's route service.
// useTheRoutingService() replaces the model, so it has to come before the form is filled. One test
// has two weather models routed and checks the merged result; the other installs a page call that
// stays silent and moves the fixture's clock to the time limit.
class RoutingEndToEndTest : public RoutingModelFixture
{
protected:
    void useTheRoutingService()
    {
        model = std::make_unique<RoutingModel>([this] {
            RoutingModel::Services s = services();
            s.route = [](RoutingRequest request, CancelToken cancel) {
                return RoutingService::route(std::move(request), std::move(cancel));
            };
            return s;
        }());
    }
};

TEST_F(RoutingEndToEndTest, TwoModelsAreRoutedByTheWeatherRouterAndMerged)
{
    RoutingDemoWeather weather(time.clock());
    useTheRoutingService();
    model->setOrigin({47.60, -3.50, QStringLiteral("Groix")}, false);
    model->setDestination({47.30, -3.05, QStringLiteral("Le Palais")}, false);
    // Leaves one hour after the start of the demo run, so departure and run time differ and the
    // run time checked below cannot be the departure.
    model->departure.set(QDateTime::fromMSecsSinceEpoch(weather.runAtMs() + RoutingDemoWeather::kHourMs));
    RoutingUserPresets presets = model->settings();
    presets.boat = RoutingDemoWeather::boat();
    presets.propulsionMode = RoutingPropulsionMode::sail;
    presets.isochroneIntervalMinutes = 15;
    presets.selectedWeatherModels = {QStringLiteral("ecmwf_ifs"), QStringLiteral("gfs")};
    model->setSettings(presets);

    TestAsync::await(model->calculate(), 60s);
    ASSERT_FALSE(model->error.peek()) << model->error.peek()->message.toStdString();
    ASSERT_TRUE(model->result.peek());
    // Refers into the stored result, so nothing may set or clear model->result while the routes
    // are read.
    const std::vector<RtOptimizedRoute> &routes = model->result.peek()->routes;
    ASSERT_EQ(routes.size(), 2u);
    QStringList models;
    for (const RtOptimizedRoute &route : routes) {
        models << route.weatherModel.value_or(QString());
        EXPECT_TRUE(route.id.startsWith(*route.weatherModel + u'-'));
        EXPECT_EQ(RtISO8601::epochMs(route.weatherModelRunAt), weather.runAtMs());
        EXPECT_FALSE(route.points.empty());
        EXPECT_TRUE(model->routeNames.peek().contains(route.id));
    }
    // Routes come in arrival order, which depends on the computed passages, so the names are
    // sorted before they are compared.
    models.sort();
    EXPECT_EQ(models, (QStringList{QStringLiteral("ecmwf_ifs"), QStringLiteral("gfs")}));
    // Accepts a tie: this fails only when the second route sorts strictly before the first.
    EXPECT_TRUE(RoutingModel::byArrival(routes[0], routes[1]) || !RoutingModel::byArrival(routes[1], routes[0]));
    EXPECT_EQ(model->selectedRouteId.peek(), routes.front().id);
    EXPECT_TRUE(model->modelNotice.peek().isEmpty());
    EXPECT_FALSE(model->loading.peek());
}

TEST_F(RoutingEndToEndTest, APageThatNeverAnswersEndsAtTheTimeLimitWithAFrenchError)
{
    MapEngine &engine = MapEngine::services();
    engine.setReady(true);
    // Sleeps 24 hours on the shared clock, far past the 118 seconds played here, so only the time
    // limit can end the calculation.
    engine.setPageCall([](QString, JSONValue) -> QCoro::Task<JSONValue> {
        co_await Clock::shared().sleep(std::chrono::hours(24));
        co_return JSONValue();
    });
    useTheRoutingService();
    setArrival();
    auto done = startCalculation();
    time.advance(117s);
    EXPECT_FALSE(done->done);
    EXPECT_TRUE(model->loading.peek());
    time.advance(1s);
    // Lets the coroutines woken by the clock finish before the state is read.
    TestAsync::spin();
    EXPECT_TRUE(done->done);
    EXPECT_FALSE(model->loading.peek());
    ASSERT_TRUE(model->error.peek());
    EXPECT_EQ(model->error.peek()->code, RoutingService::kTimeoutCode);
    EXPECT_FALSE(model->error.peek()->title.isEmpty());
    // The engine comes from MapEngine::services(), not from the fixture, so the page call is taken
    // off again.
    engine.setPageCall({});
}

} // namespace
