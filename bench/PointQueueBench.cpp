// The tracker's point queue on this machine's disk: appends, each on stable storage before
// it returns (goal: 2,000 points per second or more), and a peek of 1,000 points from the
// head of a full queue of 200,000 (goal: under 5 ms). The queue lives in a temporary folder
// under the working directory, so that it is on the disk and not on a memory file system.

#include "Tracking/PointQueue.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

RelayPoint benchPoint(qint64 ts)
{
    RelayPoint point = RelayPoint::make(ts, 47.8 + double(ts % 1000) / 1e5, -3.9, 6.4, 251.5, std::nullopt, 0.9);
    point.heading = 248;
    point.tws = 14.2;
    point.twd = 270;
    point.awa = 38;
    point.aws = 19.5;
    return point;
}

QTemporaryDir benchFolder()
{
    return QTemporaryDir(QDir::currentPath() + QStringLiteral("/pointqueue-bench-XXXXXX"));
}

void BM_AppendWithFsync(benchmark::State &state)
{
    const QTemporaryDir dir = benchFolder();
    PointQueue queue(dir.path());
    qint64 ts = 1'700'000'000'000;
    for (auto _ : state)
        benchmark::DoNotOptimize(queue.append(benchPoint(ts++)));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AppendWithFsync)->Unit(benchmark::kMicrosecond)->MinTime(2.0)->UseRealTime();

void BM_PeekFromFullQueue(benchmark::State &state)
{
    const QTemporaryDir dir = benchFolder();
    {
        // Written in one go: 200,000 appends with fsync would take the bench's whole run.
        QFile file(dir.filePath(QStringLiteral("points.jsonl")));
        if (!file.open(QIODevice::WriteOnly)) {
            state.SkipWithError("cannot write the queue file");
            return;
        }
        for (qint64 i = 0; i < 200'000; ++i)
            file.write(*benchPoint(1'700'000'000'000 + i).encoded() + '\n');
    }
    PointQueue queue(dir.path());
    for (auto _ : state)
        benchmark::DoNotOptimize(queue.peek(1000));
    state.counters["queued"] = double(queue.count());
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_PeekFromFullQueue)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
