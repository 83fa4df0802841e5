// The logbook export's route map and its hold on the main thread. The map of an export frame
// drawn from 35 cached tiles (goal: under 150 ms). The export of a three-week journal (about
// 30 pages) with its map from the cache, the server unreachable on loopback, while a 5 ms
// timer measures the main thread's longest stall (goal: under 50 ms).
#include "Core/APIClient.h"
#include "Core/AppConfig.h"
#include "Core/Clock.h"
#include "Core/NetworkMonitor.h"
#include "Logbook/LogbookJournalModel.h"
#include "Logbook/LogbookMapImage.h"
#include "Logbook/LogbookOutbox.h"
#include "Logbook/LogbookStore.h"
#include "Logbook/tools/LogbookPDFSample.h"
#include "Shared/PreferencesStore.h"

#include <QCoro/QCoroTask>
#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QEventLoop>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <optional>
#include <type_traits>

namespace {

/** Runs the task in a nested event loop to its end; its error is thrown here. */
template<typename T>
T benchAwait(QCoro::Task<T> task)
{
    // The task is run by a small wrapper coroutine that leaves either a value or an exception in
    // these locals, which outlive it because this function waits for it to end.
    QEventLoop loop;
    // A void task has no value to keep, so a bool stands in for it. While both this and the error
    // are empty, the task is still running.
    std::optional<std::conditional_t<std::is_void_v<T>, bool, T>> result;
    std::exception_ptr error;
    // The lambda captures nothing and takes everything as parameters: the closure is gone once
    // this statement ends, while the suspended coroutine lives on and may use only what its own
    // frame holds.
    [](QCoro::Task<T> inner, QEventLoop &l, auto &r, std::exception_ptr &e) -> QCoro::Task<> {
        try {
            if constexpr (std::is_void_v<T>) {
                co_await std::move(inner);
                r = true;
            } else {
                r = co_await std::move(inner);
            }
        } catch (...) {
            e = std::current_exception();
            r.reset();
        }
        l.quit();
    }(std::move(task), loop, result, error);
    // A QCoro task starts at once and may already have finished here. Its quit() then came before
    // exec() and had no effect, so entering the loop would wait forever.
    if (!result && !error)
        loop.exec();
    if (error)
        std::rethrow_exception(error);
    if constexpr (!std::is_void_v<T>)
        return std::move(*result);
}

/** The folder holding a cached tile for every tile of the trace's export frame; returns how many. */
int benchWarmCache(const QString &folder, const std::vector<LogbookTracePoint> &trace)
{
    // One flat tile is encoded once, and the same JPEG bytes are written under each tile's cache
    // name.
    QImage image(256, 256, QImage::Format_RGB32);
    image.fill(QColor(0xd4, 0xda, 0xdf));
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 85);
    QDir().mkpath(folder);
    // The frame constants are the ones the rendering benchmark passes, so the files written match
    // the tiles its map asks for.
    const auto view = LogbookMapImage::fitView(trace, LogbookMapImage::kFrameWidth, LogbookMapImage::kFrameHeight,
                                               LogbookMapImage::kPadding, LogbookMapImage::kReserveTop);
    int count = 0;
    for (const auto &tile : LogbookMapImage::tiles(*view)) {
        QFile file(QDir(folder).filePath(tile.cacheName()));
        file.open(QIODevice::WriteOnly);
        file.write(jpeg);
        ++count;
    }
    return count;
}

/** A trace whose export frame needs the whole 5 × 7 tiles: moved east until its frame straddles them. */
std::vector<LogbookTracePoint> benchTrace()
{
    // Each shift moves the same track 0.0007° north and 0.0011° east without changing its shape:
    // shift 10 starts at 47.607, -3.389. The first position whose frame needs 35 tiles is kept, so
    // each run gets the same trace.
    for (int shift = 0; shift < 400; ++shift) {
        std::vector<LogbookTracePoint> trace;
        for (int i = 0; i < 2000; ++i)
            trace.push_back({47.60 + 0.05 * std::sin(i / 100.0) + shift * 0.0007, -3.40 + 0.12 * i / 2000.0 + shift * 0.0011});
        const auto view = LogbookMapImage::fitView(trace, LogbookMapImage::kFrameWidth, LogbookMapImage::kFrameHeight,
                                                   LogbookMapImage::kPadding, LogbookMapImage::kReserveTop);
        if (view && LogbookMapImage::tiles(*view).size() == 35)
            return trace;
    }
    return {};
}

