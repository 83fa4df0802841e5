// The progress tab's background analysis over 100 sailed days of 4 hours each (14,400 readings
// a day, one a second) of a vessel whose server cannot be reached: the list from its cache
// file, each day's readings from its track file. Timed: one run of the progress store from its
// start to its end (the goal: under 15 s on two cores), with the main thread's longest stall
// meanwhile (goal: under 50 ms), as a 5 ms ticker on the main thread sees it, and the most CPU
// the main thread spent between two ticks, which waits for a core on a loaded machine do not swell.
#include "BenchMain.h"
#include "PerfBenchReadings.h"
#include "PerfBenchStores.h"

#include "Core/AtomicFile.h"
#include "Performance/PerfCoding.h"
#include "Performance/PerfFiles.h"
#include "Performance/PerfProgressStore.h"
#include "Performance/PerfSessionsStore.h"
#include "Performance/PerfWorkspaceStore.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>

namespace {

/** The CPU time of the calling thread, in ms. */
double progressThreadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) * 1e-6;
}

const QString kProgressBenchVessel = QStringLiteral("bench-progress");
constexpr int kProgressDays = 100;
constexpr int kProgressReadings = 14'400;

void BM_PerfProgressRun(benchmark::State &state)
{
    PerfBenchStores stores;
    const QString folder = stores.folder();
    std::vector<PerfPoint> day;
    day.reserve(kProgressReadings);
    for (int i = 0; i < kProgressReadings; ++i)
        day.push_back(PerfBench::readings()[size_t(i)]);
    const double first = day.front().t - kProgressDays * 86'400'000.0;
    PerfCachedLists lists;
    for (int d = 0; d < kProgressDays; ++d) {
        PerfLogbookPeriod period;
        period.id = QStringLiteral("day-%1").arg(d);
        period.startTs = first + d * 86'400'000.0;
        period.endTs = period.startTs + (kProgressReadings - 1) * 1000.0;
        lists.days.push_back(period);
    }
    bool ok = AtomicFile::makeFolder(folder)
              && AtomicFile::write(PerfSessionsStore::listCachePath(folder, kProgressBenchVessel), PerfCoding::encode(lists));
    // One track file per day, its readings shifted to the day.
    for (const PerfLogbookPeriod &period : lists.days) {
        std::vector<PerfPoint> shifted = day;
        const double shift = period.startTs - day.front().t;
        for (PerfPoint &p : shifted)
            p.t += shift;
        const PerfSessionItem item = PerfSessionsStore::dayItem(period);
        ok = ok && AtomicFile::write(PerfSessionsStore::trackPath(folder, PerfSessionsStore::trackKey(kProgressBenchVessel, item)),
                                     PerfCoding::encode(shifted));
    }
    stores.start(kProgressBenchVessel);
    ok = ok && BenchMain::waitFor([&] { return stores.sessions->progressSessions().size() == size_t(kProgressDays); });
    if (!ok) {
        state.SkipWithError("the sessions did not list");
        return;
    }
    const PerfPolar polar = stores.workspace->workspace().reference;
    qint64 longest = 0;
    double step = 0;
    for (auto _ : state) {
        // a store of its own each time, its file removed: every day is analysed again
        PerfProgressStore progress(Clock::shared(), folder,
                                   [](std::function<void()> work) { return PoolWork::start(std::move(work)); });
        QFile::remove(PerfFiles::progressPath(folder, std::nullopt, kProgressBenchVessel));
        bool ended = false;
        QObject::connect(&progress, &PerfProgressStore::runEnded, [&] { ended = true; });
        QElapsedTimer sinceTick;
        qint64 stall = 0;
        double lastCpu = progressThreadCpuMs();
        QTimer ticker;
        ticker.setInterval(5);
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            stall = std::max(stall, sinceTick.restart());
            const double cpu = progressThreadCpuMs();
            step = std::max(step, cpu - lastCpu);
            lastCpu = cpu;
        });
        QElapsedTimer wall;
        wall.start();
        sinceTick.start();
        ticker.start();
        progress.run(std::nullopt, kProgressBenchVessel, polar, stores.sessions->progressSessions(), *stores.sessions);
        if (!BenchMain::waitFor([&] { return ended; }, 120'000) || progress.entries().size() != size_t(kProgressDays)) {
            state.SkipWithError("the run did not analyse every day");
            break;
        }
        state.SetIterationTime(double(wall.nsecsElapsed()) * 1e-9);
        ticker.stop();
        longest = std::max({longest, stall, sinceTick.elapsed()});
    }
    state.counters["longestStallMs"] = double(longest);
    state.counters["longestStepCpuMs"] = step;
    double load = 0;
    if (getloadavg(&load, 1) == 1)
        state.counters["load"] = load;
}
BENCHMARK(BM_PerfProgressRun)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

int main(int argc, char **argv)
{
    BenchMain::useOffscreen();
    const auto settings = BenchMain::useFrenchAndOwnSettings();
    return BenchMain::run<QApplication>(argc, argv);
}
