// The routing store's work after a calculation of three weather models, each answering routes
// of 5,000 points: the merge into one result, then the routes list and the drawn routes rebuilt
// (goal: under 10 ms). And a change that only one of a thousand observers read. The view file
// of a 10,000-point result encoded and written on the writer thread (goal: under 20 ms), and
// the snapshot the main thread takes for it; a start from a cache of 200 saved routings and that
// view file (goal: under 100 ms).
#include "BenchMain.h"
#include "Core/AtomicFile.h"
#include "Core/Clock.h"
#include "Core/JSONWriter.h"
#include "Routing/Store/RoutingFiles.h"
#include "Routing/Store/RoutingModel.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int kStorePointsPerRoute = 5'000;
const std::vector<QString> kStoreModels{QStringLiteral("ecmwf_ifs"), QStringLiteral("gfs"), QStringLiteral("icon")};

RoutingResult storeBenchResult(int model)
{
    RoutingResult result;
    result.requestId = QStringLiteral("bench-%1").arg(model);
    result.forecast = JSONValue::object({{"modelRunAt", QStringLiteral("2026-05-01T00:00:00Z")}});
    RtOptimizedRoute route;
    route.id = QStringLiteral("route");
    route.departure = QStringLiteral("2026-05-01T08:00:00.000Z");
    route.arrival = QStringLiteral("2026-05-0%1T12:30:00.000Z").arg(3 + model);
    route.points.reserve(kStorePointsPerRoute);
    for (int i = 0; i < kStorePointsPerRoute; ++i) {
        RtRoutePoint point;
        point.lat = 43 + i * 1e-4;
        point.lon = 5 + i * 1e-4;
        point.time = QStringLiteral("2026-05-01T08:00:00.000Z");
        point.sogKn = 6.5;
        point.twsKn = 14;
        route.points.push_back(point);
    }
    result.routes.push_back(route);
    route.id = QStringLiteral("route-b");
    route.profile = RtRouteProfile::fastest;
    result.routes.push_back(std::move(route));
    for (int i = 0; i < 40; ++i) {
        RtRouteIsochrone front;
        front.time = QStringLiteral("2026-05-01T09:00:00.000Z");
        front.points.assign(100, {5.0, 43.0});
        result.isochrones.push_back(std::move(front));
    }
    return result;
}

RoutingModel::Services storeBenchServices(const std::vector<RoutingResult> &replies)
{
    return RoutingModel::Services{
        Clock::shared(),
        [&replies](RoutingRequest request, CancelToken) -> QCoro::Task<RoutingResult> {
            const auto found = std::find(kStoreModels.begin(), kStoreModels.end(), request.options.weatherModel);
            co_return replies[size_t(found - kStoreModels.begin())];
        },
        [] { return WaypointLibrary(); },
        {},
        {},
        {},
        {},
        {},
        [] { return BoatState(); },
        [] { return std::optional<TelemetryPoint>(); },
        [] { return QStringLiteral("0123abcd-0000-4000-8000-000000000000"); },
        [] { return false; },
        [] { return std::optional<QString>(); },
        [] { return std::optional<QString>(); },
        {},
        {},
        {},
        {},
        {},
        {},
        {},
        {},
        {},
        {},
        {},
        {},
        {},
        {},
        {},
        {},
    };
}

void BM_MergeThreeModelsAndRebuildTheList(benchmark::State &state)
{
    std::vector<RoutingResult> replies;
    for (int model = 0; model < 3; ++model)
        replies.push_back(storeBenchResult(model));
    RoutingModel store(storeBenchServices(replies));
    store.setDestination({43.0, 6.0, QStringLiteral("Porquerolles")}, false);
    const RoutingRequest request = *store.buildRequest(std::nullopt);
    for (auto _ : state) {
        // the scripted replies are ready: the run ends without waiting
        QCoro::Task<RoutingModel::RunEnd> run = store.runCalculation(request, kStoreModels, std::nullopt, false, false);
        benchmark::DoNotOptimize(run);
        const std::vector<RoutingListItem> rows = store.listItems();
        const std::vector<RtOptimizedRoute> drawn = store.displayRoutes();
        benchmark::DoNotOptimize(rows.data());
        benchmark::DoNotOptimize(drawn.data());
    }
    state.counters["routes"] = store.result.peek() ? double(store.result.peek()->routes.size()) : 0.0;
}
BENCHMARK(BM_MergeThreeModelsAndRebuildTheList)->Unit(benchmark::kMillisecond);

