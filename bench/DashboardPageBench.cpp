// The instrument picker, opened and left open, is measured the same way (BM_Picker*).
//
// One dashboard page of 32 instruments at 1920 × 1080, offscreen, as the boat's data comes in
// each second after three hours at sea: 16 value tiles with their sparklines, 8 charts of
// several windows, 4 wind dials and 4 compass dials. Each iteration is one second of the page:
// the engine's new displays reach the instruments, which read their series and readings again,
// and the window renders its frame. The time is the CPU time of the whole process (every
// thread), per second of data; the KPI engine's own renewal of its displays happens before the
// timing (bench_kpis measures it).
#include "Core/APIClient.h"
#include "Core/Clock.h"
#include "Core/NetworkMonitor.h"
#include "Dashboard/DashboardRules.h"
#include "Dashboard/DashboardScreenModel.h"
#include "Dashboard/DashboardStore.h"
#include "Design/ThemeStore.h"
#include "Kpis/KpiEngine.h"
#include "Kpis/KpiHistory.h"
#include "Kpis/PolarProvider.h"
#include "Kpis/UiStateSync.h"
#include "NMEA/Store/BoatDataStore.h"
#include "Shared/NavDataStore.h"
#include "Shared/PreferencesStore.h"
#include "Shared/TelemetryStore.h"

#include <QtCore/QEventLoop>
#include <QtCore/QTimer>
#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>
#include <QtQml/QQmlComponent>
#include <QtQml/QQmlEngine>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickWindow>
#include <QtWidgets/QApplication>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <ctime>
#include <memory>

namespace {

constexpr QSize kPageBenchSize(1920, 1080);

/** The page: 8 columns by 4 rows of tiles, each an instrument view on its tile background. */
const char kPageBenchScene[] = R"(
import QtQuick
import PelorinLink.Design
import PelorinLink.Kpis
import PelorinLink.Dashboard
Rectangle {
    id: page
    required property KpiEngine engine
    required property var instruments
    color: Theme.palette.canvas
    Grid {
        columns: 8
        spacing: 8
        padding: 8
        Repeater {
            model: page.instruments
            Rectangle {
                required property var modelData
                readonly property bool dial: modelData.type === "wind" || modelData.type === "compass"
                width: 231; height: 258
                radius: 24
                color: Theme.palette.panelAlt
                border.color: Theme.palette.line
                InstrumentView {
                    anchors.fill: parent
                    anchors.margins: parent.dial ? 6 : 0
                    item: parent.modelData
                    engine: page.engine
                    change: function (next) {}
                }
            }
        }
    }
}
)";

QVariantMap pageBenchInstrument(int index, const QString &type, const QVariantMap &fields = {})
{
    QVariantMap item = fields;
    item.insert(QStringLiteral("id"), QStringLiteral("i-%1").arg(index));
    item.insert(QStringLiteral("type"), type);
    return item;
}

QVariantList pageBenchInstruments()
{
    QVariantList items;
    const char *values[] = {"sog", "stw", "cog", "heading", "tws", "twd", "aws", "awa",
                            "twa", "depth", "avg_sog", "max_sog", "vmg_wind", "sats", "hdop", "best_10s"};
    for (const char *kpi : values)
        items.append(pageBenchInstrument(int(items.size()), QStringLiteral("value"),
                                         {{QStringLiteral("kpi"), QString::fromLatin1(kpi)}, {QStringLiteral("spark"), true}}));
    const std::pair<const char *, int> charts[] = {{"sog", 15}, {"tws", 60}, {"twd", 180}, {"awa", 5},
                                                   {"twa", 30}, {"cog", 15}, {"heading", 60}, {"stw", 180}};
    for (const auto &[kpi, window] : charts)
        items.append(pageBenchInstrument(int(items.size()), QStringLiteral("chart"),
                                         {{QStringLiteral("kpi"), QString::fromLatin1(kpi)},
                                          {QStringLiteral("windowMinutes"), window},
                                          {QStringLiteral("smoothingSeconds"), window >= 60 ? 30 : 0}}));
    for (int i = 0; i < 4; ++i)
        items.append(pageBenchInstrument(int(items.size()), QStringLiteral("wind"),
                                         {{QStringLiteral("windAngle"), i % 2 ? QStringLiteral("apparent") : QStringLiteral("true")}}));
    for (int i = 0; i < 4; ++i)
        items.append(pageBenchInstrument(int(items.size()), QStringLiteral("compass"),
                                         {{QStringLiteral("course"), i % 2 ? QStringLiteral("heading") : QStringLiteral("cog")}}));
    return items;
}

/** A reading as the feed's sentences carry it, to a tenth. */
double pageBenchTenths(double value)
{
    return std::round(value * 10) / 10;
}

