// Shows the routing planner form with its best start card over a routing store that routes
// through the program's own routing services and weather router, the weather a scripted page
// of the demo's (steady winds), from Groix to Le Palais, to try a sweep by hand:
//   pelorinlink-routing-best-start [light|dark|nightRed] [--shots FOLDER]
// With --shots, Ctrl+S saves the window as FOLDER/best-start-<theme>-<n>.png. Each calculation
// and sweep that ends is printed.
#include "../Store/RoutingDemoWeather.h"

#include "Core/Clock.h"
#include "Design/ThemeStore.h"
#include "Routing/Wire/RtISO8601.h"
#include "Routing/Service/RoutingService.h"
#include "Routing/Store/RoutingModel.h"
#include "Routing/UI/tools/RtToolShots.h"

#include <QtCore/QDir>
#include <QtCore/QTimeZone>
#include <QtCore/QUuid>
#include <QtGui/QImage>
#include <QtGui/QKeyEvent>
#include <QtQml/QQmlComponent>
#include <QtQml/QQmlEngine>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickWindow>
#include <QtWidgets/QApplication>

#include <cstdio>
#include <map>
#include <memory>

namespace {

// Opens a desktop window for trying the planner by hand. main() fills a RoutingModel::Services
// table in which routing goes to RoutingService and preferences to a local map, while files,
// library, account and telemetry get stub answers. The RoutingModel built on it receives a trip, a
// boat and a departure, then goes to this QML scene as its required store property. After that the
// event loop drives everything, and loadingChanged prints how each calculation ended. The scene
// holds a plain pointer to the model, so it has to be destroyed first.
const char kBestStartToolScene[] = R"(
import QtQuick
import QtQuick.Controls
import PelorinLink.Design
import PelorinLink.Routing.UI

Rectangle {
    id: scene
    required property QtObject store
    color: Theme.palette.canvas

    Flickable {
        anchors.fill: parent
        contentHeight: planner.implicitHeight + 32
        ScrollBar.vertical: ScrollBar {}

        RoutingPlannerView {
            id: planner
            objectName: "planner"
            x: 16
            y: 16
            width: 440
            model: scene.store
        }
    }
}
)";

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    // Only the first argument can name the theme: a command line that opens with --shots runs in
    // light, even if a theme follows the folder.
    const QString theme = arguments.size() > 1 && !arguments.at(1).startsWith(u'-') ? arguments.at(1) : QStringLiteral("light");
    const qsizetype shotsAt = arguments.indexOf(QStringLiteral("--shots"));
    ThemeStore::shared().setPreference(ThemeStore::preferenceFromRaw(theme).value_or(ThemeStore::Preference::Light));

    RoutingDemoWeather weather(Clock::shared());
    std::map<QString, JSONValue> preferences;
    // The members are filled by position, so this list must follow the order in which Services
    // declares them. A {} entry stays an empty callback unless an assignment below gives it a
    // body.
    RoutingModel::Services services{
        Clock::shared(),
        [](RoutingRequest request, CancelToken cancel) { return RoutingService::route(std::move(request), std::move(cancel)); },
        {}, {},
        [&](const QString &key) -> std::optional<JSONValue> {
            const auto found = preferences.find(key);
            return found == preferences.end() ? std::nullopt : std::optional(found->second);
        },
        [&](const QString &key, const JSONValue &value) { preferences[key] = value; },
        {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {},
    };
    // What a calculation reads and writes of the program besides the routing: nothing here.
    services.library = [] { return WaypointLibrary{}; };
    services.watchLibrary = [](QObject *, std::function<void()>) {};
    services.boat = [] { return BoatState{}; };
    services.serverPoint = [] { return std::optional<TelemetryPoint>(); };
    services.uuid = [] { return QUuid::createUuid().toString(QUuid::WithoutBraces); };
    services.isAuthenticated = [] { return false; };
    services.userId = [] { return std::optional<QString>(); };
    services.selectedVesselId = [] { return std::optional<QString>(); };
    services.uiState = [](const QString &) { return std::optional<QString>(); };
    services.deviceValue = [](const QString &) { return std::optional<QByteArray>(); };
    services.readRoutingFile = [](const QString &) { return std::optional<QByteArray>(); };
    // The co_return makes this lambda a coroutine, as its Task return type requires; it reports
    // success and writes nothing.
    services.writeSavedRoutesFiles = [](std::vector<std::pair<QString, std::vector<RtSavedRoute>>>) -> QCoro::Task<AtomicFile::WriteError> {
        co_return AtomicFile::WriteError::None;
    };
    services.setAsideRoutingFile = [](const QString &) {};
    services.updateLibrary = [](const std::function<void(WaypointLibrary &)> &) {};
    services.writeRoutingFile = [](QString, std::function<std::optional<QByteArray>()>) -> QCoro::Task<AtomicFile::WriteError> {
        co_return AtomicFile::WriteError::None;
    };
    RoutingModel store(services);
    store.loadPresets();
    store.setOrigin({47.60, -3.50, QStringLiteral("Groix")}, false);
    store.setDestination({47.30, -3.05, QStringLiteral("Le Palais")}, false);
    // Edits a copy of the model's settings and hands it back whole, so the fields not named here
    // keep their values.
    RoutingUserPresets presets = store.settings();
    presets.boat = RoutingDemoWeather::boat();
    presets.propulsionMode = RoutingPropulsionMode::sail;
    presets.isochroneIntervalMinutes = 15;
    store.setSettings(presets);
    // The next full hour in UTC: the whole-number division drops the minutes, then one hour is
    // added. 10:20 gives 10:00 and then 11:00; exactly 10:00 also gives 11:00.
    store.departure.set(QDateTime::fromMSecsSinceEpoch(Clock::shared().epochMs() / 3'600'000 * 3'600'000 + 3'600'000, QTimeZone::utc()));
    // The signal comes when loading starts as well as when it ends, hence the early return while a
    // calculation runs.
    QObject::connect(&store, &RoutingModel::loadingChanged, [&] {
        if (store.isLoading())
            return;
        const auto result = store.result.peek();
        std::printf("calculation ended: departure %s, %s\n", qPrintable(RtISO8601::string(store.departure.get())),
                    result && !result->routes.empty() ? qPrintable(QStringLiteral("%1 h").arg(result->routes.front().durationH))
                                                      : "no route");
        // Piped output is held in a buffer, so without the flush the line could stay unseen while
        // the window is open.
        std::fflush(stdout);
    });

    QQmlEngine qml;
    qml.addImportPath(QStringLiteral("qrc:/"));
    QQmlComponent component(&qml);
    component.setData(kBestStartToolScene, QUrl(QStringLiteral("qrc:/RoutingBestStartTool.qml")));
    QQuickWindow window;
    window.resize(472, 980);
    // A required property must have its value at creation, so the store is passed here and not set
    // afterwards. On a QML error the result is null, which the cast below turns into the error
    // exit.
    std::unique_ptr<QObject> root(
        component.createWithInitialProperties({{QStringLiteral("store"), QVariant::fromValue<QObject *>(&store)}}));
    auto *item = qobject_cast<QQuickItem *>(root.get());
    if (!item) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return 1;
    }
    // This sets the visual parent only; root still owns the item.
    item->setParentItem(window.contentItem());
    // An item placed in a window from C++ does not follow the window's size by itself.
    QObject::connect(&window, &QQuickWindow::widthChanged, item, [&] { item->setSize(window.size()); });
    QObject::connect(&window, &QQuickWindow::heightChanged, item, [&] { item->setSize(window.size()); });
    item->setSize(window.size());
    std::unique_ptr<RtToolShots> shots;
    // indexOf gives -1 when the option is absent, and index 0 is the program's name. The folder
    // must follow the option, otherwise no filter is installed.
    if (shotsAt > 0 && shotsAt + 1 < arguments.size()) {
        QDir().mkpath(arguments.at(shotsAt + 1));
        shots = std::make_unique<RtToolShots>(window, arguments.at(shotsAt + 1), QStringLiteral("best-start"), theme);
        window.installEventFilter(shots.get());
    }
    window.setTitle(QStringLiteral("Routage — meilleur départ"));
    window.show();
    const int code = app.exec();
    // Deletes the scene while the window, the QML engine and the store it refers to still exist.
    root.reset();
    return code;
}
