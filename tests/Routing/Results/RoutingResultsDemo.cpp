// The routing results in a window of their own, after one calculation of the routing store
// (Groix to Le Palais with the ECMWF and GFS models through the weather router over scripted
// steady weather): the routes list beside the analysis panel and the full action bar. With a
// folder it clicks its way through a rename by long press, a star, a hide and show, the
// analysis cards and a delete after confirmation, in the light, dark and night-red themes,
// saving a picture of the window at each step. With --playback, the routes list beside the
// playback controls and details instead: it plays the first route back on the program's clock,
// pauses with Space, clicks the chart and drags the propulsion timeline. Run by hand on a display:
//   routing_results_demo [--playback] [folder]
#include "../Store/RoutingDemoWeather.h"

#include "Core/Async.h"
#include "Design/ThemeStore.h"
#include "Routing/Results/RoutingPlaybackModel.h"
#include "Routing/Results/RoutingRouteAnalysisModel.h"
#include "Routing/Results/RoutingRoutesListModel.h"
#include "Routing/Service/RoutingService.h"

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QTextStream>
#include <QtCore/QUuid>
#include <QtGui/QGuiApplication>
#include <QtQml/QQmlComponent>
#include <QtQml/QQmlEngine>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickWindow>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>

#include <functional>

namespace {

const QByteArray kDemoScene = R"(
import QtQuick
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Routing
Rectangle {
    id: root
    property var list
    property var analysis
    property var playback
    color: Theme.palette.canvas
    RowLayout {
        anchors.fill: parent
        anchors.margins: 14
        spacing: 14
        RoutingRoutesList {
            Layout.preferredWidth: 420
            Layout.fillHeight: true
            list: root.list
        }
        Flickable {
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentHeight: column.implicitHeight
            clip: true
            ColumnLayout {
                id: column
                width: parent.width
                spacing: 10
                RtRouteAnalysisPanel {
                    Layout.fillWidth: true
                    analysis: root.analysis
                    showActions: true
                }
                RoutingActionBar {
                    objectName: "fullActions"
                    Layout.fillWidth: true
                    analysis: root.analysis
                }
            }
        }
    }
}
)";

const QByteArray kPlaybackScene = R"(
import QtQuick
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Routing
Rectangle {
    id: root
    property var list
    property var analysis
    property var playback
    color: Theme.palette.canvas
    RowLayout {
        anchors.fill: parent
        anchors.margins: 14
        spacing: 14
        RoutingRoutesList {
            Layout.preferredWidth: 380
            Layout.fillHeight: true
            list: root.list
        }
        Rectangle {
            Layout.fillWidth: true
            Layout.fillHeight: true
            radius: 12
            color: Theme.palette.panel
            ColumnLayout {
                anchors.fill: parent
                anchors.margins: 12
                spacing: 14
                RtRoutePlaybackControls {
                    Layout.fillWidth: true
                    playback: root.playback
                    showSummary: false
                }
                RtRoutePlaybackDetails {
                    Layout.fillWidth: true
                    playback: root.playback
                }
                Item { Layout.fillHeight: true }
            }
        }
    }
}
)";

void pump(int ms = 300)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

QQuickItem *find(QQuickItem *under, const QString &name)
{
    for (QQuickItem *child : under->childItems()) {
        if (child->objectName() == name && child->isVisible())
            return child;
        if (QQuickItem *found = find(child, name))
            return found;
    }
    return nullptr;
}

std::vector<QQuickItem *> rowsOf(QQuickItem *root)
{
    std::vector<QQuickItem *> rows;
    const std::function<void(QQuickItem *)> visit = [&](QQuickItem *under) {
        for (QQuickItem *child : under->childItems()) {
            if (child->objectName() == QStringLiteral("routeRow") && child->isVisible())
                rows.push_back(child);
            visit(child);
        }
    };
    visit(root);
    std::sort(rows.begin(), rows.end(), [](QQuickItem *a, QQuickItem *b) { return a->y() < b->y(); });
    return rows;
}

