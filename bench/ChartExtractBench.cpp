// The devserver's coast chart, built as on its first request (to zoom 12, the demo's: the land
// file drawn where the coast crosses a tile; goal: under 1 s), and regional extracts against it
// (to zoom 13: about 116,000 tiles over leaf directories), on loopback:
// - planning an extract of more than 100,000 tiles: header, root, metadata and the leaf
//   directories read by ranges, ids listed and matched (goal: under 2 s);
// - running that plan: the tiles fetched in merged batches, four at a time, written to the work
//   file and assembled into the new archive (goal: at least 200 MB/s), with how far the resident
//   memory grew, which must stay flat.
#include "Offline/PMTilesExtractor.h"

#include "Core/APIClient.h"
#include "Core/Clock.h"
#include "Engine/OfflineStore.h"
#include "Support/DevServer.h"
#include "devserver/ChartArchive.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEventLoop>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <memory>
#include <optional>

namespace {

long extractMaxResidentKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

template<typename T>
std::optional<T> extractAwait(QCoro::Task<T> task, std::string &failure)
{
    std::optional<T> result;
    QEventLoop loop;
    bool done = false;
    [](QCoro::Task<T> inner, std::optional<T> *into, bool *finished, std::string *why, QEventLoop *waiting) -> QCoro::Task<> {
        try {
            *into = co_await std::move(inner);
        } catch (const PMTilesExtractor::Failure &error) {
            *why = error.message().toStdString();
        } catch (const std::exception &error) {
            *why = error.what();
        }
        *finished = true;
        waiting->quit();
    }(std::move(task), &result, &done, &failure, &loop);
    // The loop sleeps until there is work: no polling beside the extract.
    if (!done)
        loop.exec();
    return result;
}

struct ExtractBench
{
    DevServer server{{QStringLiteral("--coast-chart-zoom"), QStringLiteral("13")}};
    QTemporaryDir home;
    OfflineStore offline{home.path()};
    APIClient client;
    ChartExtractRequest request;

    ExtractBench()
    {
        request.remote = server.url(QStringLiteral("/charts/essai-bretagne.pmtiles"));
        request.userAgent = QStringLiteral("bench");
        request.west = -12;
        request.south = 43;
        request.east = 2;
        request.north = 51;
        request.minZoom = 0;
        request.maxZoom = 13;
        request.allowsExpensive = true;
    }
    PMTilesExtractor::Services services() { return {client, offline, Clock::shared(), {}}; }
};

/** Made on first need; main ends it, so its devserver stops with the run. */
std::unique_ptr<ExtractBench> g_extractBench;

ExtractBench &bench()
{
    if (!g_extractBench)
        g_extractBench = std::make_unique<ExtractBench>();
    return *g_extractBench;
}

void BM_ChartExtractPlan(benchmark::State &state)
{
    ExtractBench &b = bench();
    std::size_t tiles = 0;
    for (auto _ : state) {
        std::string failure;
        const std::optional<ChartExtractPlan> plan = extractAwait(PMTilesExtractor::plan(b.services(), b.request), failure);
        if (!plan) {
            state.SkipWithError(failure.c_str());
            return;
        }
        tiles = plan->entries.size();
    }
    state.counters["tiles"] = double(tiles);
}

void BM_ChartExtractRun(benchmark::State &state)
{
    ExtractBench &b = bench();
    std::string failure;
    const std::optional<ChartExtractPlan> plan = extractAwait(PMTilesExtractor::plan(b.services(), b.request), failure);
    if (!plan) {
        state.SkipWithError(failure.c_str());
        return;
    }
    const QString destination = b.home.filePath(QStringLiteral("extrait.pmtiles"));
    const long before = extractMaxResidentKiB();
    for (auto _ : state) {
        const std::optional<std::uint64_t> size =
            extractAwait(PMTilesExtractor::run(b.services(), *plan, destination, {}), failure);
        if (!size) {
            state.SkipWithError(failure.c_str());
            return;
        }
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(plan->tileBytes));
    state.counters["tile_MB"] = double(plan->tileBytes) / 1e6;
    state.counters["rss_growth_KiB"] = double(extractMaxResidentKiB() - before);
}

void BM_CoastChartBuild(benchmark::State &state)
{
    std::size_t bytes = 0;
    std::uint64_t drawn = 0;
    for (auto _ : state) {
        const std::string archive = ChartArchive::buildCoast(ChartArchive::kCoastMaxZoom);
        bytes = archive.size();
        drawn = PMTiles::Header(archive).tileContents;
    }
    state.counters["archive_MB"] = double(bytes) / 1e6;
    state.counters["tiles_stored"] = double(drawn);
}

} // namespace

BENCHMARK(BM_CoastChartBuild)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_ChartExtractPlan)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_ChartExtractRun)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("PelorinLinkBench"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_extractBench.reset();
    return 0;
}