void BM_AChangeReadByOneOfAThousandObservers(benchmark::State &state)
{
    std::vector<RoutingResult> replies;
    RoutingModel store(storeBenchServices(replies));
    std::vector<std::unique_ptr<RtObserver>> others;
    for (int i = 0; i < 1000; ++i) {
        others.push_back(std::make_unique<RtObserver>([&store] { (void)store.status.get(); }));
        others.back()->start();
    }
    int loadingRuns = 0;
    RtObserver reader([&] {
        (void)store.loading.get();
        ++loadingRuns;
    });
    reader.start();
    bool on = false;
    for (auto _ : state) {
        on = !on;
        store.loading.set(on);
        QCoreApplication::processEvents(); // the queued re-run
    }
    int otherRuns = 0;
    for (const auto &observer : others)
        otherRuns += observer->runs() - 1;
    state.counters["reRuns"] = double(loadingRuns - 1);
    state.counters["othersReRuns"] = double(otherRuns);
}
BENCHMARK(BM_AChangeReadByOneOfAThousandObservers)->Unit(benchmark::kMicrosecond);

/** A started store holding the two 5,000-point routes of one model as its latest result. */
struct ViewBenchStore
{
    ViewBenchStore()
    {
        RoutingModel::Services services = storeBenchServices(replies);
        // keeps the job for the bench to run, and says the write went through
        services.writeRoutingFile = [this](QString, RoutingFiles::Encode job) -> QCoro::Task<AtomicFile::WriteError> {
            encode = std::move(job);
            co_return AtomicFile::WriteError::None;
        };
        store = std::make_unique<RoutingModel>(std::move(services));
        QCoro::Task<> started = store->start();
        store->setDestination({43.0, 6.0, QStringLiteral("Porquerolles")}, false);
        store->currentRequest.set(store->buildRequest(std::nullopt));
        store->result.set(storeBenchResult(0));
        store->routeNames.set({{QStringLiteral("route"), QStringLiteral("Par le large")}});
    }

    /** What the writer thread runs for one save. */
    RoutingFiles::Encode job()
    {
        store->persist();
        Clock::shared().advance(RoutingModel::kPersistDelay);
        return std::move(encode);
    }

    const std::vector<RoutingResult> replies;
    RoutingFiles::Encode encode;
    std::unique_ptr<RoutingModel> store;
};

/** The view file of a 10,000-point result encoded and replaced on disk, as the writer thread does. */
void BM_WriteTheViewFileOfA10000PointResult(benchmark::State &state)
{
    ViewBenchStore bench;
    const RoutingFiles::Encode encode = bench.job();
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Routing/view-u1.json"));
    qsizetype bytes = 0;
    for (auto _ : state) {
        const std::optional<QByteArray> text = encode();
        bytes = text ? text->size() : 0;
        if (!text || !AtomicFile::write(path, *text))
            state.SkipWithError("the view file was not written");
    }
    state.counters["fileBytes"] = double(bytes);
}
BENCHMARK(BM_WriteTheViewFileOfA10000PointResult)->Unit(benchmark::kMillisecond);

/** What persist() costs the main thread with that result: the snapshot, no encoding. */
void BM_PersistOnTheMainThread(benchmark::State &state)
{
    ViewBenchStore bench;
    for (auto _ : state)
        bench.store->persist();
}
BENCHMARK(BM_PersistOnTheMainThread)->Unit(benchmark::kMicrosecond);

/**
 * A fresh store's start from a cache of 200 saved routings of 200 points each, signed out, and
 * the view file of a 10,000-point result.
 */
void BM_StartFromACacheOf200Routings(benchmark::State &state)
{
    JSONWriter writer;
    writer.beginArray();
    for (int i = 0; i < 200; ++i) {
        RtSavedRoute saved;
        saved.id = QStringLiteral("local-%1-route").arg(1'700'000'000'000 + i);
        saved.name = QStringLiteral("Routage %1").arg(i);
        saved.request.origin = {43.29, 5.37, QStringLiteral("Marseille")};
        saved.request.destination = {43.0, 6.0, QStringLiteral("Porquerolles")};
        saved.result = storeBenchResult(0);
        saved.result.routes.resize(1);
        saved.result.routes[0].points.resize(200);
        saved.result.isochrones.clear();
        saved.createdAt = saved.updatedAt = 1'700'000'000'000.0 + i;
        saved.write(writer);
    }
    writer.endArray();
    const QByteArray cache = writer.take();
    const std::optional<QByteArray> view = ViewBenchStore().job()();
    const std::vector<RoutingResult> replies;
    for (auto _ : state) {
        RoutingModel::Services services = storeBenchServices(replies);
        services.readRoutingFile = [&cache, &view](const QString &name) {
            return name.startsWith(QStringLiteral("view-")) ? view : std::optional(cache);
        };
        RoutingModel store(std::move(services));
        // without engine or account services every load ends at once
        QCoro::Task<> started = store.start();
        benchmark::DoNotOptimize(store.savedRoutes.peek().size());
    }
    state.counters["cacheBytes"] = double(cache.size());
    state.counters["viewBytes"] = double(view ? view->size() : 0);
}
BENCHMARK(BM_StartFromACacheOf200Routings)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return BenchMain::run<QCoreApplication>(argc, argv, [] { Clock::shared().useVirtualTime(); });
}
