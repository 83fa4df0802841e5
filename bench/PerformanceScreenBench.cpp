// The performance screen offscreen at 1280 × 900 over a vessel whose server cannot be reached (a
// closed loopback port): the session list from its cache file, the readings from the track files
// saved by an earlier visit. Timed: a 12-hour session (43,200 readings) picked in the rail, to
// the first frame drawn with its whole analysis (the goal: under 500 ms), with the main thread's
// longest stall meanwhile (goal: under 50 ms); then the screen left alone for two seconds of
// wall time once drawn, its CPU reported as a share of one core (goal: under 2 %).
#include "BenchMain.h"
#include "PerfBenchReadings.h"
#include "PerfBenchStores.h"

#include "Core/APIClient.h"
#include "Core/AppConfig.h"
#include "Core/AtomicFile.h"
#include "Core/Clock.h"
#include "Core/NetworkMonitor.h"
#include "Performance/PerfCoding.h"
#include "Performance/PerfSessionsStore.h"
#include "Performance/PerfWorkspaceStore.h"
#include "Performance/PerformanceScreenModel.h"
#include "Shared/PreferencesStore.h"

#include <QtConcurrent/QtConcurrentRun>
#include <QtCore/QElapsedTimer>
#include <QtCore/QPointer>
#include <QtCore/QEventLoop>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtQml/QQmlComponent>
#include <QtQml/QQmlEngine>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickWindow>
#include <QtWidgets/QApplication>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <memory>
#include <vector>

namespace {

/** The CPU time of the calling thread, in ms. */
double mainThreadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) * 1e-6;
}

const QString kScreenBenchVessel = QStringLiteral("bench-vessel");
/** Sessions of 12 hours in the list; each first visit reads its own track file. */
constexpr int kLongSessions = 7;

/**
 * The screen shown in a window over its stores, as a vessel visited before and now offline
 * leaves them: its list cache names a short outing (first in the rail) and the 12-hour ones,
 * whose readings lie in their track files.
 */
class ScreenBench
{
public:
    /** `readings` a session (43,200 or more, one a second); `listed` more short outings in the list. */
    explicit ScreenBench(int readings = PerfBench::kSamples, int listed = 0)
    {
        const QString folder = m_stores.folder();
        PerfCachedLists lists;
        std::vector<PerfPoint> points;
        points.reserve(size_t(readings));
        for (int i = 0; i < readings; ++i) {
            PerfPoint p = PerfBench::readings()[size_t(i % PerfBench::kSamples)];
            p.t = PerfBench::readings().front().t + i * 1000.0;
            points.push_back(p);
        }
        // each 12-hour session is sailed a little further east than the one before: the same
        // work to open, but an analysis of its own, so that no opening finds its pictures, texts
        // and rows already made by the one before
        const auto trackOf = [&points](int shift) {
            std::vector<PerfPoint> moved = points;
            for (PerfPoint &p : moved)
                p.lng += shift * 1e-4;
            return PerfCoding::encode(moved);
        };
        auto period = [](const QString &id, double start, double end) {
            PerfLogbookPeriod p;
            p.id = id;
            p.startTs = start;
            p.endTs = end;
            return p;
        };
        const double start = points.front().t;
        const double end = points.back().t;
        lists.navigations.push_back(period(QStringLiteral("short"), end + 86'400'000, end + 86'400'000 + 1'800'000));
        for (int i = 0; i < kLongSessions; ++i)
            lists.navigations.push_back(period(QStringLiteral("long-%1").arg(i), start, end));
        for (int i = 0; i < listed; ++i) {
            PerfLogbookPeriod outing = period(QStringLiteral("listed-%1").arg(i), start - (i + 1) * 86'400'000.0,
                                              start - (i + 1) * 86'400'000.0 + 7'200'000);
            outing.distanceNm = 12.5;
            outing.trace = std::vector<PerfLatLng>(80, PerfLatLng{47.5, -3.1});
            for (size_t k = 0; k < outing.trace->size(); ++k)
                (*outing.trace)[k] = PerfLatLng{47.5 + double(k) * 1e-3, -3.1 - double(k % 7) * 1e-3};
            lists.navigations.push_back(outing);
        }
        m_ok = AtomicFile::makeFolder(folder)
               && AtomicFile::write(PerfSessionsStore::listCachePath(folder, kScreenBenchVessel), PerfCoding::encode(lists));
        for (const PerfLogbookPeriod &p : lists.navigations) {
            const PerfSessionItem item = PerfSessionsStore::navigationItem(p);
            const QString path = PerfSessionsStore::trackPath(folder, PerfSessionsStore::trackKey(kScreenBenchVessel, item));
            if (!item.id.startsWith(QStringLiteral("nav-long"))) {
                m_ok = m_ok && AtomicFile::write(path, QByteArray("[]"));
                continue;
            }
            m_ok = m_ok && AtomicFile::write(path, trackOf(int(m_long.size())));
            m_long.push_back(item.id);
        }
        m_stores.start(kScreenBenchVessel);
        m_ok = m_ok && BenchMain::waitFor([this, listed] {
                   return m_stores.sessions->sessions().size() == size_t(kLongSessions + 1 + listed) && !sessionsView().loading();
               });

        m_qml.addImportPath(QStringLiteral("qrc:/"));
        QQmlComponent component(&m_qml, QUrl(QStringLiteral("qrc:/PelorinLink/Performance/qml/PerformanceScreen.qml")));
        m_window.resize(1280, 900);
        m_view.reset(component.createWithInitialProperties({{QStringLiteral("screen"), QVariant::fromValue(m_stores.screen.get())},
                                                            {QStringLiteral("parent"), QVariant::fromValue(m_window.contentItem())},
                                                            {QStringLiteral("width"), 1280},
                                                            {QStringLiteral("height"), 900}}));
        if (!m_view)
            m_error = component.errorString();
        QObject::connect(&m_window, &QQuickWindow::frameSwapped, &m_window, [this] { ++m_frames; });
        m_window.show();
        m_ok = m_ok && m_view && BenchMain::waitFor([this] { return m_frames > 0; });
        if (m_view)
            findTableRows(m_window.contentItem());
        m_ok = m_ok && !m_tableRows.empty();
    }

