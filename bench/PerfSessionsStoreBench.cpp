// The performance session list of a vessel with 2,000 logbook periods (1,000 navigations and
// 1,000 sailed days, 40 trace positions each) attached offline: its three requests refused at
// once by a closed loopback port, the list cache read and decoded on the file thread, the items
// built and sorted on the main thread. The time is the wall time from attach to the list shown
// (the goal: under 50 ms). Two vessels take turns, since attaching the one shown changes nothing.
#include "BenchMain.h"

#include "Core/APIClient.h"
#include "Core/AppConfig.h"
#include "Core/AtomicFile.h"
#include "Core/Async.h"
#include "Core/Clock.h"
#include "Core/PoolWork.h"
#include "Performance/PerfCoding.h"
#include "Performance/PerfSessionsStore.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEventLoop>
#include <QtNetwork/QTcpServer>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThreadPool>

#include <benchmark/benchmark.h>

namespace {

constexpr int kBenchPeriods = 1'000; // of each kind
constexpr int kBenchTrace = 40;

PerfCachedLists benchLists()
{
    PerfCachedLists lists;
    const double first = 1'700'000'000'000;
    for (int i = 0; i < kBenchPeriods; ++i) {
        PerfLogbookPeriod period;
        period.startTs = first + i * 86'400'000.0;
        period.endTs = period.startTs + 5 * 3'600'000.0;
        period.distanceNm = 12.5 + i % 7;
        period.avgTws = 11 + i % 9;
        std::vector<PerfLatLng> trace;
        for (int k = 0; k < kBenchTrace; ++k)
            trace.push_back({47.5 + k * 1e-3, -3.5 + k * 1e-3});
        period.trace = trace;
        PerfLogbookPeriod navigation = period;
        navigation.id = QStringLiteral("n-%1").arg(i);
        navigation.name = QStringLiteral("Navigation %1").arg(i);
        lists.navigations.push_back(std::move(navigation));
        period.day = QStringLiteral("day-%1").arg(i);
        lists.days.push_back(std::move(period));
    }
    return lists;
}

void BM_AttachOfflineFromCache(benchmark::State &state)
{
    // A port that was just listened on and closed: every request is refused at once.
    quint16 port = 0;
    {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost);
        port = probe.serverPort();
    }
    AppConfig::setBaseURL(QStringLiteral("http://127.0.0.1:%1").arg(port));
    QTemporaryDir folder;
    const QByteArray cache = PerfCoding::encode(benchLists());
    for (const char *vessel : {"bench-a", "bench-b"})
        AtomicFile::write(PerfSessionsStore::listCachePath(folder.path(), QString::fromLatin1(vessel)), cache);
    QThreadPool fileThread;
    fileThread.setMaxThreadCount(1);
    APIClient api;
    PerfSessionsStore store(api, Clock::shared(), folder.path(), [&fileThread](std::function<void()> work) {
        return PoolWork::start(std::move(work), &fileThread);
    });
    int i = 0;
    for (auto _ : state) {
        bool attached = false;
        Async::spawn([](PerfSessionsStore &s, QString vessel, bool &done) -> QCoro::Task<> {
            co_await s.attach(vessel, false);
            done = true;
        }(store, i % 2 ? QStringLiteral("bench-b") : QStringLiteral("bench-a"), attached));
        while (!attached)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        ++i;
    }
    if (store.sessions().size() != 2 * kBenchPeriods || store.error() != PerfSessionsStore::kOfflineText)
        state.SkipWithError("the cached list was not shown");
    state.counters["cacheMB"] = double(cache.size()) / 1e6;
}
BENCHMARK(BM_AttachOfflineFromCache)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    auto settings = BenchMain::useFrenchAndOwnSettings();
    return BenchMain::run<QCoreApplication>(argc, argv);
}
