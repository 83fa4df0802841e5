// Building the request from the form and presets, and running one calculation per weather
// model against scripted services in virtual time: merging, naming, failures, supersession.
#include "RoutingModelHarness.h"

#include "Routing/RoutingCatalog.h"
#include "Routing/Wire/RtISO8601.h"

using namespace std::chrono_literals;

namespace {

const QString kCalcIfs = QStringLiteral("ecmwf_ifs");
const QString kCalcGfs = QStringLiteral("gfs");
const QString kCalcIcon = QStringLiteral("icon");

// Takes the short name from the catalogue, so the expected texts below follow it when it changes.
QString shortOf(const QString &model)
{
    return RoutingCatalog::weatherMeta(model).shortName;
}

// Adds to the shared fixture a way to run one calculation to its end and to read back the route
// ids.
class RoutingCalculationTest : public RoutingModelFixture
{
protected:
    // Builds the request from the form as it stands, runs the given models and tells whether the
    // run ended as done. The order of the models matters: merging, ties and the failure kept all
    // follow it. The form needs an arrival first, since without one there is no request to run.
    bool run(std::vector<QString> models, std::optional<QString> name = std::nullopt, bool preserve = false,
             bool append = false)
    {
        const std::optional<RoutingRequest> request = model->buildRequest(std::nullopt);
        EXPECT_TRUE(request);
        // The coroutine lambda captures nothing and takes everything as parameters. Parameters are
        // kept in the coroutine's frame, whereas captures would live in the lambda itself, a
        // temporary that is gone once this statement ends.
        auto done = TestAsync::start<std::exception>(
            [](RoutingModel *m, RoutingRequest r, std::vector<QString> ms, std::optional<QString> n, bool p, bool a,
               bool *out) -> QCoro::Task<> { *out = co_await m->runCalculation(std::move(r), std::move(ms), n, p, a) == RoutingModel::RunEnd::done; }(
                model.get(), *request, std::move(models), std::move(name), preserve, append, &returned));
        // Moves the virtual clock by up to 200 seconds and stops as soon as the run ends, so
        // scripted delays cost no real time. A reply scripted later than that makes the check
        // below fail.
        for (int i = 0; i < 200 && !done->done; ++i)
            time.advance(1s);
        EXPECT_TRUE(done->done);
        return returned;
    }
    // Gives the ids in the order of the merged result. A result must be there, as the pointer is
    // followed directly.
    std::vector<QString> routeIds() const
    {
        std::vector<QString> ids;
        for (const RtOptimizedRoute &route : model->result.peek()->routes)
            ids.push_back(route.id);
        return ids;
    }
    // A member and not a local of run(), because the coroutine writes through its address and
    // might still be waiting when run() returns.
    bool returned = false;
};

// The fixture's form starts without an arrival, so the calculation stops before any service call
// and sets an error with a suggestion. Loading must not stay on after this early end.
TEST_F(RoutingCalculationTest, AFormWithoutArrivalAsksForOneAndCallsNothing)
{
    TestAsync::await(model->calculate());
    ASSERT_TRUE(model->error.peek());
    EXPECT_EQ(model->error.peek()->message, RoutingModel::kNoDestinationText);
    EXPECT_EQ(model->error.peek()->suggestions,
              QList<QString>{QStringLiteral("Cliquez sur la carte, cherchez un lieu ou prenez un de vos waypoints comme arrivée.")})
        << "a desktop's pointer clicks";
    EXPECT_FALSE(model->loading.peek());
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(model->buildRequest(std::nullopt));
}

// The request falls back to ecmwf_ifs for its weather model, but the calculation goes by the
// selected list. With that list empty it ends quietly: no call, no error and no current request.
TEST_F(RoutingCalculationTest, NoSelectedModelStillBuildsARequestButCalculatesNothing)
{
    setArrival();
    selectModels({});
    const std::optional<RoutingRequest> request = model->buildRequest(std::nullopt);
    ASSERT_TRUE(request);
    EXPECT_EQ(request->options.weatherModel, kCalcIfs);
    TestAsync::await(model->calculate());
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(model->loading.peek());
    EXPECT_FALSE(model->error.peek());
    EXPECT_FALSE(model->currentRequest.peek());
}

// The default presets ask for a sailing and a fastest route with the engine allowed. Sail only
// must drop the fastest profile and the engine together.
TEST_F(RoutingCalculationTest, ThePropulsionGivesTheProfilesAndTheEngine)
{
    setArrival();
    std::optional<RoutingRequest> request = model->buildRequest(std::nullopt);
    EXPECT_EQ(request->profiles, (std::vector<RtRouteProfile>{RtRouteProfile::sailing, RtRouteProfile::fastest}));
    EXPECT_TRUE(request->options.allowEngine);
    RoutingUserPresets presets = model->settings();
    presets.propulsionMode = RoutingPropulsionMode::sail;
    model->setSettings(presets);
    request = model->buildRequest(std::nullopt);
    EXPECT_EQ(request->profiles, (std::vector<RtRouteProfile>{RtRouteProfile::sailing}));
    EXPECT_FALSE(request->options.allowEngine);
}

// Uses values set on purpose, so that a field left at its default or copied to the wrong place
// shows up.
TEST_F(RoutingCalculationTest, TheFormAndPresetsMakeTheRequest)
{
    setArrival();
    RoutingUserPresets presets = model->settings();
    presets.boat = QStringLiteral("first-36");
    presets.efficiency = 0.9;
    presets.weatherEfficiency = 0.95;
    presets.tackPenaltyMinutes = 4;
    presets.maxWind = 28;
    presets.minTwa = 50;
    // The first model in the selection becomes the request's weather model, so gfs is expected
    // here although ecmwf_ifs is selected as well.
    presets.selectedWeatherModels = {kCalcGfs, kCalcIfs};
    model->setSettings(presets);
    const QDateTime at = QDateTime::fromMSecsSinceEpoch(1'780'000'000'000);
    const std::optional<RoutingRequest> request = model->buildRequest(at);
    ASSERT_TRUE(request);
    EXPECT_EQ(request->origin, model->origin.peek());
    EXPECT_EQ(request->departure, RtISO8601::string(at));
    EXPECT_EQ(request->boat, QStringLiteral("first-36"));
    EXPECT_EQ(request->efficiency, 0.9);
    EXPECT_EQ(request->options.weatherModel, kCalcGfs);
    EXPECT_EQ(request->options.weatherEfficiency, 0.95);
    EXPECT_EQ(request->options.tackPenaltyMinutes, 4);
    // Stays at zero beside a tack penalty of 4, which shows that the two penalties are not mixed
    // up.
    EXPECT_EQ(request->options.sailChangePenaltyMinutes, 0);
    EXPECT_EQ(request->options.waveModel, QStringLiteral("meteofrance_wave"));
    EXPECT_EQ(request->constraints.maxWindKn, 28);
    EXPECT_EQ(request->constraints.minTwaDeg, 50);
    EXPECT_FALSE(request->waypoints) << "no passage point leaves the list out";
    EXPECT_FALSE(request->exclusionZones) << "no binding zone leaves the list out";
    // Without an explicit time the form's own departure is used; the request above was given one
    // and took that instead.
    EXPECT_EQ(model->buildRequest(std::nullopt)->departure, RtISO8601::string(model->departure.peek()));
}

// The matrix is stored under the boat's id. It counts as the selected polar at once, while the
// request carries it only after customPolarEnabled is set.
TEST_F(RoutingCalculationTest, AStoredMatrixIsTheBoatsPolarButGoesOutOnlyWhenEnabled)
{
    setArrival();
    RoutingUserPresets presets = model->settings();
    presets.customPolarSpeeds[presets.boat] = {{4, 5}, {6, 7}};
    model->setSettings(presets);
    EXPECT_EQ(model->selectedPolarSpeeds(), (RoutingUserPresets::PolarMatrix{{4, 5}, {6, 7}}));
    EXPECT_FALSE(model->buildRequest(std::nullopt)->options.customPolarSpeeds);
    presets.customPolarEnabled = true;
    model->setSettings(presets);
    EXPECT_EQ(model->buildRequest(std::nullopt)->options.customPolarSpeeds, model->selectedPolarSpeeds());
}

// Large lists must reach the request whole, with no thinning or cap on the way.
TEST_F(RoutingCalculationTest, ZonesOfTheLibraryAndManyPassagePointsGoIntoTheRequest)
{
    setArrival();
    ExclusionZone zone;
    zone.id = QStringLiteral("z1");
    zone.name = QStringLiteral("Parc marin");
    // The points lie 0.00001 degree apart: point 1 is 43.00001, 5.50001. Rounding the coordinates
    // would make neighbours equal.
    for (int i = 0; i < 10'000; ++i)
        zone.points.push_back({43.0 + i * 1e-5, 5.5 + i * 1e-5});
    library.zones = std::vector<ExclusionZone>{zone};
    std::vector<RouteWaypoint> points(200);
    for (int i = 0; i < 200; ++i)
        points[size_t(i)] = RouteWaypoint{43.1, 5.4 + i * 0.001, QStringLiteral("P%1").arg(i), std::nullopt, std::nullopt};
    model->waypoints.set(points);
    const std::optional<RoutingRequest> request = model->buildRequest(std::nullopt);
    ASSERT_TRUE(request->exclusionZones);
    ASSERT_EQ(request->exclusionZones->size(), 1u);
    EXPECT_EQ(request->exclusionZones->front().points.size(), 10'000u);
    // The longitude is lng in the library and lon in the request; point 1 is compared because its
    // value differs from that of point 0.
    EXPECT_EQ(request->exclusionZones->front().points[1].lon, zone.points[1].lng);
    EXPECT_EQ(request->waypoints->size(), 200u);
}

// A scripted reply is a delay, then a result or a failure. One success out of two is enough for
// the run to end as done, so the failure becomes a notice and leaves the error empty.
TEST_F(RoutingCalculationTest, OneModelFailingBesideAnotherIsNamedInTheNotice)
{
    setArrival();
    replies[kCalcIfs] = {1s, serviceResult({serviceRoute(QStringLiteral("a"), QStringLiteral("2026-05-01T18:00:00Z"))})};
    replies[kCalcGfs] = {2s, std::nullopt, failureWith(QStringLiteral("Modèle absent."), QStringLiteral("WEATHER_UNAVAILABLE"))};
    EXPECT_TRUE(run({kCalcIfs, kCalcGfs}));
    EXPECT_EQ(model->modelNotice.peek(),
              QStringLiteral("Modèles calculés : 1. Indisponibles : ") + shortOf(kCalcGfs) + QStringLiteral("."));
    EXPECT_FALSE(model->error.peek());
    EXPECT_EQ(model->result.peek()->routes.size(), 1u);
    EXPECT_FALSE(model->loading.peek());
}

// The second model fails after 1 s and the first after 3 s. The error kept is the first model's,
// so the order of arrival does not decide what the user reads.
TEST_F(RoutingCalculationTest, EveryModelFailingKeepsTheFirstFailureInModelOrder)
{
    setArrival();
    replies[kCalcIfs] = {3s, std::nullopt, failureWith(QStringLiteral("Premier."), QStringLiteral("ROUTE_NOT_FOUND"))};
    replies[kCalcGfs] = {1s, std::nullopt, failureWith(QStringLiteral("Second."), QStringLiteral("WEATHER_UNAVAILABLE"))};
    EXPECT_FALSE(run({kCalcIfs, kCalcGfs}));
    ASSERT_TRUE(model->error.peek());
    EXPECT_EQ(model->error.peek()->code, QStringLiteral("ROUTE_NOT_FOUND"));
    EXPECT_FALSE(model->result.peek());
    EXPECT_FALSE(model->loading.peek());
    EXPECT_FALSE(model->loadingStartedAt.peek());
    // The form stays open after a failure, unlike after a success, which closes it.
    EXPECT_TRUE(model->routingFormOpen.peek());
}

// Runs the same two replies with the delays swapped and expects equal results, so the merge cannot
// depend on which model answers first.
TEST_F(RoutingCalculationTest, RepliesInReverseOrderMergeAsInModelOrder)
{
    setArrival();
    // Equal arrivals leave the order of the routes to the model order alone.
    const QString same = QStringLiteral("2026-05-01T18:00:00Z");
    const auto runWith = [&](std::chrono::milliseconds first, std::chrono::milliseconds second) {
        replies[kCalcIfs] = {first, serviceResult({serviceRoute(QStringLiteral("a"), same)}, QStringLiteral("2026-05-01T00:00:00Z"),
                                                  {QStringLiteral("w1"), QStringLiteral("w2")})};
        replies[kCalcGfs] = {second, serviceResult({serviceRoute(QStringLiteral("b"), same)}, QStringLiteral("2026-05-01T06:00:00Z"),
                                                   {QStringLiteral("w2"), QStringLiteral("w3")})};
        EXPECT_TRUE(run({kCalcIfs, kCalcGfs}));
        RoutingResult merged = *model->result.peek();
        // Cuts the middle part out of each id: ecmwf_ifs-01abcdef-a becomes ecmwf_ifsa. The tag
        // changes from run to run, so the two results could never be equal with it.
        for (RtOptimizedRoute &route : merged.routes)
            route.id = route.id.section(u'-', 0, 0) + route.id.section(u'-', 2); // the run tag differs
        return merged;
    };
    const RoutingResult inOrder = runWith(1s, 2s);
    const RoutingResult reversed = runWith(2s, 1s);
    EXPECT_EQ(inOrder, reversed);
    EXPECT_EQ(inOrder.requestId, QStringLiteral("req-a")) << "the first model's result is the base";
    // Both models send w2 and it appears once, at the place where it was first met.
    EXPECT_EQ(inOrder.warnings, (std::vector<QString>{QStringLiteral("w1"), QStringLiteral("w2"), QStringLiteral("w3")}));
    ASSERT_EQ(inOrder.routes.size(), 2u);
    EXPECT_EQ(inOrder.routes[0].weatherModel, kCalcIfs);
}

// An empty list of routes is an answer, not a failure: the result is set and there is simply
// nothing to select.
TEST_F(RoutingCalculationTest, AReplyWithoutRoutesIsStillASuccess)
{
    setArrival();
    replies[kCalcIfs] = {0s, serviceResult({})};
    EXPECT_TRUE(run({kCalcIfs}));
    ASSERT_TRUE(model->result.peek());
    EXPECT_TRUE(model->result.peek()->routes.empty());
    EXPECT_FALSE(model->selectedRouteId.peek());
}

// Arrivals are compared as instants, not as text: 20:00+02:00 and 18:00.000Z are the same moment,
// although the strings differ. An arrival that cannot be read goes last, even though its route was
// first in its reply.
TEST_F(RoutingCalculationTest, RoutesAreOrderedByArrivalThenModelAndUnreadableLast)
{
    setArrival();
    replies[kCalcIfs] = {0s, serviceResult({serviceRoute(QStringLiteral("late"), QStringLiteral("garbage")),
                                             serviceRoute(QStringLiteral("x"), QStringLiteral("2026-05-01T20:00:00+02:00"))})};
    replies[kCalcGfs] = {0s, serviceResult({serviceRoute(QStringLiteral("y"), QStringLiteral("2026-05-01T18:00:00.000Z")),
                                             serviceRoute(QStringLiteral("z"), QStringLiteral("2026-05-01T17:00:00Z"))})};
    EXPECT_TRUE(run({kCalcIfs, kCalcGfs}));
    const std::vector<QString> ids = routeIds();
    ASSERT_EQ(ids.size(), 4u);
    EXPECT_TRUE(ids[0].endsWith(u"-z"));
    EXPECT_TRUE(ids[1].endsWith(u"-x")) << "same instant as y: the first model first";
    EXPECT_TRUE(ids[2].endsWith(u"-y"));
    EXPECT_TRUE(ids[3].endsWith(u"-late"));
    // The earliest arrival is selected, whichever model it came from.
    EXPECT_EQ(model->selectedRouteId.peek(), ids[0]);
}

// An id is the model, the run's tag and the service's own id joined by hyphens. The tag keeps
// routes from different runs apart even when the service gives the same id again.
TEST_F(RoutingCalculationTest, RouteIdsCarryTheModelTheRunTagAndTheServiceId)
{
    setArrival();
    RtOptimizedRoute own = serviceRoute(QStringLiteral("r1"), QStringLiteral("2026-05-01T18:00:00Z"));
    // A value that cannot be confused with the forecast's run, to show that the forecast's one
    // replaces it.
    own.weatherModelRunAt = QStringLiteral("1999-01-01T00:00:00Z");
    replies[kCalcIfs] = {0s, serviceResult({own})};
    // The empty last argument gives a forecast without a run time.
    replies[kCalcGfs] = {0s, serviceResult({serviceRoute(QStringLiteral("r2"), QStringLiteral("2026-05-01T19:00:00Z"))}, std::nullopt)};
    EXPECT_TRUE(run({kCalcIfs, kCalcGfs}));
    const RoutingResult first = *model->result.peek();
    EXPECT_EQ(first.routes[0].id, QStringLiteral("ecmwf_ifs-01abcdef-r1"));
    EXPECT_EQ(first.routes[1].id, QStringLiteral("gfs-01abcdef-r2"));
    EXPECT_EQ(first.routes[0].weatherModelRunAt, QStringLiteral("2026-05-01T00:00:00Z"));
    EXPECT_FALSE(first.routes[1].weatherModelRunAt) << "a forecast without its run drops the route's own";
    EXPECT_EQ(first.routes[0].isochrones, first.isochrones);
    // The service sends r1 again, and the new tag, 02abcdef, is what makes the id differ from the
    // first run's.
    EXPECT_TRUE(run({kCalcIfs}));
    EXPECT_EQ(model->result.peek()->routes[0].id, QStringLiteral("ecmwf_ifs-02abcdef-r1"));
}

// The appended route arrives at 17:00, before the old one at 18:00, so it takes the first place
// and the selection. The old route keeps its id, and with it the name and the favourite stored
// under that id.
TEST_F(RoutingCalculationTest, AppendingKeepsTheOldRoutesTheirNamesAndFavourites)
{
    setArrival();
    replies[kCalcIfs] = {0s, serviceResult({serviceRoute(QStringLiteral("old"), QStringLiteral("2026-05-01T18:00:00Z"))})};
    EXPECT_TRUE(run({kCalcIfs}));
    const QString old = routeIds().front();
    model->routeNames.edit([&](auto &names) { names[old] = QStringLiteral("Ma route"); });
    model->starredRouteIds.set({{old, QStringLiteral("saved-1")}});
    replies[kCalcGfs] = {0s, serviceResult({serviceRoute(QStringLiteral("new"), QStringLiteral("2026-05-01T17:00:00Z"))})};
    // The two flags are preserve and append. The replacing run further down leaves both off.
    EXPECT_TRUE(run({kCalcGfs}, std::nullopt, true, true));
    const std::vector<QString> ids = routeIds();
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_TRUE(ids[0].endsWith(u"-new"));
    EXPECT_EQ(ids[1], old);
    EXPECT_EQ(model->routeNames.peek().at(old), QStringLiteral("Ma route"));
    EXPECT_EQ(model->starredRouteIds.peek().size(), 1u);
    EXPECT_EQ(model->selectedRouteId.peek(), ids[0]);

    EXPECT_TRUE(run({kCalcGfs}));
    EXPECT_TRUE(model->starredRouteIds.peek().empty()) << "a run that replaces forgets the favourites";
}

// A name passed to the run is used as it is on all routes, with no number added to tell them
// apart.
TEST_F(RoutingCalculationTest, APreservedNameGoesOnEveryNewRoute)
{
    setArrival();
    replies[kCalcIfs] = {0s, serviceResult({serviceRoute(QStringLiteral("a"), QStringLiteral("2026-05-01T18:00:00Z")),
                                             serviceRoute(QStringLiteral("b"), QStringLiteral("2026-05-01T19:00:00Z"),
                                                          RtRouteProfile::fastest)})};
    // Both models answer with the same service ids. The model in front keeps the four ids
    // distinct, so the name map has 2 times 2 entries.
    replies[kCalcGfs] = replies[kCalcIfs];
    EXPECT_TRUE(run({kCalcIfs, kCalcGfs}, QStringLiteral("Vers Porquerolles")));
    EXPECT_EQ(model->routeNames.peek().size(), 4u);
    for (const auto &[id, name] : model->routeNames.peek())
        EXPECT_EQ(name, QStringLiteral("Vers Porquerolles")) << id.toStdString();
}

// Both routes have the same model and efficiencies, so their default names would be equal; the
// second one gets a number.
TEST_F(RoutingCalculationTest, TheRoutesOfOneRunNeverShareAName)
{
    setArrival();
    replies[kCalcIfs] = {0s, serviceResult({serviceRoute(QStringLiteral("a"), QStringLiteral("2026-05-01T18:00:00Z")),
                                             serviceRoute(QStringLiteral("b"), QStringLiteral("2026-05-01T19:00:00Z"),
                                                          RtRouteProfile::fastest)})};
    EXPECT_TRUE(run({kCalcIfs}));
    // A set folds equal names into one, so a repeated name would leave one entry and fail the
    // comparison with two.
    std::set<QString> names;
    for (const auto &[id, name] : model->routeNames.peek())
        names.insert(name);
    const QString base = shortOf(kCalcIfs) + QStringLiteral(" - Polaire 80%");
    EXPECT_EQ(names, (std::set<QString>{base, base + QStringLiteral(" (2)")}));
}

// Checks the state twice: just after the start, with loading on and its start time taken from the
// virtual clock, and after the reply at 5 s, with the form closed and one fit asked for.
TEST_F(RoutingCalculationTest, ASuccessfulRunClosesTheFormAndAsksForAFit)
{
    setArrival();
    replies[kCalcIfs] = {5s, serviceResult({serviceRoute(QStringLiteral("a"), QStringLiteral("2026-05-01T18:00:00Z"))})};
    auto done = startCalculation();
    EXPECT_TRUE(model->loading.peek());
    EXPECT_EQ(model->loadingStartedAt.peek(), time.clock().now());
    time.advance(5s);
    ASSERT_TRUE(done->done);
    EXPECT_FALSE(model->loading.peek());
    EXPECT_FALSE(model->routingFormOpen.peek());
    EXPECT_EQ(model->fitToken.peek(), 1);
    EXPECT_EQ(model->currentRequest.peek(), model->buildRequest(std::nullopt));
    EXPECT_EQ(model->routeNames.peek().begin()->second, shortOf(kCalcIfs) + QStringLiteral(" - Polaire 80%"));
}

// The slow run starts at 0 s and would answer at 60 s; the fresh one starts at 10 s and answers at
// 30 s. The last step takes the clock to 90 s, past the moment the slow reply was due.
TEST_F(RoutingCalculationTest, ANewCalculationSupersedesTheOneUnderWay)
{
    setArrival();
    replies[kCalcIfs] = {60s, serviceResult({serviceRoute(QStringLiteral("slow"), QStringLiteral("2026-05-01T18:00:00Z"))})};
    auto first = startCalculation();
    time.advance(10s);
    replies[kCalcIfs] = {20s, serviceResult({serviceRoute(QStringLiteral("fresh"), QStringLiteral("2026-05-01T19:00:00Z"))})};
    auto second = startCalculation();
    // Lets pending events run so that the cancellation takes effect; the virtual clock stays at 10
    // s.
    TestAsync::spin();
    EXPECT_EQ(cancelled, 1) << "the first run's router work is cancelled";
    EXPECT_TRUE(first->done);
    // The cancelled run must not switch off a loading flag that now belongs to its successor.
    EXPECT_TRUE(model->loading.peek()) << "the current run is still under way";
    EXPECT_FALSE(model->result.peek());
    time.advance(20s);
    ASSERT_TRUE(second->done);
    EXPECT_FALSE(model->loading.peek());
    ASSERT_TRUE(model->result.peek());
    EXPECT_TRUE(routeIds().front().endsWith(u"-fresh"));
    time.advance(60s);
    EXPECT_TRUE(routeIds().front().endsWith(u"-fresh")) << "an older run never overwrites a newer result";
}

// Here cancelling cannot help, so the store itself has to recognise an outdated reply: the new one
// lands at 10 s and the old one at 30 s.
TEST_F(RoutingCalculationTest, AnOlderRunThatCannotBeCancelledStillNeverOverwrites)
{
    setArrival();
    // a service that ignores cancellation and answers anyway
    model = std::make_unique<RoutingModel>([this] {
        RoutingModel::Services s = services();
        // Drops the token it is given and passes on a fresh one that nobody cancels, so the
        // scripted reply always comes.
        s.route = [this](RoutingRequest request, CancelToken) { return scriptedRoute(std::move(request), CancelToken()); };
        return s;
    }());
    // The arrival set earlier went to the model just replaced, so the new one needs its own.
    setArrival();
    replies[kCalcIfs] = {30s, serviceResult({serviceRoute(QStringLiteral("old"), QStringLiteral("2026-05-01T18:00:00Z"))})};
    auto first = startCalculation();
    replies[kCalcIfs] = {10s, serviceResult({serviceRoute(QStringLiteral("new"), QStringLiteral("2026-05-01T19:00:00Z"))})};
    auto second = startCalculation();
    time.advance(10s);
    ASSERT_TRUE(second->done);
    EXPECT_FALSE(model->loading.peek());
    time.advance(20s);
    ASSERT_TRUE(first->done);
    EXPECT_TRUE(routeIds().front().endsWith(u"-new"));
    EXPECT_FALSE(model->loading.peek());
}

// The model is destroyed while its run waits for a reply. The reply then arrives at 5 s, and the
// run has to finish without touching the model.
TEST_F(RoutingCalculationTest, TheStoreGoingAwayDuringARunIsHarmless)
{
    setArrival();
    replies[kCalcIfs] = {5s, serviceResult({serviceRoute(QStringLiteral("a"), QStringLiteral("2026-05-01T18:00:00Z"))})};
    auto done = startCalculation();
    model.reset();
    time.advance(5s);
    EXPECT_TRUE(done->done);
}

// One row of the default name table. The suffix is what has to follow the model's short name.
struct DefaultNameCase
{
    const char *name;
    std::optional<double> weather;
    double polar;
    const char *suffix;
};

// GoogleTest finds this by its name and argument type, and then prints the row's name in a failure
// message instead of its raw bytes.
void PrintTo(const DefaultNameCase &row, std::ostream *out)
{
    *out << row.name;
}


class RoutingDefaultNameTest : public ::testing::TestWithParam<DefaultNameCase>
{
};

// The function needs only the route's weather model besides the two efficiencies, so the rest of
// the route stays at its defaults.
TEST_P(RoutingDefaultNameTest, NamesTheRouteByModelAndEfficiencies)
{
    RtOptimizedRoute route;
    route.weatherModel = kCalcIfs;
    EXPECT_EQ(RoutingModel::defaultRouteName(route, GetParam().weather, GetParam().polar),
              shortOf(kCalcIfs) + QString::fromUtf8(GetParam().suffix));
}

// The weather percentage is rounded first and left out at 100: 0.995 gives 99.5, rounds to 100 and
// is hidden, while 0.994 gives 99 and is shown. A polar efficiency of 1.3 is held at 100.
const DefaultNameCase kDefaultNameCases[] = {
    {"full_weather", 1.0, 0.8, " - Polaire 80%"},
    {"no_weather_efficiency", std::nullopt, 0.8, " - Polaire 80%"},
    {"weather_0_995_rounds_to_100", 0.995, 0.8, " - Polaire 80%"},
    {"weather_0_994_is_99", 0.994, 0.8, " 99% - Polaire 80%"},
    {"polar_above_one_is_100", 1.0, 1.3, " - Polaire 100%"},
};
// The row's name becomes part of the test's name, so it must be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Rows, RoutingDefaultNameTest, ::testing::ValuesIn(kDefaultNameCases),
                         [](const auto &info) { return std::string(info.param.name); });

// One row of the displayed name table. The rest is what follows the short name and is read only
// when rewritten is true.
struct DisplayedNameCase
{
    const char *name;
    const char *stored;
    bool rewritten;
    const char *rest;
};

void PrintTo(const DisplayedNameCase &row, std::ostream *out)
{
    *out << row.name;
}


class RoutingDisplayedNameTest : public ::testing::TestWithParam<DisplayedNameCase>
{
};

// When no rewriting is expected, the stored name has to come back unchanged.
TEST_P(RoutingDisplayedNameTest, RewritesOnlyALeadingBestMatchWord)
{
    RtOptimizedRoute route;
    route.weatherModel = kCalcGfs;
    const QString stored = QString::fromUtf8(GetParam().stored);
    const QString expected = GetParam().rewritten ? shortOf(kCalcGfs) + QString::fromUtf8(GetParam().rest) : stored;
    EXPECT_EQ(RoutingModel::displayedName(stored, route), expected);
}

// The words must open the name and end there or at a blank. "Best Match 90% - Polaire 80%" keeps
// its tail after the model's short name, while "Best Matchless" is a different word and stays.
const DisplayedNameCase kDisplayedNameCases[] = {
    {"alone", "Best Match", true, ""},
    {"followed_by_a_blank", "Best Match 90% - Polaire 80%", true, " 90% - Polaire 80%"},
    {"letter_right_after", "Best Matchless", false, ""},
    {"later_in_the_name", "Route Best Match", false, ""},
};
INSTANTIATE_TEST_SUITE_P(Rows, RoutingDisplayedNameTest, ::testing::ValuesIn(kDisplayedNameCases),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace

namespace {

// Counts how often three observers re-run during one calculation. Each count includes the first
// run made by start(), so a reader that was never woken stays at 1.
TEST_F(RoutingCalculationTest, ACalculationWakesEachReaderOnlyForWhatItRead)
{
    setArrival();
    replies[kCalcIfs] = {5s, serviceResult({serviceRoute(QStringLiteral("a"), QStringLiteral("2026-05-01T18:00:00Z"))})};
    RtObserver spinner([this] { (void)model->loading.get(); });
    // Reads both the status and its stamp, and neither changes during a calculation that succeeds.
    RtObserver notice([this] { (void)model->status.get(), (void)model->statusStamp.get(); });
    RtObserver drawing([this] { (void)model->displayRoutes(), (void)model->selected(); });
    spinner.start();
    notice.start();
    drawing.start();
    auto done = startCalculation();
    // Re-runs happen when the event loop turns, so it has to be spun before the counts are read,
    // here and again after the reply.
    TestAsync::spin();
    EXPECT_EQ(spinner.runs(), 2) << "on";
    EXPECT_EQ(drawing.runs(), 1) << "nothing to draw was there, nothing changed";
    time.advance(5s);
    ASSERT_TRUE(done->done);
    TestAsync::spin();
    EXPECT_EQ(spinner.runs(), 3) << "off";
    EXPECT_EQ(drawing.runs(), 2) << "the result and the selection in one turn: one re-run";
    EXPECT_EQ(notice.runs(), 1);
}

} // namespace
