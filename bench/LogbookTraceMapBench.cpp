// An outing's trace map drawn on a ready map page: a 20,000-point track and 5,000 journal
// entries, both overlays built, written and carried over the web channel to the page, which
// reads them, then the framing and its answer. The page runs offscreen without drawing, as in
// CI. The goal is under 50 ms a drawing.
#include "Engine/MapEngine.h"
#include "Logbook/LogbookTraceMapModel.h"

#include <QtCore/QEventLoop>
#include <QtCore/QTimer>
#include <QtWebEngineQuick/QtWebEngineQuick>
#include <QtWidgets/QApplication>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

constexpr int kBenchTracePoints = 20'000;
constexpr int kBenchEntries = 5'000;

MapEngine *gTraceMapEngine = nullptr;

bool runTraceMapTask(QCoro::Task<> task)
{
    // The loop sleeps until the drawing is over: processEvents() with a time limit never waits,
    // and its polling would take from the page's processes the core they share with the bench.
    QEventLoop loop;
    bool done = false;
    [](QCoro::Task<> inner, bool *flag, QEventLoop *waiting) -> QCoro::Task<> {
        try {
            co_await std::move(inner);
        } catch (const std::exception &) {
        }
        *flag = true;
        waiting->quit();
    }(std::move(task), &done, &loop);
    if (!done) {
        QTimer::singleShot(30'000, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return done;
}

std::vector<LogbookTracePoint> benchTrace(int points)
{
    std::vector<LogbookTracePoint> trace;
    trace.reserve(points);
    for (int i = 0; i < points; ++i)
        trace.push_back({47 + 0.3 * std::sin(i * 0.001), -3.5 + i * 2e-5});
    return trace;
}

std::vector<LogbookEntry> benchEntries()
{
    std::vector<LogbookEntry> entries;
    entries.reserve(kBenchEntries);
    for (int i = 0; i < kBenchEntries; ++i) {
        LogbookEntry entry;
        entry.id = QStringLiteral("entry-%1").arg(i);
        entry.category = LogbookCategory(i % 11);
        entry.action = QStringLiteral("note");
        entry.occurredAt = 1'750'000'000'000 + i * 60'000LL;
        entry.lat = 47 + 0.3 * std::sin(i * 0.004);
        entry.lng = -3.5 + i * 8e-5;
        entries.push_back(entry);
    }
    return entries;
}

void BM_TraceMapDrawOnThePage(benchmark::State &state)
{
    LogbookTraceMapModel model(*gTraceMapEngine);
    const std::vector<LogbookTracePoint> trace = benchTrace(kBenchTracePoints);
    model.setTrace(trace);
    model.setEntries(benchEntries());
    for (auto _ : state) {
        if (!runTraceMapTask(model.draw())) {
            state.SkipWithError("the page did not answer");
            return;
        }
    }
}
BENCHMARK(BM_TraceMapDrawOnThePage)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The part the program does before the web channel: building and writing both overlays as the
// page's tables, the track's line and marks and the entries' points.
void BM_TraceMapOverlayText(benchmark::State &state)
{
    const std::vector<LogbookTracePoint> trace = benchTrace(kBenchTracePoints);
    const std::vector<LogbookEntry> entries = benchEntries();
    qint64 bytes = 0;
    for (auto _ : state) {
        bytes += LogbookTraceMapRules::traceOverlayArguments(trace).size();
        bytes += LogbookTraceMapRules::entriesOverlayArguments(entries).size();
    }
    state.counters["bytes"] = benchmark::Counter(double(bytes) / double(state.iterations()));
}
BENCHMARK(BM_TraceMapOverlayText)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX") && getuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1"); // Chromium's sandbox cannot start as root
    QtWebEngineQuick::initialize();
    QApplication app(argc, argv);
    auto engine = std::make_unique<MapEngine>(QStringLiteral("logbook"), MapEngine::Surface::Page, MapEngine::Options{});
    gTraceMapEngine = engine.get();
    if (!runTraceMapTask(engine->ready()) || !engine->isReady())
        return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
