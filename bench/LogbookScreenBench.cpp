// The logbook screen over "Tout": 4,000 sailed days, their totals, record and the month
// sections of the first six with the whole months' totals (the goal: under 3 ms); and the
// screen made offscreen over those days, its first six cards laid out and drawn in one frame
// (a frame at 60 frames a second is 16.7 ms).
#include "BenchMain.h"
#include "Core/APIClient.h"
#include "Core/AppConfig.h"
#include "Core/JSONEncode.h"
#include "Core/NetworkMonitor.h"
#include "Logbook/LogbookOutbox.h"
#include "Logbook/LogbookScreenModel.h"
#include "Logbook/LogbookScreenTexts.h"
#include "Logbook/LogbookStore.h"
#include "Shared/CacheFile.h"
#include "Shared/PreferencesStore.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>
#include <QtQml/QQmlComponent>
#include <QtQml/QQmlEngine>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickWindow>
#include <QtWidgets/QApplication>

#include <array>
#include <cstdlib>
#include <memory>
#include <unordered_set>

#include <benchmark/benchmark.h>

namespace {

// Every object the screen is made of: its QObject children and its visual children (the cards a
// repeater makes hang from the item they show in), each once.
int objectCount(QObject *root)
{
    std::unordered_set<QObject *> seen;
    std::vector<QObject *> pending{root};
    while (!pending.empty()) {
        QObject *object = pending.back();
        pending.pop_back();
        if (!seen.insert(object).second)
            continue;
        for (QObject *child : object->children())
            pending.push_back(child);
        if (auto *item = qobject_cast<QQuickItem *>(object))
            for (QQuickItem *child : item->childItems())
                pending.push_back(child);
    }
    return int(seen.size());
}

std::vector<LogbookOuting> screenBenchOutings()
{
    std::vector<LogbookOuting> outings;
    const qint64 start = 1'400'000'000'000;
    for (int i = 0; i < 4'000; ++i) {
        LogbookOuting outing;
        outing.startTs = start + qint64(i) * 86'400'000;
        outing.endTs = outing.startTs + 6 * 3'600'000;
        outing.day = QStringLiteral("day-%1").arg(i);
        outing.distanceNm = 10 + i % 17;
        outing.maxSog = 5 + (i % 31) * 0.1;
        outing.pointCount = 200;
        std::vector<LogbookTracePoint> trace;
        for (int p = 0; p < 200; ++p)
            trace.push_back({47.5 - p * 0.002, -3.1 - p * 0.003});
        outing.trace = std::move(trace);
        outings.push_back(outing);
    }
    return outings;
}

void BM_LogbookScreenTexts(benchmark::State &state)
{
    const std::vector<LogbookOuting> outings = screenBenchOutings();
    for (auto _ : state) {
        const std::optional<LogbookSummary> summary = LogbookSummary::of(outings);
        benchmark::DoNotOptimize(LogbookScreenTexts::tiles(*summary, LogbookMode::days));
        benchmark::DoNotOptimize(LogbookScreenTexts::recordId(summary));
        benchmark::DoNotOptimize(LogbookScreenTexts::sections(outings, LogbookScreenTexts::kPageStep));
    }
}
BENCHMARK(BM_LogbookScreenTexts)->Unit(benchmark::kMillisecond);

// The timed part: the screen made, its first cards laid out, and one frame read back. A function
// of its own, so that a profiler can count what it alone costs
// (valgrind --tool=callgrind --collect-atstart=no --toggle-collect='*firstFrame*').
[[gnu::noinline]] std::unique_ptr<QObject> firstFrame(QQmlComponent &component, QQuickWindow &window,
                                                      LogbookScreenModel &screen)
{
    // Placed and sized before it completes, as the module's loader does: sized only afterwards,
    // every layout and wrapped text of the screen would be laid out a second time.
    std::unique_ptr<QObject> view(component.createWithInitialProperties(
        {{QStringLiteral("screen"), QVariant::fromValue(&screen)},
         {QStringLiteral("parent"), QVariant::fromValue(window.contentItem())},
         {QStringLiteral("width"), 1280},
         {QStringLiteral("height"), 900}}));
    (void)window.grabWindow();
    return view;
}

// What the program has made before the logbook is first opened: the window and its top bar, whose
// modules are imported and whose controls of the design system are made and drawn. A fresh
// engine loads this document and makes it once, untimed, before the screen is timed.
constexpr char kShellDocument[] = R"(
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Templates as T
import QtQuick.Window
import PelorinLink.Design
import PelorinLink.Analytics
import PelorinLink.Anchor
import PelorinLink.App
import PelorinLink.Auth
import PelorinLink.Chat
import PelorinLink.Dashboard
import PelorinLink.Engine
import PelorinLink.Instruments
import PelorinLink.Logbook
import PelorinLink.Maintenance
import PelorinLink.NMEA.UI
import PelorinLink.Navigation
import PelorinLink.Offline
import PelorinLink.Performance
import PelorinLink.Regatta.UI
import PelorinLink.Routing.UI
import PelorinLink.Settings

Rectangle {
    anchors.fill: parent
    color: Theme.palette.canvas
    RowLayout {
        width: parent.width
        spacing: 8
        PLSymbol { name: "sailboat.fill"; size: 15; color: Theme.palette.brand }
        Text { text: "PelorinLink"; textFormat: Text.PlainText; font: Theme.display(15, Font.DemiBold); color: Theme.palette.ink }
        Repeater {
            model: ["Navigation", "Routage", "Régate", "Livre de bord", "Performance"]
            delegate: T.Button {
                id: moduleButton
                required property string modelData
                implicitWidth: moduleText.implicitWidth + 16
                implicitHeight: 30
                background: Rectangle { radius: 6; color: Theme.palette.panelAlt; PLFocusRing { target: moduleButton } }
                contentItem: Text { id: moduleText; text: moduleButton.modelData; textFormat: Text.PlainText; font: Theme.ui(13, Font.Medium); color: Theme.palette.ink }
            }
        }
        Item { Layout.fillWidth: true }
        PLIconButton { symbol: "gearshape"; label: "Réglages"; help: "Réglages"; frameWidth: 26; frameHeight: 24 }
        Button { text: "Compte"; flat: true }
        PLSecondaryButtonStyle { text: "Réessayer" }
        Loader { active: false; sourceComponent: Menu { MenuItem { text: "Se déconnecter" } } }
    }
    PLEmptyState { anchors.centerIn: parent; width: 420; systemImage: "map"; title: "Navigation"; message: "Carte" }
    %1
}
)";

