// The offline weather download screen offscreen, its choices holding 50 zones and its library
// 200 saved bundles: the screen's model made, the view made over it, laid out and drawn in one
// frame (the goal: under 150 ms). The map engine is a page-less one that answers every call with
// nothing, so the catalogue never comes and the screen shows what it shows before it does.
#include "BenchMain.h"

#include "Core/Async.h"
#include "Core/Clock.h"
#include "Core/NetworkMonitor.h"
#include "Engine/MapEngine.h"
#include "Engine/OfflineStore.h"
#include "Offline/DownloadLibrary.h"
#include "Offline/OfflineWeatherModel.h"
#include "Offline/WeatherDownloadViewModel.h"

#include <QtQml/QQmlComponent>
#include <QtQml/QQmlEngine>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickWindow>
#include <QtWidgets/QApplication>

#include <memory>

#include <benchmark/benchmark.h>

namespace {

OfflineZone zone(int i)
{
    const double south = -60 + i * 2.1;
    return OfflineZone{QStringLiteral("zone-%1-0b5e5c2e-8a4f").arg(i), QStringLiteral("Zone %1").arg(i + 1),
                       {south, -40.25 + i, south + 1.75, -30.5 + i}, i % 2 == 0 ? std::optional(QStringLiteral("coastal")) : std::nullopt};
}

DownloadLibrary benchLibrary()
{
    DownloadLibrary library = DownloadLibrary::builtIn();
    for (int i = 0; i < 200; ++i) {
        DownloadBundle bundle;
        bundle.id = QStringLiteral("bundle-%1-6f1c").arg(i);
        bundle.name = QStringLiteral("Croisière %1").arg(i + 1);
        bundle.settings.zones = {zone(i % 50), zone((i + 7) % 50)};
        bundle.settings.fields = {{OfflineLayer::Wind, QStringLiteral("arome")}, {OfflineLayer::Waves, QStringLiteral("mfwam")}};
        bundle.settings.hours = 72;
        bundle.settings.bundleId = bundle.id;
        bundle.settings.bundleName = bundle.name;
        bundle.updatedAt = 1.7e12 + i;
        library.bundles.push_back(bundle);
    }
    return library;
}

QCoro::Task<> writeLibrary(OfflineStore &offline, QByteArray json, bool &written)
{
    co_await offline.write(QString::fromUtf16(OfflineWeatherModel::kStore), QString::fromUtf16(OfflineWeatherModel::kLibraryKey),
                           std::move(json), QStringLiteral("json"), QStringLiteral("identity"));
    written = true;
}

QCoro::Task<> loadModel(OfflineWeatherModel &weather, bool &loaded)
{
    co_await weather.load();
    loaded = true;
}

/** The items named `name` under `item`. */
int countUnder(const QQuickItem *item, const QString &name)
{
    int count = item->objectName() == name ? 1 : 0;
    for (const QQuickItem *child : item->childItems())
        count += countUnder(child, name);
    return count;
}

struct Opened
{
    std::unique_ptr<WeatherDownloadViewModel> model;
    std::unique_ptr<QObject> view;
};

[[gnu::noinline]] Opened firstFrame(QQmlComponent &component, QQuickWindow &window, OfflineWeatherModel &weather,
                                    NetworkMonitor &network)
{
    Opened opened;
    opened.model = std::make_unique<WeatherDownloadViewModel>(WeatherDownloadViewModel::Services{weather, network, Clock::shared()});
    opened.view.reset(component.createWithInitialProperties(
        {{QStringLiteral("model"), QVariant::fromValue(opened.model.get())},
         {QStringLiteral("parent"), QVariant::fromValue(window.contentItem())},
         {QStringLiteral("width"), 760}}));
    (void)window.grabWindow();
    return opened;
}

void BM_OfflineWeatherScreenFirstFrame(benchmark::State &state)
{
    QTemporaryDir folder;
    OfflineStore offline(folder.path());
    NetworkMonitor network;
    MapEngine services(QStringLiteral("bench-services"));
    services.setReady(true);
    services.setPageCall([](QString, JSONValue) -> QCoro::Task<JSONValue> { co_return JSONValue(); });
    bool written = false;
    Async::spawn(writeLibrary(offline, benchLibrary().json(), written));
    if (!BenchMain::waitFor([&] { return written; })) {
        state.SkipWithError("the library was not written");
        return;
    }
    OfflineWeatherModel weather({services, offline, network, Clock::shared(), nullptr});
    bool loaded = false;
    Async::spawn(loadModel(weather, loaded));
    if (!BenchMain::waitFor([&] { return loaded && weather.isSettled(); }) || weather.library().bundles.size() != 200) {
        state.SkipWithError("the library was not read");
        return;
    }
    OfflineSettings settings;
    for (int i = 0; i < 50; ++i)
        settings.zones.push_back(zone(i));
    weather.replaceSettings(settings);
    (void)BenchMain::waitFor([&] { return weather.isSettled(); });

    QQmlEngine qml;
    qml.addImportPath(QStringLiteral("qrc:/"));
    QQmlComponent component(&qml, QUrl(QStringLiteral("qrc:/PelorinLink/Offline/qml/WeatherDownloadView.qml")));
    if (!component.isReady()) {
        state.SkipWithError(qPrintable(component.errorString()));
        return;
    }
    QQuickWindow window;
    window.resize(800, 900);
    window.show();
    int zoneRows = 0;
    int bundleRows = 0;
    for (auto _ : state) {
        Opened opened = firstFrame(component, window, weather, network);
        state.PauseTiming();
        if (const auto *item = qobject_cast<QQuickItem *>(opened.view.get())) {
            zoneRows = countUnder(item, QStringLiteral("weatherZoneRow"));
            bundleRows = countUnder(item, QStringLiteral("weatherBundleRow"));
        }
        opened.view.reset();
        opened.model.reset();
        (void)window.grabWindow();
        // the loading the screen asked for ends meanwhile, untimed
        (void)BenchMain::waitFor([&] { return weather.isSettled(); });
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["zone_rows"] = zoneRows;
    state.counters["bundle_rows"] = bundleRows;
}
// The screen's model and view made over 50 zones and 200 bundles, laid out and drawn once (its
// teardown is not timed).
BENCHMARK(BM_OfflineWeatherScreenFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char **argv)
{
    BenchMain::useOffscreen();
    const auto settings = BenchMain::useFrenchAndOwnSettings();
    return BenchMain::run<QApplication>(argc, argv);
}