    [[nodiscard]] bool ok() const { return m_ok; }
    [[nodiscard]] QString error() const { return m_error.isEmpty() ? QStringLiteral("the screen did not settle") : m_error; }
    [[nodiscard]] PerfSessionsViewModel &sessionsView() const { return *m_stores.screen->sessions(); }
    [[nodiscard]] const std::vector<QString> &longSessions() const { return m_long; }
    [[nodiscard]] int frames() const { return m_frames; }

    struct Opening
    {
        double seconds = 0;
        qint64 longestStallMs = 0;
        /** The most CPU the main thread spent between two ticks: its longest step, whatever the machine's load. */
        double longestStepCpuMs = 0;
        bool drawn = false;
    };

    /** Collects the tables' row lists under `item`. */
    void findTableRows(QQuickItem *item)
    {
        if (item->objectName() == QLatin1String("perfTableRows"))
            m_tableRows.emplace_back(item);
        for (QQuickItem *child : item->childItems())
            findTableRows(child);
    }

    /**
     * Whether the table the analysis column shows has made its rows (or has none to make): the
     * last part of the column to come, a turn of the event loop after the column.
     */
    [[nodiscard]] bool tableRowsMade() const
    {
        for (const QPointer<QQuickItem> &rows : m_tableRows) {
            if (!rows || !rows->isVisible())
                continue;
            if (!rows->property("model").value<QObject *>())
                return false; // not given its rows yet
            const auto *content = rows->property("contentItem").value<QQuickItem *>();
            return rows->property("count").toInt() == 0 || (content && !content->childItems().isEmpty());
        }
        return false;
    }

    /** Picks `id` in the rail and runs until a frame is drawn with its analysis, its table's rows included. */
    Opening open(const QString &id)
    {
        Opening opening;
        QElapsedTimer sinceTick;
        QTimer ticker;
        ticker.setInterval(5);
        double lastCpu = mainThreadCpuMs();
        const auto tick = [&] {
            opening.longestStallMs = std::max(opening.longestStallMs, sinceTick.restart());
            const double cpu = mainThreadCpuMs();
            opening.longestStepCpuMs = std::max(opening.longestStepCpuMs, cpu - lastCpu);
            lastCpu = cpu;
        };
        QObject::connect(&ticker, &QTimer::timeout, tick);
        bool analysed = false;
        int drawnFrames = 0;
        const QMetaObject::Connection ready = QObject::connect(&sessionsView(), &PerfSessionsViewModel::analysisReady,
                                                               &m_window, [&] { analysed = true; });
        const QMetaObject::Connection swapped = QObject::connect(&m_window, &QQuickWindow::frameSwapped, &m_window, [&] {
            if (analysed && tableRowsMade())
                ++drawnFrames;
        });
        QElapsedTimer wall;
        wall.start();
        sinceTick.start();
        ticker.start();
        sessionsView().select(id);
        opening.drawn = BenchMain::waitFor([&] { return drawnFrames > 0; });
        opening.seconds = double(wall.nsecsElapsed()) * 1e-9;
        ticker.stop();
        tick();
        QObject::disconnect(ready);
        QObject::disconnect(swapped);
        opening.drawn = opening.drawn && sessionsView().analysed() && sessionsView().selectedId() == id;
        return opening;
    }

private:
    bool m_ok = false;
    QString m_error;
    PerfBenchStores m_stores;
    std::vector<QString> m_long;
    QQmlEngine m_qml;
    QQuickWindow m_window;
    std::unique_ptr<QObject> m_view;
    /** The tables' row lists, made with the screen; the analysis column shows one of them. */
    std::vector<QPointer<QQuickItem>> m_tableRows;
    int m_frames = 0;
};