/** A local feed sailing north-east at 6 kn in a veering breeze, moved on by one second. */
void pageBenchSail(BoatDataStore &local, Clock &clock, int second)
{
    const NMEAInstant now = NMEAInstant::now(clock);
    local.markMessage(true, now);
    local.setLatitude(47.75 + second * 1.2e-5);
    local.setLongitude(-3.9 + second * 1.8e-5);
    local.adoptSource(BoatField::Position, {now, 3, QStringLiteral("GP"), QStringLiteral("RMC")});
    local.setSog(pageBenchTenths(6 + 0.3 * std::sin(second * 0.01)));
    local.setCog(pageBenchTenths(40 + 5 * std::sin(second * 0.003)));
    local.setSatelliteCount(11);
    local.setHdop(0.8);
    local.setHeadingMagnetic(pageBenchTenths(41 + 4 * std::sin(second * 0.002)));
    local.setMagneticVariation(-0.8);
    local.refreshHeading();
    local.setStw(5.9);
    local.setApparentWindAngle(pageBenchTenths(-45 + 10 * std::sin(second * 0.004)));
    local.setApparentWindSpeed(pageBenchTenths(17 + 2 * std::sin(second * 0.02)));
    local.setDepth(22);
}

double processCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

/** A clock on virtual time from its start, before any store schedules on it. */
struct PageBenchClock : Clock
{
    PageBenchClock() { useVirtualTime(); }
};

/** The stores behind a KPI engine on virtual time, with three hours of the local feed. */
struct PageBenchStores
{
    PageBenchStores()
    {
        while (telemetry.recent().size() < TelemetryStore::kRecentLimit)
            nextSecond();
    }
    /** One more second of the feed; at anchor, the same readings as the second before. */
    void nextSecond(bool atAnchor = false)
    {
        clock.advance(std::chrono::seconds(1));
        ++second;
        pageBenchSail(local, clock, atAnchor ? anchoredAt : second);
        telemetry.refresh();
    }

    QTemporaryDir folder;
    PageBenchClock clock;
    APIClient client{clock};
    BoatDataStore local;
    NetworkMonitor network;
    TelemetryStore telemetry{{nullptr, &local, nullptr, &clock, &network}};
    KpiHistory history{client, telemetry, clock};
    PolarProvider polar{client, clock};
    PreferencesStore preferences{client, clock, folder.filePath(QStringLiteral("prefs"))};
    NavDataStore nav{{client, clock, [] { return std::optional<QString>(); }, folder.filePath(QStringLiteral("nav"))}};
    UiStateSync uiState{{client, clock, folder.filePath(QStringLiteral("ui"))}};
    KpiEngine engine{{&telemetry, &local, &nav, &preferences, &history, &polar, &uiState, &clock,
                      [] { return std::optional<QString>(); }}};
    int second = 0;
    int anchoredAt = TelemetryStore::kRecentLimit;
};

/**
 * Runs the event loop until the window has rendered one more frame, sleeping in between: the
 * frame comes on the window's own timer, and waiting for it must cost no CPU.
 */
void pageBenchRenderFrame(QQuickWindow &window)
{
    QEventLoop loop;
    QObject::connect(&window, &QQuickWindow::frameSwapped, &loop, &QEventLoop::quit);
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    window.update();
    loop.exec();
}

void BM_DashboardPageSecond(benchmark::State &state)
{
    ThemeStore::shared().setPreference(ThemeStore::Preference(state.range(0)));
    const bool atAnchor = state.range(1) != 0;
    PageBenchStores stores;
    QQmlEngine qml;
    qml.addImportPath(QStringLiteral("qrc:/"));
    QQmlComponent component(&qml);
    component.setData(kPageBenchScene, QUrl(QStringLiteral("qrc:/DashboardPageBench.qml")));
    std::unique_ptr<QObject> created(component.createWithInitialProperties(
        {{QStringLiteral("engine"), QVariant::fromValue(&stores.engine)},
         {QStringLiteral("instruments"), pageBenchInstruments()}}));
    auto *root = qobject_cast<QQuickItem *>(created.get());
    if (!root) {
        state.SkipWithError(qPrintable(component.errorString()));
        return;
    }
    QQuickWindow window;
    window.resize(kPageBenchSize);
    root->setParentItem(window.contentItem());
    root->setSize(QSizeF(kPageBenchSize));
    int frames = 0;
    QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [&frames] { ++frames; });
    window.show();
    pageBenchRenderFrame(window);
    pageBenchRenderFrame(window);

    double reading = 0;
    for (auto _ : state) {
        stores.nextSecond(atAnchor);
        // The engine's renewal, which every screen pays for, happens here and is not counted.
        benchmark::DoNotOptimize(stores.engine.display(QStringLiteral("sog")));
        const double start = processCpuSeconds();
        QCoreApplication::processEvents();
        const double read = processCpuSeconds();
        pageBenchRenderFrame(window);
        const double end = processCpuSeconds();
        reading += read - start;
        state.SetIterationTime(end - start);
    }
    // The instruments' own reading of their series and readings, before the frame.
    state.counters["readMs"] = benchmark::Counter(reading * 1000 / double(state.iterations()));
    state.counters["frames"] = double(frames);
    created.reset();
    ThemeStore::shared().setPreference(ThemeStore::Preference::Light);
}
// Under way, every reading moves; at anchor the feed repeats itself and only the series slide.
BENCHMARK(BM_DashboardPageSecond)
    ->ArgNames({"theme", "atAnchor"})
    ->Args({int(ThemeStore::Preference::Light), 0})
    ->Args({int(ThemeStore::Preference::NightRed), 0})
    ->Args({int(ThemeStore::Preference::Light), 1})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(120);

