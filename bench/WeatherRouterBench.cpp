#include "Routing/Router/WeatherRouter.h"

#include "Routing/Wire/RtISO8601.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <numbers>

using namespace Qt::StringLiterals;

namespace {

/**
 * A quarter-degree grid over the Bay of Biscay, 42°N to 50°N and 10°W to 0°, every three hours
 * for four days: a 12 to 20 kn breeze veering from south-west to north-west across the bay and
 * over the days, with a 1 kn current and 1.5 m of waves.
 */
RouterWeatherGrid biscayGrid(qint64 startMs)
{
    RouterWeatherGrid grid;
    grid.southLat = 42;
    grid.westLon = -10;
    grid.latStep = 0.25;
    grid.lonStep = 0.25;
    grid.rows = 33;
    grid.columns = 41;
    for (int step = 0; step <= 32; ++step) {
        RouterGridStep layer;
        layer.epochMs = startMs + qint64(step) * 3 * 3'600'000;
        for (int r = 0; r < grid.rows; ++r)
            for (int c = 0; c < grid.columns; ++c) {
                const double fromDeg = 225 + 45 * (c / 40.0) + 20 * std::sin(step / 5.0);
                const double kn = 12 + 8 * (r / 32.0);
                const double rad = fromDeg * std::numbers::pi / 180;
                layer.windU.push_back(float(-kn * std::sin(rad)));
                layer.windV.push_back(float(-kn * std::cos(rad)));
                layer.gustKn.push_back(float(kn * 1.3));
                layer.waveM.push_back(1.5f);
                layer.currentU.push_back(float(0.7 * std::cos(r / 5.0)));
                layer.currentV.push_back(float(0.7 * std::sin(c / 5.0)));
            }
        grid.steps.push_back(std::move(layer));
    }
    return grid;
}

RoutingRequest biscayRequest()
{
    RoutingRequest request;
    request.origin.lat = 48.0; // off Ushant
    request.origin.lon = -6.0;
    request.destination.lat = 43.8; // off the Basque coast, about 300 NM away
    request.destination.lon = -2.3;
    request.departure = u"2025-06-01T00:00:00.000Z"_s;
    request.boat = u"cruiser_40ft"_s;
    request.profiles = {RtRouteProfile::sailing};
    request.options.isochroneIntervalMinutes = 10;
    return request;
}

/** The coastline, read once as the program's routing service keeps it, its bins read as the passages reach them. */
const RouterLand &benchLand()
{
    static const std::shared_ptr<const RouterLand> land = RouterLand::load(RouterLand::defaultPath());
    return *land;
}

/**
 * Routes `request` over the Biscay grid each iteration, with the coastline when the
 * benchmark's argument is 1 and none when it is 0, and reports the passage's hours.
 */
void routeOverBiscay(benchmark::State &state, const RoutingRequest &request)
{
    const RouterGridWeather weather(biscayGrid(*RtISO8601::epochMs(request.departure)));
    RouterContext context;
    context.weather = &weather;
    context.land = state.range(0) ? &benchLand() : nullptr;
    double hours = 0;
    for (auto _ : state) {
        const auto outcome = WeatherRouter::route(request, context);
        const auto *result = std::get_if<RoutingResult>(&outcome);
        if (!result || result->routes.empty()) {
            state.SkipWithError("no route");
            return;
        }
        hours = result->routes.front().durationH;
        benchmark::DoNotOptimize(result);
    }
    state.counters["passageH"] = hours;
}

/**
 * The passage off Ushant to the Basque coast, 0.5 NM off the coast of Brittany, the Landes and
 * the Pays basque; and the same passage with no coastline at all (argument 0), whose search
 * the land must not slow where it lies far off.
 */
void BM_BiscayPassage(benchmark::State &state)
{
    routeOverBiscay(state, biscayRequest());
}
BENCHMARK(BM_BiscayPassage)->Arg(1)->Arg(0)->ArgName("land")->Unit(benchmark::kMillisecond);

/**
 * 360 NM of open sea, from west of the Channel's mouth to off Galicia, with the coastline
 * (argument 1) and without: the land, some 60 NM off at the nearest, must cost the search
 * little and change nothing of its route.
 */
void BM_OpenSeaPassage(benchmark::State &state)
{
    RoutingRequest request = biscayRequest();
    request.origin.lat = 49.6;
    request.origin.lon = -9.6;
    request.destination.lat = 43.6;
    request.destination.lon = -9.9;
    routeOverBiscay(state, request);
}
BENCHMARK(BM_OpenSeaPassage)->Arg(1)->Arg(0)->ArgName("land")->Unit(benchmark::kMillisecond);

/**
 * From the Rade de Brest out through the Goulet, past the Tas de Pois and round the Crozon
 * peninsula to the Baie de Douarnenez, 0.2 NM off the coast, 10-minute isochrones: the goal is
 * under 0.3 s on one core.
 */
void BM_BrestToDouarnenez(benchmark::State &state)
{
    RoutingRequest request = biscayRequest();
    request.origin.lat = 48.370;
    request.origin.lon = -4.490;
    request.destination.lat = 48.115;
    request.destination.lon = -4.370;
    request.options.useCurrents = false;
    request.constraints.coastBufferNm = 0.2;
    const RouterConstantWeather weather(RouterWeatherSample::wind(14, 315, 18));
    RouterContext context;
    context.weather = &weather;
    context.land = &benchLand();
    double miles = 0;
    for (auto _ : state) {
        const auto outcome = WeatherRouter::route(request, context);
        const auto *result = std::get_if<RoutingResult>(&outcome);
        if (!result || result->routes.empty() || result->routes.front().incomplete.value_or(false)) {
            state.SkipWithError("no route");
            return;
        }
        miles = result->routes.front().distanceNm;
        benchmark::DoNotOptimize(result);
    }
    state.counters["distanceNm"] = miles;
}
BENCHMARK(BM_BrestToDouarnenez)->Unit(benchmark::kMillisecond);

/**
 * Out of the Rade de Brest with a coast margin of 0.7 NM, wider than the Goulet allows, 30-minute
 * isochrones: the router must find the Rade shut in, then that the passage opens without the
 * margin, and refuse with ROUTE_COAST_MARGIN_BLOCKED.
 */
void BM_GouletMarginRefusal(benchmark::State &state)
{
    RoutingRequest request = biscayRequest();
    request.origin.lat = 48.330;
    request.origin.lon = -4.330;
    request.destination.lat = 48.150;
    request.destination.lon = -4.450;
    request.departure = u"2025-06-01T06:00:00.000Z"_s;
    request.options.useCurrents = false;
    request.options.isochroneIntervalMinutes = 30;
    request.constraints.coastBufferNm = 0.7;
    const RouterConstantWeather weather(RouterWeatherSample::wind(14, 315, 18));
    RouterContext context;
    context.weather = &weather;
    context.land = &benchLand();
    for (auto _ : state) {
        const auto outcome = WeatherRouter::route(request, context);
        const auto *failure = std::get_if<RouterFailure>(&outcome);
        if (!failure || failure->code != u"ROUTE_COAST_MARGIN_BLOCKED"_s) {
            state.SkipWithError("not refused for its margin");
            return;
        }
        benchmark::DoNotOptimize(failure);
    }
}
BENCHMARK(BM_GouletMarginRefusal)->Unit(benchmark::kMillisecond);

/**
 * Out of a harbour and into another at the planner's defaults (0.5 NM off the coast, 30-minute
 * isochrones), under sail in 14 knots: Le Conquet up its Aber to Molène (0), Port-Navalo to Île
 * aux Moines (1) and to Vannes off Conleau (2) among the Golfe du Morbihan's narrows, in a
 * north-westerly; and to Vannes dead upwind in a northerly (3), whose last stretch up the channel
 * the search takes on from where its fronts stall, and on up the river to Vannes's marina in the
 * same northerly (4). Then two whose own search is shut in and which only another step's
 * search takes through, the router's retries: down from Vannes's marina to Port-Navalo (5) and
 * from Molène into Le Conquet (6), in a north-easterly. The goal is under 0.5 s each on one core.
 */
void BM_HarbourPassage(benchmark::State &state)
{
    struct Passage
    {
        double lat1, lon1, lat2, lon2, windFromDeg;
    };
    static constexpr Passage kPassages[] = {{48.3597, -4.7695, 48.3955, -4.9555, 315},
                                            {47.5478, -2.9175, 47.5990, -2.8460, 315},
                                            {47.5478, -2.9175, 47.6280, -2.7780, 315},
                                            {47.5478, -2.9175, 47.6280, -2.7780, 0},
                                            {47.5478, -2.9175, 47.6530, -2.7560, 0},
                                            {47.6530, -2.7560, 47.5478, -2.9175, 45},
                                            {48.3955, -4.9555, 48.3597, -4.7695, 45}};
    const Passage &p = kPassages[state.range(0)];
    RoutingRequest request = biscayRequest();
    request.origin.lat = p.lat1;
    request.origin.lon = p.lon1;
    request.destination.lat = p.lat2;
    request.destination.lon = p.lon2;
    request.departure = u"2025-06-01T06:00:00.000Z"_s;
    request.options.useCurrents = false;
    request.options.isochroneIntervalMinutes = 30;
    request.constraints.coastBufferNm = 0.5;
    const RouterConstantWeather weather(RouterWeatherSample::wind(14, p.windFromDeg, 18));
    RouterContext context;
    context.weather = &weather;
    context.land = &benchLand();
    for (auto _ : state) {
        const auto outcome = WeatherRouter::route(request, context);
        const auto *result = std::get_if<RoutingResult>(&outcome);
        if (!result || result->routes.empty() || result->routes.front().incomplete.value_or(false)) {
            state.SkipWithError("no route");
            return;
        }
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(BM_HarbourPassage)->DenseRange(0, 6)->ArgName("passage")->Unit(benchmark::kMillisecond);

/**
 * A best-start sweep of 24 departures, an hour apart, of a 60 NM passage across the same grid
 * with 20-minute isochrones, off the coast, on 1, 2 and 4 workers: 4 should take under a third of
 * the wall time of 1.
 */
void BM_BestStartSweep(benchmark::State &state)
{
    RoutingRequest request = biscayRequest();
    request.destination.lat = 47.2;
    request.destination.lon = -5.0;
    request.options.isochroneIntervalMinutes = 20;
    const qint64 startMs = *RtISO8601::epochMs(request.departure);
    const RouterGridWeather weather(biscayGrid(startMs));
    RtBestStartQuery query;
    query.window = {request.departure, RtISO8601::string(startMs + 23 * 3'600'000), 60};
    RouterContext context;
    context.weather = &weather;
    context.land = &benchLand();
    for (auto _ : state) {
        const auto outcome = WeatherRouter::bestStart(request, query, context, unsigned(state.range(0)));
        const auto *result = std::get_if<RtBestStartResult>(&outcome);
        if (!result || result->candidates.size() != 24 || !result->recommended()) {
            state.SkipWithError("no sweep");
            return;
        }
        benchmark::DoNotOptimize(result);
    }
    state.counters["departures"] = 24;
}
BENCHMARK(BM_BestStartSweep)->Arg(1)->Arg(2)->Arg(4)->ArgName("workers")->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
