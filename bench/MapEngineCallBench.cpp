// A call to a ready map page and back: the engine's call, the web channel to the page, the
// page's command and its reply. The page runs offscreen without drawing, as in CI; the real
// origin server serves it. Reports the time of one round trip (the median over repetitions
// with --benchmark_repetitions).
#include "Engine/MapEngine.h"

#include <QtCore/QElapsedTimer>
#include <QtWebEngineQuick/QtWebEngineQuick>
#include <QtWidgets/QApplication>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

MapEngine *gBenchEngine = nullptr;

/** Runs the event loop until `task` ends. */
template<typename T>
bool runUntilDone(QCoro::Task<T> task)
{
    bool done = false;
    [](QCoro::Task<T> inner, bool *flag) -> QCoro::Task<> {
        try {
            co_await std::move(inner);
        } catch (const std::exception &) {
        }
        *flag = true;
    }(std::move(task), &done);
    QElapsedTimer guard;
    guard.start();
    while (!done && guard.elapsed() < 30'000)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    return done;
}

void BM_PageCallRoundTrip(benchmark::State &state)
{
    const JSONValue arguments = JSONValue::object({{"bearing", 42}});
    for (auto _ : state) {
        if (!runUntilDone(gBenchEngine->call(QStringLiteral("bearing"), arguments))) {
            state.SkipWithError("the page did not answer");
            return;
        }
    }
}
BENCHMARK(BM_PageCallRoundTrip)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX") && getuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1"); // Chromium's sandbox cannot start as root
    QtWebEngineQuick::initialize();
    QApplication app(argc, argv);
    auto engine = std::make_unique<MapEngine>(QStringLiteral("bench"), MapEngine::Surface::Page, MapEngine::Options{});
    gBenchEngine = engine.get();
    if (!runUntilDone(engine->ready()) || !engine->isReady())
        return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
