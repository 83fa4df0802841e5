// One polar edit on a large workspace: a 40 × 40 polar (current and reference), its sail chart
// and 5,000 learned minutes. editSpeed copies the workspace with the new cell, pushes the old
// one on the undo stack and hands the draft to the file thread, where it is encoded and
// written; the time measured is the main thread's (the goal: under 10 ms). The file thread is
// drained outside the timing every few edits, so that the writes do not pile up.
#include "BenchMain.h"

#include "Core/APIClient.h"
#include "Core/Async.h"
#include "Core/Clock.h"
#include "Core/PoolWork.h"
#include "Performance/PerfPresets.h"
#include "Performance/PerfWorkspaceStore.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEventLoop>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThreadPool>

#include <benchmark/benchmark.h>

namespace {

constexpr int kBenchAxis = 40;
constexpr int kBenchEvidence = 5'000;

PerfWorkspace benchWorkspace()
{
    PerfPolar polar;
    polar.name = QStringLiteral("Grille de 40 × 40");
    polar.source = QStringLiteral("bench");
    for (int i = 0; i < kBenchAxis; ++i) {
        polar.tws.push_back(1 + i * 1.5);
        polar.twa.push_back(i * 4.5);
    }
    for (int w = 0; w < kBenchAxis; ++w) {
        std::vector<double> row;
        for (int a = 0; a < kBenchAxis; ++a)
            row.push_back(a == 0 ? 0 : 2 + w * 0.1 + a * 0.05);
        polar.speeds.push_back(std::move(row));
    }
    PerfWorkspace workspace = PerfMath::newWorkspace(polar);
    for (int i = 0; i < kBenchEvidence; ++i) {
        PerfEvidence e;
        e.wind = polar.tws[size_t(i % kBenchAxis)];
        e.angle = polar.twa[size_t(i / kBenchAxis % kBenchAxis)];
        e.session = QStringLiteral("2026-05-%1").arg(1 + i % 28, 2, 10, QLatin1Char('0'));
        e.minute = 29'640'000 + i;
        e.speed = 5 + (i % 30) * 0.1;
        e.source = QStringLiteral("gps");
        workspace.evidence.push_back(std::move(e));
    }
    return workspace;
}

void benchDrain(QThreadPool &pool)
{
    pool.waitForDone();
    QCoreApplication::processEvents();
}

void BM_EditSpeedLargeWorkspace(benchmark::State &state)
{
    QTemporaryDir folder;
    QThreadPool fileThread;
    fileThread.setMaxThreadCount(1);
    APIClient api;
    PerfWorkspaceStore store(api, Clock::shared(), folder.path(), [&fileThread](std::function<void()> work) {
        return PoolWork::start(std::move(work), &fileThread);
    });
    bool attached = false;
    Async::spawn([](PerfWorkspaceStore &s, bool &done) -> QCoro::Task<> {
        co_await s.attach(std::nullopt, QStringLiteral("bench"));
        done = true;
    }(store, attached));
    while (!attached)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    store.change(benchWorkspace());
    benchDrain(fileThread);

    int i = 0;
    for (auto _ : state) {
        store.editSpeed(i % kBenchAxis, 1 + i % (kBenchAxis - 1), 3 + (i % 2) * 0.5 + (i % 7) * 0.01);
        ++i;
        if (i % 8 == 0) {
            state.PauseTiming();
            benchDrain(fileThread);
            state.ResumeTiming();
        }
    }
    benchDrain(fileThread);
    if (!QFileInfo::exists(store.draftPath()))
        state.SkipWithError("no draft was written");
    state.counters["draftMB"] = double(QFileInfo(store.draftPath()).size()) / 1e6;
    state.counters["undo"] = double(store.undoCount());
}
// "CPU" is the main thread's own time; "Time" the wall time, the file thread running beside it.
BENCHMARK(BM_EditSpeedLargeWorkspace)->Unit(benchmark::kMillisecond);

/** What the file thread does per edit: the draft's encoding and its atomic write. */
void BM_DraftEncodeAndWrite(benchmark::State &state)
{
    const PerfWorkspace workspace = benchWorkspace();
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("draft.json"));
    for (auto _ : state) {
        const QByteArray bytes = PerfCoding::encode(PerfPutBody{&workspace, 3, true});
        if (!AtomicFile::write(path, bytes))
            state.SkipWithError("the draft could not be written");
    }
}
BENCHMARK(BM_DraftEncodeAndWrite)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return BenchMain::run<QCoreApplication>(argc, argv);
}