/** The instrument picker over an empty screen area, opened by the screen's flag. */
const char kPickerBenchScene[] = R"(
import QtQuick
import PelorinLink.Design
import PelorinLink.Kpis
import PelorinLink.Dashboard
Rectangle {
    id: scene
    required property DashboardScreenModel screenModel
    required property KpiEngine engine
    color: Theme.palette.canvas
    InstrumentPickerSheet {
        model: scene.screenModel
        engine: scene.engine
    }
}
)";

/** The stores, a screen on the wind page and the picker scene, not yet shown. */
struct PickerBench
{
    PickerBench()
    {
        qml.addImportPath(QStringLiteral("qrc:/"));
        store.save(DashboardRules::defaultLayout());
        component.setData(kPickerBenchScene, QUrl(QStringLiteral("qrc:/PickerBench.qml")));
        window.resize(kPageBenchSize);
    }
    /** Creates the scene in the window with the picker open; false when it does not load. */
    bool open()
    {
        created.reset(component.createWithInitialProperties(
            {{QStringLiteral("screenModel"), QVariant::fromValue(&screen)},
             {QStringLiteral("engine"), QVariant::fromValue(&stores.engine)}}));
        auto *root = qobject_cast<QQuickItem *>(created.get());
        if (!root)
            return false;
        root->setParentItem(window.contentItem());
        root->setSize(QSizeF(kPageBenchSize));
        screen.setShowsPicker(true);
        return true;
    }
    void close()
    {
        screen.setShowsPicker(false);
        created.reset();
    }

    PageBenchStores stores;
    DashboardStore store{stores.uiState};
    DashboardScreenModel screen{
        DashboardScreenModel::Services{&store, &stores.uiState, &stores.engine, &stores.clock, QStringLiteral("com.pelorinlink.bench.none")}};
    QQmlEngine qml;
    QQmlComponent component{&qml};
    QQuickWindow window;
    std::unique_ptr<QObject> created;
};

// From the screen's flag to the first frame of the picker with every value card, dials,
// charts and the visible previews built. Wall time, the frame included.
void BM_PickerOpen(benchmark::State &state)
{
    ThemeStore::shared().setPreference(ThemeStore::Preference(state.range(0)));
    PickerBench bench;
    bench.window.show();
    pageBenchRenderFrame(bench.window);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (!bench.open()) {
            state.SkipWithError(qPrintable(bench.component.errorString()));
            return;
        }
        pageBenchRenderFrame(bench.window);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        bench.close();
        pageBenchRenderFrame(bench.window);
    }
    ThemeStore::shared().setPreference(ThemeStore::Preference::Light);
}
BENCHMARK(BM_PickerOpen)
    ->ArgNames({"theme"})
    ->Arg(int(ThemeStore::Preference::Light))
    ->Arg(int(ThemeStore::Preference::NightRed))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

// One second of data while the picker is open: its live previews read again and the frame.
// CPU time of the whole process, as for the page.
void BM_PickerSecond(benchmark::State &state)
{
    ThemeStore::shared().setPreference(ThemeStore::Preference(state.range(0)));
    PickerBench bench;
    bench.window.show();
    if (!bench.open()) {
        state.SkipWithError(qPrintable(bench.component.errorString()));
        return;
    }
    pageBenchRenderFrame(bench.window);
    pageBenchRenderFrame(bench.window);
    for (auto _ : state) {
        bench.stores.nextSecond();
        benchmark::DoNotOptimize(bench.stores.engine.display(QStringLiteral("sog")));
        const double start = processCpuSeconds();
        QCoreApplication::processEvents();
        pageBenchRenderFrame(bench.window);
        state.SetIterationTime(processCpuSeconds() - start);
    }
    bench.close();
    ThemeStore::shared().setPreference(ThemeStore::Preference::Light);
}
BENCHMARK(BM_PickerSecond)
    ->ArgNames({"theme"})
    ->Arg(int(ThemeStore::Preference::Light))
    ->Arg(int(ThemeStore::Preference::NightRed))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(60);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // QApplication, as in the program: the application object selects the program's style.
    QApplication app(argc, argv);
    // The theme is a setting: keep the user's own settings out of reach.
    QTemporaryDir settings;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