QPoint centre(QQuickItem *item)
{
    return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    MapEngine::setServicesSurface(MapEngine::Surface::None);
    QTextStream out(stdout);
    QStringList args = app.arguments().mid(1);
    const bool playbackMode = args.removeAll(QStringLiteral("--playback")) > 0;
    const QString folder = args.isEmpty() ? QString() : args.front();
    RoutingDemoWeather weather(Clock::shared());
    RoutingModel model(RoutingDemoWeather::storeServices());
    weather.preparePassage(model);
    bool done = false;
    Async::spawn([](RoutingModel *m, bool *d) -> QCoro::Task<> {
        co_await m->calculate();
        *d = true;
    }(&model, &done));
    QElapsedTimer elapsed;
    elapsed.start();
    while (!done && elapsed.elapsed() < 120'000)
        app.processEvents(QEventLoop::WaitForMoreEvents, 50);
    if (!done || !model.result.peek()) {
        out << "pas de résultat\n";
        return 1;
    }

    const RoutingResult calculated = *model.result.peek();
    const std::map<QString, QString> names = model.routeNames.peek();
    RoutingRoutesListModel list(model);
    RoutingRouteAnalysisModel analysis(model);
    RoutingPlaybackModel playback(model);
    QQmlEngine qml;
    qml.addImportPath(QStringLiteral("qrc:/"));
    QQmlComponent component(&qml);
    component.setData(playbackMode ? kPlaybackScene : kDemoScene, QUrl(QStringLiteral("qrc:/RoutingResultsDemo.qml")));
    if (!component.isReady()) {
        out << component.errorString() << "\n";
        return 1;
    }
    QQuickWindow window;
    window.resize(1000, 900);
    std::unique_ptr<QObject> created(component.createWithInitialProperties(
        {{QStringLiteral("list"), QVariant::fromValue(static_cast<QObject *>(&list))},
         {QStringLiteral("analysis"), QVariant::fromValue(static_cast<QObject *>(&analysis))},
         {QStringLiteral("playback"), QVariant::fromValue(static_cast<QObject *>(&playback))}}));
    auto *root = qobject_cast<QQuickItem *>(created.get());
    root->setParentItem(window.contentItem());
    root->setSize(QSizeF(1000, 900));
    window.show();
    pump(800);
    if (folder.isEmpty())
        return app.exec();

    QDir().mkpath(folder);
    const auto shot = [&](const QString &theme, const QString &step) {
        pump(700);
        const QString file = folder + u'/' + theme + u'-' + step + QStringLiteral(".png");
        window.grabWindow().save(file);
        out << "  " << file << "\n";
        out.flush();
    };
    const auto click = [&](QQuickItem *item, Qt::MouseButton button = Qt::LeftButton) {
        if (!item) {
            out << "  (élément absent)\n";
            return;
        }
        QTest::mouseClick(&window, button, {}, centre(item));
        pump();
    };
    if (playbackMode) {
        // keyboard shortcuts go to the active window; a display without a window manager activates none by itself
        window.requestActivate();
        if (!QTest::qWaitForWindowActive(&window))
            out << "fenêtre inactive : Espace n'y arrivera pas\n";
        for (const auto &[theme, preference] :
             std::vector<std::pair<QString, ThemeStore::Preference>>{{QStringLiteral("light"), ThemeStore::Preference::Light},
                                                                     {QStringLiteral("dark"), ThemeStore::Preference::Dark},
                                                                     {QStringLiteral("nightRed"), ThemeStore::Preference::NightRed}}) {
            ThemeStore::shared().setPreference(preference);
            out << theme << " : " << playback.routeId() << ", " << playback.lastIndex() + 1 << " points\n";
            model.seek(0);
            shot(theme, QStringLiteral("lecture-1-depart"));
            click(find(root, QStringLiteral("playbackPlay")));
            pump(3100);
            out << "  en lecture : " << playback.counter() << ", " << playback.elapsedLine() << "\n";
            shot(theme, QStringLiteral("lecture-2-en-cours"));
            QTest::keyClick(&window, Qt::Key_Space);
            pump();
            out << "  Espace : " << (model.playing.peek() ? "en lecture" : "en pause") << " à " << playback.counter() << "\n";
            QQuickItem *chart = find(root, QStringLiteral("evolutionChart"));
            if (chart) {
                QTest::mouseClick(&window, Qt::LeftButton, {}, chart->mapToScene(QPointF(chart->width() * 0.7, 70)).toPoint());
                pump();
                out << "  clic sur la courbe : " << playback.counter() << " " << playback.dayTime() << "\n";
            }
            click(find(root, QStringLiteral("card_wind")));
            shot(theme, QStringLiteral("lecture-3-vent"));
            click(find(root, QStringLiteral("card_propulsion")));
            if (QQuickItem *bar = find(root, QStringLiteral("timelineBar"))) {
                QTest::mousePress(&window, Qt::LeftButton, {}, bar->mapToScene(QPointF(bar->width() * 0.2, 5)).toPoint());
                QTest::mouseMove(&window, bar->mapToScene(QPointF(bar->width() * 0.45, 5)).toPoint());
                QTest::mouseRelease(&window, Qt::LeftButton, {}, bar->mapToScene(QPointF(bar->width() * 0.45, 5)).toPoint());
                pump();
                out << "  glissé sur la frise : " << playback.counter() << "\n";
            }
            shot(theme, QStringLiteral("lecture-4-propulsion"));
            playback.setMetric(QStringLiteral("sog"));
        }
        return 0;
    }
    for (const auto &[theme, preference] :
         std::vector<std::pair<QString, ThemeStore::Preference>>{{QStringLiteral("light"), ThemeStore::Preference::Light},
                                                                 {QStringLiteral("dark"), ThemeStore::Preference::Dark},
                                                                 {QStringLiteral("nightRed"), ThemeStore::Preference::NightRed}}) {
        ThemeStore::shared().setPreference(preference);
        out << theme << "\n";
        shot(theme, QStringLiteral("1-calcul"));
        std::vector<QQuickItem *> rows = rowsOf(root);
        out << "  " << rows.size() << " lignes\n";
        if (rows.size() < 2)
            return 1;
        // rename the second route by a long press on its name
        QQuickItem *name = find(rows[1], QStringLiteral("routeName"));
        const QPoint at = name->mapToScene(QPointF(6, name->height() / 2)).toPoint();
        QTest::mousePress(&window, Qt::LeftButton, {}, at);
        pump(900);
        QTest::mouseRelease(&window, Qt::LeftButton, {}, at);
        pump();
        QTest::keyClick(&window, Qt::Key_A, Qt::ControlModifier);
        for (const char key : std::string("Cap sur Le Palais " + theme.toStdString()))
            QTest::keyClick(&window, key);
        shot(theme, QStringLiteral("2-renommage"));
        QTest::keyClick(&window, Qt::Key_Return);
        pump();
        // star it: it becomes a routing saved on this computer
        click(find(rowsOf(root)[1], QStringLiteral("saveButton")));
        out << "  " << model.status.peek() << "\n";
        shot(theme, QStringLiteral("3-enregistre"));
        QQuickItem *saved = nullptr;
        for (QQuickItem *row : rowsOf(root))
            if (find(row, QStringLiteral("visibilityButton")))
                saved = row;
        click(find(saved, QStringLiteral("visibilityButton")));
        shot(theme, QStringLiteral("4-masque"));
        click(find(saved, QStringLiteral("visibilityButton")));
        click(find(saved, QStringLiteral("routeInfo")));
        click(find(root, QStringLiteral("disclosure-wind")));
        click(find(root, QStringLiteral("disclosure-sailing")));
        shot(theme, QStringLiteral("5-analyse"));
        click(find(root, QStringLiteral("disclosure-wind")));
        click(find(root, QStringLiteral("disclosure-sailing")));
        // the other route saved as well, then deleted after the confirmation
        click(find(rowsOf(root)[0], QStringLiteral("saveButton")));
        std::vector<QQuickItem *> now = rowsOf(root);
        click(find(now.back(), QStringLiteral("deleteButton")));
        shot(theme, QStringLiteral("6-confirmation"));
        click(find(root, QStringLiteral("confirmButton")));
        shot(theme, QStringLiteral("7-supprime"));
        out << "  " << rowsOf(root).size() << " lignes, " << model.savedRoutes.peek().size() << " routage(s) enregistré(s)\n";
        // back to two routes of the calculation for the next theme
        for (const RtSavedRoute &routing : std::vector<RtSavedRoute>(model.savedRoutes.peek()))
            Async::spawn(model.forgetSavedRoute(routing.id));
        model.result.set(calculated);
        model.selectedRouteId.set(std::nullopt);
        model.routeNames.set(names);
        model.starredRouteIds.set({});
        pump();
    }
    return 0;
}