void BM_LogbookMapRenderCached(benchmark::State &state)
{
    QTemporaryDir dir;
    const auto trace = benchTrace();
    const int tiles = benchWarmCache(dir.path(), trace);
    // No client is given here: the map is to be drawn from the folder just filled.
    const LogbookMapImage::Services services{nullptr, dir.path(), LogbookTileSource::standard()};
    double coverage = 0;
    for (auto _ : state) {
        const auto rendered = benchAwait(LogbookMapImage::render(trace, {}, LogbookMapImage::kFrameWidth,
                                                                 LogbookMapImage::kFrameHeight,
                                                                 LogbookMapImage::kReserveTop, services));
        // The last iteration's value is the one reported; -1 marks a render that returned nothing.
        coverage = rendered ? rendered->coverage : -1;
    }
    state.counters["tiles"] = tiles;
    state.counters["coverage"] = coverage;
}
// Real time, because the CPU time of the main thread would leave out waits in the nested loop and
// work done on other threads.
BENCHMARK(BM_LogbookMapRenderCached)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LogbookExportMainThreadStall(benchmark::State &state)
{
    // Declared first so that it is destroyed last, after the objects whose files lie in it.
    QTemporaryDir dir;
    // The server is a closed loopback port: the voyage sheet stays on board at once.
    (void)AppConfig::setBaseURL(QStringLiteral("http://127.0.0.1:9"));
    APIClient client(Clock::shared());
    NetworkMonitor network;
    PreferencesStore preferences(client, Clock::shared(), dir.filePath(QStringLiteral("preferences")));
    LogbookStore store(LogbookStore::Services{client, Clock::shared(), preferences, dir.filePath(QStringLiteral("logbook"))});
    LogbookOutbox outbox(LogbookOutbox::Services{client, Clock::shared(), network, dir.filePath(QStringLiteral("outbox"))});
    const LogbookPDFInput sample = LogbookPDFSample::input({500, 500, 200, 21});
    LogbookOuting outing;
    outing.navigationId = QStringLiteral("nav-bench");
    outing.name = sample.title;
    outing.startTs = sample.journal.start;
    outing.endTs = sample.journal.end;
    LogbookJournalModel model(outing, LogbookJournalModel::Services{client, outbox, store, Clock::shared(),
                                                                   dir.filePath(QStringLiteral("logbook"))});
    benchAwait(model.attach(QStringLiteral("bench-vessel"), QStringLiteral("auto"), sample.journal.cadence));
    // QFile creates a missing file but not its missing folders.
    QDir().mkpath(QFileInfo(model.cacheFile()).absolutePath());
    QFile cache(model.cacheFile());
    cache.open(QIODevice::WriteOnly);
    cache.write(sample.journal.raw.data());
    // Closing flushes the bytes to disk before load() runs.
    cache.close();
    benchAwait(model.load());
    if (!model.journal()) {
        state.SkipWithError("the sample journal did not load");
        return;
    }
    std::vector<LogbookTracePoint> trace;
    for (const LogbookPeriodicPosition &p : model.journal()->periodic)
        trace.push_back({p.lat, p.lng});
    LogbookJournalModel::ExportServices exporting;
    exporting.map = LogbookMapImage::Services{&client, dir.filePath(QStringLiteral("tiles")), LogbookTileSource::standard()};
    exporting.folder = dir.filePath(QStringLiteral("logbook-pdf"));
    model.setExportServices(exporting);
    // The tiles are made for the very trace exported below, in the folder named in the map
    // services.
    const int tiles = benchWarmCache(dir.filePath(QStringLiteral("tiles")), trace);

    qint64 longest = 0;
    std::vector<double> stalls;
    for (auto _ : state) {
        QElapsedTimer sinceTick;
        sinceTick.start();
        qint64 worst = 0;
        QTimer ticker;
        ticker.setInterval(5);
        // The timer can fire only when the event loop gets control, so the gap between two ticks
        // shows how long the thread was held. An idle thread already reads about 5 ms, and a 40 ms
        // block reads at least 40.
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            worst = std::max(worst, sinceTick.restart());
        });
        ticker.start();
        (void)benchAwait(model.exportPDF(sample.journal.voyage ? sample.journal.voyage->sheet : LogbookVoyageSheet{},
                                         trace, {}));
        ticker.stop();
        // Counts the stretch after the last tick too; a stall that ends the export has no later
        // tick to record it.
        worst = std::max(worst, sinceTick.elapsed());
        longest = std::max(longest, worst);
        stalls.push_back(double(worst));
    }
    std::sort(stalls.begin(), stalls.end());
    state.counters["tiles"] = tiles;
    state.counters["longestStallMs"] = double(longest);
    // With nine sorted runs this is index 4, the fifth smallest.
    state.counters["medianStallMs"] = stalls.empty() ? 0.0 : stalls[stalls.size() / 2];
}
BENCHMARK(BM_LogbookExportMainThreadStall)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(9);

} // namespace

int main(int argc, char **argv)
{
    // Qt reads this variable while the application object is constructed, so it must be set
    // before; a value from the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("bench_logbook_export"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
