// The tracker's point queue on this machine's disk: appends counted once stored, that is once
// their group's sync returned (goal: 2,000 points per second or more); a peek of 1,000 points
// from the head of a full queue of 200,000 (goal: under 5 ms); and the removal of an uploaded
// batch of 1,000 from a full queue, the head's record on disk included. The queue lives in a
// temporary folder under the working directory, so that it is on the disk and not on a memory
// file system.

#include "BenchMain.h"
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

/** A queue file at the cap, written in one go rather than by 200,000 appends. */
bool writeFullQueue(const QTemporaryDir &dir)
{
    QFile file(dir.filePath(QStringLiteral("points.jsonl")));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    for (qint64 i = 0; i < 200'000; ++i)
        file.write(*benchPoint(1'700'000'000'000 + i).encoded() + '\n');
    return file.flush();
}

void BM_AppendUntilStored(benchmark::State &state)
{
    const QTemporaryDir dir = benchFolder();
    const std::shared_ptr<PointQueue> queue = PointQueue::open(dir.path());
    qint64 ts = 1'700'000'000'000;
    for (auto _ : state) {
        benchmark::DoNotOptimize(queue->append(benchPoint(ts++)));
        // The producer never runs ahead of the disk by more than a group of 64.
        if (queue->waitingCount() > 64)
            queue->waitForDisk();
    }
    if (!queue->waitForDisk())
        state.SkipWithError("the disk refused a write");
    state.counters["stored"] = double(queue->storedSinceOpen());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AppendUntilStored)->Unit(benchmark::kMicrosecond)->MinTime(2.0)->UseRealTime();

void BM_PeekFromFullQueue(benchmark::State &state)
{
    const QTemporaryDir dir = benchFolder();
    if (!writeFullQueue(dir)) {
        state.SkipWithError("cannot write the queue file");
        return;
    }
    const std::shared_ptr<PointQueue> queue = PointQueue::open(dir.path());
    queue->waitForDisk(); // the file is read on the writer thread
    for (auto _ : state)
        benchmark::DoNotOptimize(queue->peek(1000));
    state.counters["queued"] = double(queue->count());
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_PeekFromFullQueue)->Unit(benchmark::kMillisecond);

void BM_TrimAtTheCap(benchmark::State &state)
{
    const QTemporaryDir dir = benchFolder();
    if (!writeFullQueue(dir)) {
        state.SkipWithError("cannot write the queue file");
        return;
    }
    const std::shared_ptr<PointQueue> queue = PointQueue::open(dir.path());
    queue->waitForDisk(); // the file is read on the writer thread
    for (auto _ : state) {
        queue->removeFirst(1000);
        queue->waitForDisk();
    }
    state.counters["queued"] = double(queue->count());
    state.SetItemsProcessed(state.iterations() * 1000);
}
// Twenty uploads of 1,000 points acknowledged from a full queue: the queue stays near its cap.
BENCHMARK(BM_TrimAtTheCap)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    return BenchMain::run<QCoreApplication>(argc, argv);
}
