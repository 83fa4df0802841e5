// The offline centre offscreen: the charts section over a catalogue of 500 archives (a few of
// them with names of 10,000 characters), made, laid out and drawn in one frame (the goal: under
// 150 ms); and the storage section's count over 10,000 files, during which the main thread must
// never stay busy more than 8 ms at a stretch ("longest_ms": the longest gap between two turns
// of a timer that fires at every turn of the event loop while the count runs).
#include "BenchMain.h"
#include "Core/APIClient.h"
#include "Core/AppConfig.h"
#include "Core/Clock.h"
#include "Core/NetworkMonitor.h"
#include "Engine/ChartRecords.h"
#include "Engine/ChartStore.h"
#include "Engine/OfflineStore.h"
#include "Kpis/UiStateSync.h"
#include "Offline/ChartDownloadsModel.h"
#include "Offline/ChartExtractCenter.h"
#include "Offline/ChartExtractSheetModel.h"
#include "Offline/DownloadPolicyModel.h"
#include "Offline/OfflineStorageModel.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtQml/QQmlComponent>
#include <QtQml/QQmlEngine>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickWindow>
#include <QtWidgets/QApplication>

#include <memory>

#include <benchmark/benchmark.h>

namespace {

std::vector<ChartArchive> benchCatalogue()
{
    const QString kinds[] = {QStringLiteral("pelorin"), QStringLiteral("osm"), QStringLiteral("base"), QStringLiteral("autre")};
    std::vector<ChartArchive> archives;
    for (int i = 0; i < 500; ++i) {
        ChartArchive archive;
        archive.id = QStringLiteral("carte-%1").arg(i);
        archive.kind = kinds[i % 4];
        // every third title shared by two archives, a few of ten thousand characters
        archive.title = i % 97 == 0 ? QString(10'000, QChar(u'é')) : QStringLiteral("Carte %1").arg(i / 3 * 3);
        archive.bounds = {-6, 43, 2, 51};
        archive.minzoom = 0;
        archive.maxzoom = 12 + i % 5;
        archive.pmtiles = archive.id + QStringLiteral(".pmtiles");
        archive.attribution = QStringLiteral("© essai");
        if (i % 2 == 0)
            archive.termsURL = QStringLiteral("/charts/terms/essai.html");
        archive.rank = i % 7;
        archives.push_back(archive);
    }
    return archives;
}

/** The chart store, its catalogue read from the disk as a later start finds it; no server answers. */
struct Charts
{
    Charts()
        : offline(folder.path())
        , store(ChartStore::Services{api, offline, network})
        , policy(network, nullptr, offline)
        , synced(UiStateSync::Services{api, Clock::shared(), folder.path() + QStringLiteral("/ui-state")})
        , center(ChartExtractCenter::Services{store, api, offline, Clock::shared()})
    {
    }
    QTemporaryDir folder;
    APIClient api;
    NetworkMonitor network;
    OfflineStore offline;
    ChartStore store;
    DownloadPolicyModel policy;
    UiStateSync synced;
    ChartExtractCenter center;
};

/** The archive rows drawn under `item`. */
int rowsUnder(const QQuickItem *item)
{
    int rows = item->objectName() == QStringLiteral("archiveRow") ? 1 : 0;
    for (const QQuickItem *child : item->childItems())
        rows += rowsUnder(child);
    return rows;
}

[[gnu::noinline]] std::unique_ptr<QObject> firstFrame(QQmlComponent &component, QQuickWindow &window,
                                                      ChartDownloadsModel &model)
{
    std::unique_ptr<QObject> view(component.createWithInitialProperties(
        {{QStringLiteral("model"), QVariant::fromValue(&model)},
         {QStringLiteral("parent"), QVariant::fromValue(window.contentItem())},
         {QStringLiteral("width"), 760},
         {QStringLiteral("height"), 900}}));
    (void)window.grabWindow();
    return view;
}

void BM_OfflineChartsFirstFrame(benchmark::State &state)
{
    (void)AppConfig::setBaseURL(QStringLiteral("http://127.0.0.1:9"));
    auto charts = std::make_unique<Charts>();
    {
        // written where the store reads its last catalogue at start, then a store made over it
        const QString folder = charts->store.folder();
        QDir().mkpath(folder);
        QFile file(folder + QStringLiteral("/index.json"));
        if (!file.open(QIODevice::WriteOnly) || file.write(ChartIndex{benchCatalogue()}.toJSON().data()) < 0) {
            state.SkipWithError("the catalogue was not written");
            return;
        }
    }
    ChartStore store(ChartStore::Services{charts->api, charts->offline, charts->network});
    if (!BenchMain::waitFor([&] { return store.archives().size() == 500; })) {
        state.SkipWithError("the saved catalogue was not read");
        return;
    }
    ChartDownloadsModel model(store, &charts->policy, &charts->synced, &charts->center);
    QQmlEngine qml;
    qml.addImportPath(QStringLiteral("qrc:/"));
    QQmlComponent component(&qml, QUrl(QStringLiteral("qrc:/PelorinLink/Offline/qml/ChartDownloadsView.qml")));
    if (!component.isReady()) {
        state.SkipWithError(qPrintable(component.errorString()));
        return;
    }
    QQuickWindow window;
    window.resize(800, 900);
    window.show();
    int rows = 0;
    for (auto _ : state) {
        std::unique_ptr<QObject> view = firstFrame(component, window, model);
        state.PauseTiming();
        if (const auto *item = qobject_cast<QQuickItem *>(view.get()))
            rows = rowsUnder(item);
        view.reset();
        (void)window.grabWindow();
        // the catalogue fetch the list asked for fails meanwhile, untimed
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["rows"] = rows;
}
// The list made over 500 archives, laid out and drawn once (its teardown is not timed).
BENCHMARK(BM_OfflineChartsFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_OfflineStorageCountKeepsTheMainThreadFree(benchmark::State &state)
{
    Charts charts;
    // 10,000 files among the weather's stores and the chart files
    const QString stores[] = {QStringLiteral("blobs"), QStringLiteral("grids"), QStringLiteral("meta")};
    for (int i = 0; i < 10'000; ++i) {
        const QString folder = i % 4 == 3 ? charts.store.files() : charts.offline.directory(stores[i % 3]);
        QDir().mkpath(folder);
        QFile file(folder + QStringLiteral("/f%1.bin").arg(i));
        if (!file.open(QIODevice::WriteOnly) || file.write(QByteArray(512, 'x')) < 0) {
            state.SkipWithError("the files were not written");
            return;
        }
    }
    OfflineStorageModel storage(charts.store, charts.offline, charts.network, nullptr);
    double longest = 0;
    for (auto _ : state) {
        const int before = storage.measurements();
        QElapsedTimer gap;
        gap.start();
        double worst = 0;
        QTimer beat;
        beat.setInterval(0);
        QObject::connect(&beat, &QTimer::timeout, [&] {
            worst = std::max(worst, double(gap.nsecsElapsed()) / 1e6);
            gap.restart();
        });
        beat.start();
        storage.measure();
        if (!BenchMain::waitFor([&] { return storage.measurements() > before; })) {
            state.SkipWithError("the count did not end");
            break;
        }
        beat.stop();
        longest = std::max(longest, worst);
    }
    state.counters["longest_ms"] = longest;
}
// One whole count (wall time); "longest_ms" is the longest the main thread was held meanwhile.
BENCHMARK(BM_OfflineStorageCountKeepsTheMainThreadFree)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    BenchMain::useOffscreen();
    const auto settings = BenchMain::useFrenchAndOwnSettings();
    return BenchMain::run<QApplication>(argc, argv);
}
