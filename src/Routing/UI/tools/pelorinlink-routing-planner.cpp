// Shows the routing planner form in a window of its own, the wide form beside the compact one,
// both over one routing store whose presets and waypoint library live in memory, the place
// search answered by the program's gazetteer, to look at the form and try it:
//   pelorinlink-routing-planner [light|dark|nightRed] [--shots FOLDER] [--sheet sails|polar|weatherModels]
// With --shots, Ctrl+S saves the window as FOLDER/planner-<theme>-<n>.png. The boats are the
// router's own, with their polars; --sheet opens the preference sheet on that page at start
// (the cards' buttons open it too).
#include "Core/Clock.h"
#include "Design/ThemeStore.h"
#include "Engine/MapEngine.h"
#include "Routing/Router/RouterPolar.h"
#include "Routing/Service/RoutingNativeServices.h"
#include "Routing/Store/RoutingModel.h"
#include "Routing/UI/tools/RtToolShots.h"

#include <QtCore/QDir>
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

const char kPlannerToolScene[] = R"(
import QtQuick
import PelorinLink.Design
import PelorinLink.Routing.UI

Rectangle {
    id: scene
    required property QtObject store
    required property string sheet
    color: Theme.palette.canvas

    Row {
        x: 16
        y: 16
        spacing: 24

        RoutingPlannerView {
            objectName: "widePlanner"
            preferencesSheet: scene.sheet
            width: 420
            model: scene.store
        }
        RoutingPlannerView {
            objectName: "compactPlanner"
            width: 420
            model: scene.store
            compact: true
        }
    }
}
)";

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    const QString theme = arguments.size() > 1 && !arguments.at(1).startsWith(u'-') ? arguments.at(1) : QStringLiteral("light");
    const qsizetype shotsAt = arguments.indexOf(QStringLiteral("--shots"));
    ThemeStore::shared().setPreference(ThemeStore::preferenceFromRaw(theme).value_or(ThemeStore::Preference::Light));

    std::map<QString, JSONValue> preferences;
    const auto preference = [&](const QString &key) -> std::optional<JSONValue> {
        const auto found = preferences.find(key);
        return found == preferences.end() ? std::nullopt : std::optional(found->second);
    };
    const auto setPreference = [&](const QString &key, const JSONValue &value) {
        preferences[key] = value;
        std::printf("%s: %s\n", qPrintable(key), value.data().constData());
        std::fflush(stdout);
    };
    // A library of two lists to pick from; route plans saved in it are printed.
    WaypointLibrary library;
    WaypointList south;
    south.id = QStringLiteral("bretagne-sud");
    south.name = QStringLiteral("Bretagne sud");
    library.lists.push_back(south);
    const struct
    {
        const char *name;
        double lat, lng;
        const char *list;
    } saved[] = {{"Mouillage de Port-Tudy", 47.6447, -3.4462, "bretagne-sud"},
                 {"Le Palais", 47.3480, -3.1530, "bretagne-sud"},
                 {"Bouée de la Teignouse", 47.4583, -3.0417, "bretagne-sud"},
                 {"Anse de Bertheaume", 48.3390, -4.6950, "default"},
                 {"Camaret-sur-Mer", 48.2810, -4.5950, "default"}};
    int count = 0;
    for (const auto &entry : saved) {
        SavedWaypoint waypoint;
        waypoint.id = QStringLiteral("wp-%1").arg(++count);
        waypoint.name = QString::fromUtf8(entry.name);
        waypoint.lat = entry.lat;
        waypoint.lng = entry.lng;
        waypoint.listId = QString::fromLatin1(entry.list);
        library.waypoints.push_back(waypoint);
    }
    QObject libraryNotifier;
    int libraryEdits = 0;
    const auto updateLibrary = [&](const std::function<void(WaypointLibrary &)> &edit) {
        edit(library);
        for (const WaypointRoutePlan &plan : library.routes.value_or(std::vector<WaypointRoutePlan>{}))
            std::printf("route plan: %s (%d points, %s)\n", qPrintable(plan.name), int(plan.waypoints.size()),
                        plan.origin ? "with its start" : "from the boat");
        std::fflush(stdout);
        libraryNotifier.setObjectName(QString::number(++libraryEdits));
    };
    RoutingNativeServices::install(MapEngine::services());

    // The presets, the library and the gazetteer are wired: the form reads and writes nothing else here.
    RoutingModel::Services services{
        Clock::shared(), {}, [&library] { return library; },
        [&libraryNotifier](QObject *receiver, std::function<void()> changed) {
            QObject::connect(&libraryNotifier, &QObject::objectNameChanged, receiver, std::move(changed));
        },
        preference, setPreference, {}, {}, {}, {}, [] { return QUuid::createUuid().toString(QUuid::WithoutBraces); },
        {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, updateLibrary,
    };
    RoutingModel store(services);
    store.loadPresets();
    store.boats.set(RouterPolars::routingBoats());
    const qsizetype sheetAt = arguments.indexOf(QStringLiteral("--sheet"));
    const QString sheet = sheetAt > 0 && sheetAt + 1 < arguments.size() ? arguments.at(sheetAt + 1) : QString();

    QQmlEngine qml;
    qml.addImportPath(QStringLiteral("qrc:/"));
    QQmlComponent component(&qml);
    component.setData(kPlannerToolScene, QUrl(QStringLiteral("qrc:/RoutingPlannerTool.qml")));
    QQuickWindow window;
    window.resize(900, 1000);
    std::unique_ptr<QObject> root(
        component.createWithInitialProperties(
            {{QStringLiteral("store"), QVariant::fromValue<QObject *>(&store)}, {QStringLiteral("sheet"), sheet}}));
    auto *item = qobject_cast<QQuickItem *>(root.get());
    if (!item) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return 1;
    }
    item->setParentItem(window.contentItem());
    item->setSize(QSizeF(900, 1900));
    std::unique_ptr<RtToolShots> shots;
    if (shotsAt > 0 && shotsAt + 1 < arguments.size()) {
        QDir().mkpath(arguments.at(shotsAt + 1));
        shots = std::make_unique<RtToolShots>(window, arguments.at(shotsAt + 1), QStringLiteral("planner"), theme);
        window.installEventFilter(shots.get());
    }
    window.setTitle(QStringLiteral("Routage — formulaire"));
    window.show();
    return app.exec();
}
