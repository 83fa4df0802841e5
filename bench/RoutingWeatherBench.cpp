// Loading the weather of a 300 NM passage (off Ushant to the Basque coast) from the map page's
// "weatherGrid", as the program's "route" service does: every grid of wind, gust, waves and
// current over the passage's box for the hours it may take, first from the page, then from the
// grid cache for a second routing on the same run. The page runs offscreen without drawing, as
// in CI; the real origin server serves it.
#include "Engine/MapEngine.h"
#include "Routing/Router/RouterPolar.h"
#include "Routing/RoutingCatalog.h"
#include "Routing/Wire/RtISO8601.h"
#include "Routing/Service/RoutingWeatherGrids.h"

#include <QtCore/QDateTime>
#include <QtCore/QElapsedTimer>
#include <QtWebEngineQuick/QtWebEngineQuick>
#include <QtWidgets/QApplication>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

MapEngine *gWeatherEngine = nullptr;
std::optional<RoutingModelRun> gRun;

/** Runs the event loop until `task` ends; false when it failed or took more than a minute. */
bool runWeatherTask(QCoro::Task<> task)
{
    bool done = false;
    bool failed = false;
    [](QCoro::Task<> inner, bool *flag, bool *error) -> QCoro::Task<> {
        try {
            co_await std::move(inner);
        } catch (...) {
            *error = true;
        }
        *flag = true;
    }(std::move(task), &done, &failed);
    QElapsedTimer guard;
    guard.start();
    while (!done && guard.elapsed() < 60'000)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    return done && !failed;
}

RoutingRequest passageRequest()
{
    RoutingRequest request;
    request.origin = {48.0, -6.0, QStringLiteral("Ouessant")};
    request.destination = {43.8, -2.3, QStringLiteral("Côte basque")};
    const qint64 hourMs = 3'600'000;
    request.departure = RtISO8601::string((QDateTime::currentMSecsSinceEpoch() / hourMs + 1) * hourMs);
    request.boat = RouterPolars::routingBoats().front().id;
    return request;
}

QCoro::Task<> loadPassage(RoutingGridCache &cache)
{
    const RoutingRequest request = passageRequest();
    const std::optional<RoutingGridPlan> plan = RoutingGridPlan::of(
        request, *gRun, *RtISO8601::epochMs(std::optional(request.departure)), RoutingWeatherGrids::kMaxNodes);
    if (!plan)
        throw std::runtime_error("no plan");
    const std::shared_ptr<const RouterWeather> weather = co_await RoutingWeatherGrids::load(
        *gWeatherEngine, request, *gRun, *plan, RoutingCatalog::waveModels().front(),
        RoutingCatalog::currentModels().front(), cache, CancelToken());
    benchmark::DoNotOptimize(weather.get());
}

void BM_PassageWeatherFromThePage(benchmark::State &state)
{
    for (auto _ : state) {
        RoutingGridCache cache;
        if (!runWeatherTask(loadPassage(cache))) {
            state.SkipWithError("the page gave no weather");
            return;
        }
        state.counters["cachedMiB"] = double(cache.bytes()) / (1024 * 1024);
    }
}
BENCHMARK(BM_PassageWeatherFromThePage)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_PassageWeatherFromTheCache(benchmark::State &state)
{
    RoutingGridCache cache;
    if (!runWeatherTask(loadPassage(cache))) {
        state.SkipWithError("the page gave no weather");
        return;
    }
    for (auto _ : state) {
        if (!runWeatherTask(loadPassage(cache))) {
            state.SkipWithError("the cache gave no weather");
            return;
        }
    }
}
BENCHMARK(BM_PassageWeatherFromTheCache)->Unit(benchmark::kMillisecond)->MinTime(1.0);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX") && getuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1"); // Chromium's sandbox cannot start as root
    QtWebEngineQuick::initialize();
    QApplication app(argc, argv);
    auto engine = std::make_unique<MapEngine>(QStringLiteral("bench"), MapEngine::Surface::Page, MapEngine::Options{});
    gWeatherEngine = engine.get();
    if (!runWeatherTask(engine->ready()) || !engine->isReady())
        return 1;
    JSONValue reply;
    if (!runWeatherTask([](MapEngine *e, JSONValue *out) -> QCoro::Task<> {
            JSONValue arguments(JSONValue::Object{});
            *out = co_await e->call(QStringLiteral("weatherCatalog"), std::move(arguments));
        }(engine.get(), &reply)))
        return 1;
    const JSONValue value = MapEngine::serviceReply(reply);
    const JSONValue *catalog = value["catalog"];
    gRun = catalog ? RoutingModelRun::find(*catalog, RoutingCatalog::mapModelId(QStringLiteral("ecmwf_ifs")))
                   : std::nullopt;
    if (!gRun)
        return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