void BM_LogbookScreenFirstFrame(benchmark::State &state)
{
    QTemporaryDir folder;
    // no server, on loopback: the reload at the attach is refused at once, the days shown are the cache's
    QSettings().setValue(QString::fromUtf16(AppConfig::kServerURLKey), QStringLiteral("http://127.0.0.1:9"));
    APIClient client;
    NetworkMonitor network;
    PreferencesStore preferences{client, Clock::shared(), folder.path() + QStringLiteral("/preferences")};
    LogbookStore store{LogbookStore::Services{client, Clock::shared(), preferences, folder.path() + QStringLiteral("/logbook")}};
    LogbookOutbox outbox{LogbookOutbox::Services{client, Clock::shared(), network, folder.path() + QStringLiteral("/outbox")}};
    // the days saved by an earlier run, shown from the disk cache as the vessel is attached
    const QString vessel = QStringLiteral("bench-vessel");
    QDir().mkpath(folder.path() + QStringLiteral("/logbook"));
    CacheFile::write(store.listFile(vessel, LogbookStore::kDefaultRangeDays),
                     JSONEncode::object({{"days", screenBenchOutings()},
                                         {"navigations", std::vector<LogbookOuting>()},
                                         {"savedAt", 0.0}})
                         .data());
    LogbookScreenModel screen{LogbookScreenModel::Services{store, network, outbox, Clock::shared(), {}}};
    screen.setVesselIdText(vessel);
    // the store reads its cache on a worker: the screen is timed once the days are in and the
    // refused reload is over
    QElapsedTimer reading;
    reading.start();
    while ((store.days().size() != 4'000 || screen.isLoading()) && reading.elapsed() < 30'000)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    if (store.days().size() != 4'000) {
        state.SkipWithError("the cached days were not read");
        return;
    }
    // a fresh engine for each screen (state.range(0) == 1): the types it makes are loaded anew
    const bool freshEngine = state.range(0) == 1;
    // no thumbnail drawn before (state.range(0) == 2), as at the first visit of the screen
    const bool firstVisit = state.range(0) == 2;
    // a fresh engine for each screen that has made the shell first, untimed (state.range(0) == 3
    // and 4); with 4 the shell's document also names the screen, as the module screen does
    const bool afterShell = state.range(0) == 3 || state.range(0) == 4;
    const QString namesScreen = state.range(0) == 4 ? QStringLiteral("Component { LogbookScreen {} }") : QString();
    const QUrl url(QStringLiteral("qrc:/PelorinLink/Logbook/qml/LogbookScreen.qml"));
    auto qml = std::make_unique<QQmlEngine>();
    qml->addImportPath(QStringLiteral("qrc:/"));
    auto component = std::make_unique<QQmlComponent>(qml.get(), url);
    if (!component->isReady()) {
        state.SkipWithError(qPrintable(component->errorString()));
        return;
    }
    QQuickWindow window;
    window.resize(1280, 900);
    window.show();
    std::unique_ptr<QObject> shell;
    int objects = 0;
    for (auto _ : state) {
        if (afterShell) {
            state.PauseTiming();
            component.reset();
            qml = std::make_unique<QQmlEngine>();
            qml->addImportPath(QStringLiteral("qrc:/"));
            QQmlComponent shellComponent(qml.get());
            shellComponent.setData(QString::fromUtf8(kShellDocument).arg(namesScreen).toUtf8(),
                                   QUrl(QStringLiteral("qrc:/bench/Shell.qml")));
            shell.reset(shellComponent.createWithInitialProperties(
                {{QStringLiteral("parent"), QVariant::fromValue(window.contentItem())}}));
            if (!shell) {
                state.SkipWithError(qPrintable(shellComponent.errorString()));
                break;
            }
            (void)window.grabWindow();
            // hidden while the screen shows, so that its frames are the screen's alone
            qobject_cast<QQuickItem *>(shell.get())->setVisible(false);
            (void)window.grabWindow();
            state.ResumeTiming();
            component = std::make_unique<QQmlComponent>(qml.get(), url);
        } else if (freshEngine) {
            component.reset();
            qml = std::make_unique<QQmlEngine>();
            qml->addImportPath(QStringLiteral("qrc:/"));
            component = std::make_unique<QQmlComponent>(qml.get(), url);
        }
        if (firstVisit) {
            state.PauseTiming();
            store.tracePictures().clear();
            state.ResumeTiming();
        }
        std::unique_ptr<QObject> view = firstFrame(*component, window, screen);
        // Taking the screen (and a fresh engine) down again is no part of its first frame.
        state.PauseTiming();
        const auto *item = qobject_cast<QQuickItem *>(view.get());
        if (!item || item->parentItem() != window.contentItem() || item->width() != 1280) {
            state.ResumeTiming();
            state.SkipWithError("the screen was not placed in the window at its size");
            break;
        }
        objects = objectCount(view.get());
        view.reset();
        if (freshEngine || afterShell) {
            shell.reset();
            component.reset();
            qml.reset();
        }
        // The scene graph lets go of the screen's nodes at the frame after it is gone: that frame
        // is the teardown's, not the next screen's.
        (void)window.grabWindow();
        state.ResumeTiming();
    }
    state.counters["objects"] = objects;
    // the machine's load over the last minute: CPU time here varies with it
    double load = 0;
    if (getloadavg(&load, 1) == 1)
        state.counters["load"] = load;
}
// The screen made, its first cards laid out, and one frame read back into an image: with the
// engine that made the screen before (0), and with a fresh engine that loads its types (1), both
// finding the thumbnails drawn at the visit before; and with the engine of before but no
// thumbnail drawn yet, as at the first visit (2).
// Row 1 also times what the program has done long before the logbook is first opened: making
// its engine, and loading the types of the design system and of Qt Quick that its window and top
// bar use. Rows 3 and 4 leave that out, untimed: a fresh engine makes the shell's stand-in
// (kShellDocument) and draws it, then the screen is timed. Row 3 times the screen's own
// document compiled with the types that only it uses, then made and drawn. Row 4 is what the
// program does: its module screen names the logbook screen, so the screen's types are compiled
// with the window at start, and its first visit only makes and draws them in an engine that
// has not made them before.
// The screen's teardown afterwards, with the frame that lets go of its nodes, is not timed;
// "objects" counts what the screen is made of, "load" is the machine's load average over the
// minute of the run.
BENCHMARK(BM_LogbookScreenFirstFrame)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Arg(4)->Unit(benchmark::kMillisecond);

// The part of attaching a vessel that runs on the GUI thread, its cache of about 4,000 sailed days on
// disk: up to the first suspension (the cache is read and decoded on a worker meanwhile). The
// rest, the read and the lists shown, is waited for untimed. Two vessels take turns, since
// attaching the one attached does nothing.
void BM_LogbookAttachOnGUIThread(benchmark::State &state)
{
    QTemporaryDir folder;
    // no server, on loopback: the lists stay as the cache has them
    QSettings().setValue(QString::fromUtf16(AppConfig::kServerURLKey), QStringLiteral("http://127.0.0.1:9"));
    APIClient client;
    PreferencesStore preferences{client, Clock::shared(), folder.path() + QStringLiteral("/preferences")};
    LogbookStore store{LogbookStore::Services{client, Clock::shared(), preferences, folder.path() + QStringLiteral("/logbook")}};
    QDir().mkpath(folder.path() + QStringLiteral("/logbook"));
    // the second vessel's cache a day shorter: the lists change at each attach
    const std::array<QString, 2> vessels{QStringLiteral("bench-a"), QStringLiteral("bench-b")};
    std::vector<LogbookOuting> days = screenBenchOutings();
    for (const QString &vessel : vessels) {
        CacheFile::write(store.listFile(vessel, LogbookStore::kDefaultRangeDays),
                         JSONEncode::object({{"days", days}, {"navigations", std::vector<LogbookOuting>()}, {"savedAt", 0.0}})
                             .data());
        days.pop_back();
    }
    int turn = 0;
    int shown = 0;
    QObject::connect(&store, &LogbookStore::listsChanged, [&] { shown += store.days().size() >= 3'999 ? 1 : 0; });
    for (auto _ : state) {
        const QString &vessel = vessels[size_t(turn++ % 2)];
        const int before = shown;
        QCoro::Task<> attaching = store.attach(vessel);
        state.PauseTiming();
        QElapsedTimer waiting;
        waiting.start();
        while (shown == before && waiting.elapsed() < 30'000)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
        if (shown == before) {
            state.SkipWithError("the cached days were not read");
            break;
        }
        state.ResumeTiming();
    }
}
// A fixed count: each turn waits untimed for its read, which the timed part is a small share of.
BENCHMARK(BM_LogbookAttachOnGUIThread)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_LogbookEmptyWindowFrame(benchmark::State &state)
{
    QQuickWindow window;
    window.resize(1280, 900);
    window.show();
    for (auto _ : state)
        (void)window.grabWindow();
}
// The frame alone, read back from a window of the same size with nothing in it: what the
// screen's own cost above is measured against.
BENCHMARK(BM_LogbookEmptyWindowFrame)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    BenchMain::useOffscreen();
    const auto settings = BenchMain::useFrenchAndOwnSettings();
    return BenchMain::run<QApplication>(argc, argv);
}