void BM_PerfScreenOpenSession(benchmark::State &state)
{
    // 0: the readings from the track file, as at the first visit of each session;
    // 1: from the store's memory, two sessions opened before picked in turn
    const bool fromMemory = state.range(0) == 1;
    ScreenBench bench(int(state.range(1)), int(state.range(2)));
    if (!bench.ok()) {
        state.SkipWithError(qPrintable(bench.error()));
        return;
    }
    const std::vector<QString> &ids = bench.longSessions();
    if (fromMemory) {
        for (size_t i = 0; i < 2; ++i) {
            if (!bench.open(ids[i]).drawn) {
                state.SkipWithError("a session did not draw its analysis");
                return;
            }
        }
    }
    size_t next = 0;
    qint64 longest = 0;
    double longestStep = 0;
    std::vector<double> stalls;
    for (auto _ : state) {
        if (!fromMemory && next == ids.size()) {
            state.SkipWithError("more iterations than sessions never opened");
            break;
        }
        const QString &id = fromMemory ? ids[next % 2] : ids[next];
        ++next;
        const ScreenBench::Opening opening = bench.open(id);
        if (!opening.drawn) {
            state.SkipWithError("the session did not draw its analysis");
            break;
        }
        state.SetIterationTime(opening.seconds);
        longest = std::max(longest, opening.longestStallMs);
        longestStep = std::max(longestStep, opening.longestStepCpuMs);
        stalls.push_back(double(opening.longestStallMs));
    }
    std::sort(stalls.begin(), stalls.end());
    state.counters["longestStallMs"] = double(longest);
    state.counters["medianStallMs"] = stalls.empty() ? 0.0 : stalls[stalls.size() / 2];
    state.counters["longestStepCpuMs"] = longestStep;
    double load = 0;
    if (getloadavg(&load, 1) == 1)
        state.counters["load"] = load;
}
// Wall time from the pick to the first frame drawn after the analysis came with the rows of the
// column's table: the track file read and decoded, the parts and the analysis made on the thread
// pool, the analysis column laid out and painted, the table's rows made. "longestStallMs" is the longest the main thread was away from its 5 ms ticker;
// "longestStepCpuMs" the most CPU it spent between two ticks, which a loaded machine's waits
// for a core do not swell.
// The goals are those of the 12-hour session; the session of 200,000 readings and the rail of
// 2,000 more outings are the bad inputs that must keep the window responsive.
BENCHMARK(BM_PerfScreenOpenSession)
    ->ArgNames({"fromMemory", "readings", "listed"})
    ->Args({0, PerfBench::kSamples, 0})
    ->Args({1, PerfBench::kSamples, 0})
    ->Args({0, 200'000, 0})
    ->Args({0, PerfBench::kSamples, 2'000})
    ->Iterations(kLongSessions - 1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_PerfScreenIdle(benchmark::State &state)
{
    ScreenBench bench;
    if (!bench.ok() || !bench.open(bench.longSessions().front()).drawn) {
        state.SkipWithError(qPrintable(bench.error()));
        return;
    }
    // the frames after the first one settle before the idle time is counted
    QEventLoop settle;
    QTimer::singleShot(1000, &settle, &QEventLoop::quit);
    settle.exec();
    const int settledFrames = bench.frames();
    double share = 0;
    for (auto _ : state) {
        const BenchMain::Idle idle = BenchMain::idleFor(2000);
        share = idle.coreShare;
        state.SetIterationTime(idle.cpuSeconds);
    }
    state.counters["corePercent"] = share * 100;
    state.counters["idleFrames"] = double(bench.frames() - settledFrames);
}
// The CPU of the whole process over two seconds with the 12-hour session drawn and nothing
// changing, as a share of one core; "idleFrames" counts the frames drawn meanwhile.
BENCHMARK(BM_PerfScreenIdle)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    BenchMain::useOffscreen();
    const auto settings = BenchMain::useFrenchAndOwnSettings();
    // QApplication, as in the program: the application object selects the program's style.
    return BenchMain::run<QApplication>(argc, argv);
}
