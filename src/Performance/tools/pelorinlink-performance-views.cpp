// Shows the performance views of the demo vessel's last sailed day in one theme ("light",
// "dark" or "nightRed" as the first argument): the track, its thumbnail, the polar scatter,
// the timeline and the legs and manoeuvres tables. With --screenshot FILE the window is saved
// once drawn, and the tool ends. With --column it shows the analysis column of the last two
// demo sessions side by side, the second focused on its second leg.
#include "Core/Clock.h"
#include "Design/ThemeStore.h"
#include "Performance/PerfDemo.h"
#include "Performance/PerfPresets.h"
#include "Performance/PerfSessionAnalysis.h"
#include "Performance/PerfSessionState.h"
#include "Performance/PerfSessionsStore.h"

#include <QtCore/QTimer>
#include <QtQml/QQmlComponent>
#include <QtQml/QQmlEngine>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickWindow>
#include <QtWidgets/QApplication>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

namespace {

// The root declares session, trace and title as required, so whoever creates it must pass all
// three under these exact names or creation fails. The fixed sizes add up to the 1600 × 1000 that
// main gives the scene: the heights come to 12 + 42 + 12 + 320 + 12 + 240 + 12 + 330 = 980, and
// the widest row, the timeline, ends at 16 + 1560 = 1576.
const char kViewsScene[] = R"(
import QtQuick
import PelorinLink.Design
import PelorinLink.Performance
Rectangle {
    id: scene
    required property PerfSessionState session
    required property var trace
    required property string title
    color: Theme.palette.canvas
    Column {
        x: 16; y: 12
        spacing: 12
        Row {
            spacing: 10
            PerfTraceThumb {
                width: 56; height: 42
                trace: scene.trace
                active: true
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: scene.title
                font: Theme.display(17, Font.DemiBold)
                color: Theme.palette.ink
            }
        }
        Row {
            spacing: 12
            PerfTrackCanvas {
                width: 560; height: 320
                session: scene.session
                Accessible.name: "Trace de la séance"
            }
            PerfScatter {
                width: 560; height: 320
                session: scene.session
                Accessible.name: "Points navigués comparés aux vitesses cibles"
            }
            Column {
                spacing: 8
                width: 220
                Repeater {
                    model: [100, 96, 91, 80]
                    PerfTargetBar {
                        required property var modelData
                        width: 220; height: 6
                        pct: modelData
                    }
                }
            }
        }
        PerfTimeline {
            width: 1560; height: 240
            session: scene.session
        }
        Row {
            spacing: 16
            PerfLegsTable { width: 820; height: 330; session: scene.session }
            PerfManeuversTable { width: 700; height: 330; session: scene.session }
        }
    }
}
)";

// Only the height is left open here: implicitHeight is the taller column plus 24 for the 12 px
// above and below, and main resizes the window from it. Columns of 900 and 1200 give 1224. It must
// not depend on the root's own height, which main sets from this value.
const char kColumnScene[] = R"(
import QtQuick
import PelorinLink.Design
import PelorinLink.Performance
Rectangle {
    id: scene
    required property PerfSessionState first
    required property PerfSessionState second
    required property string firstTitle
    required property string secondTitle
    color: Theme.palette.canvas
    implicitHeight: Math.max(left.implicitHeight, right.implicitHeight) + 24
    Column {
        id: left
        x: 16; y: 12; width: 760; spacing: 10
        Text { text: scene.firstTitle; font: Theme.display(17, Font.DemiBold); color: Theme.palette.ink }
        PerfSessionBlocksView { width: parent.width; session: scene.first }
    }
    Column {
        id: right
        x: 800; y: 12; width: 760; spacing: 10
        Text { text: scene.secondTitle; font: Theme.display(17, Font.DemiBold); color: Theme.palette.ink }
        PerfSessionBlocksView { width: parent.width; session: scene.second }
    }
}
)";

// Only the day part goes through capitalized; the session's name is appended as it stands.
QString sessionTitle(const PerfDemoSession &session)
{
    return PerfSessionsStore::capitalized(PerfSessionsStore::dayTitle(session.start)) + QStringLiteral(" · ") + session.name;
}

} // namespace

// Both modes share the theme, the demo sessions and the example polar, then build their own scene.
// The session states are locals handed to QML by pointer, so they are declared before the engine
// and the root object and outlive everything bound to them.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // as the program: French formats unless the system already writes French
    if (QLocale::system().language() != QLocale::French)
        QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    const QStringList args = app.arguments();
    // The theme counts only as the very first argument: "dark --column" is dark, while "--column
    // dark" stays light.
    const QString theme = args.size() > 1 && !args[1].startsWith(u"--") ? args[1] : QStringLiteral("light");
    // Index 0 is the program's name, hence the test above 0. A --screenshot with no file after it
    // leaves the name empty, and the window then simply stays open.
    const qsizetype shotAt = args.indexOf(QStringLiteral("--screenshot"));
    const QString screenshot = shotAt > 0 && shotAt + 1 < args.size() ? args[shotAt + 1] : QString();
    // A theme name that is not recognised falls back to light instead of stopping the tool.
    ThemeStore::shared().setPreference(ThemeStore::preferenceFromRaw(theme).value_or(ThemeStore::Preference::Light));

    // the demo vessel's sessions, the most recent day last sailed first
    std::vector<PerfDemoSession> sessions = PerfDemo::sessions(Clock::shared().epochMs());
    // Everything below dereferences last or reads sessions[0], so an empty list has to end here.
    if (sessions.empty()) {
        std::fprintf(stderr, "no demo session\n");
        return 1;
    }
    // This iterator marks a position in the vector. The column mode sorts that vector, so it works
    // by index and must not use last after the sort.
    const auto last = std::max_element(sessions.begin(), sessions.end(),
                                       [](const PerfDemoSession &a, const PerfDemoSession &b) { return a.start < b.start; });
    const PerfPolar polar = PerfMath::examplePolar();
    if (args.contains(QStringLiteral("--column"))) {
        std::sort(sessions.begin(), sessions.end(), [](const PerfDemoSession &a, const PerfDemoSession &b) { return a.start > b.start; });
        // With a single demo session both columns show that one. This is a reference into
        // sessions, so the vector must not be reordered or resized from here on.
        const PerfDemoSession &older = sessions.size() > 1 ? sessions[1] : sessions[0];
        PerfSessionState first;
        PerfSessionState second;
        // The pairs hold pointers, so the loop fills first and second themselves rather than
        // copies.
        for (auto [state, session] : {std::pair<PerfSessionState *, const PerfDemoSession *>{&first, &sessions[0]},
                                      std::pair<PerfSessionState *, const PerfDemoSession *>{&second, &older}}) {
            state->setPolar(polar);
            state->setAnalysis(PerfAnalysis::analyzeSession(session->points, polar));
        }
        // The leg ids come from the analysis just set, so the pick has to follow it. A session
        // with no second leg stays unfocused.
        if (second.analysis().legs.size() > 1)
            second.pickLeg(second.analysis().legs[1].id);
        QQmlEngine qml;
        qml.addImportPath(QStringLiteral("qrc:/"));
        QQmlComponent component(&qml);
        // The scene comes from the string; the URL only names it in error messages and serves as
        // the base for relative names.
        component.setData(kColumnScene, QUrl(QStringLiteral("qrc:/PerformanceColumnTool.qml")));
        std::unique_ptr<QObject> root(component.createWithInitialProperties(
            {{QStringLiteral("first"), QVariant::fromValue(&first)},
             {QStringLiteral("second"), QVariant::fromValue(&second)},
             {QStringLiteral("firstTitle"), sessionTitle(sessions[0])},
             {QStringLiteral("secondTitle"), sessionTitle(older)}}));
        auto *item = qobject_cast<QQuickItem *>(root.get());
        // This catches both a scene that failed to build, where root is null, and a root that is
        // not a visual item.
        if (!item) {
            std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
            return 1;
        }
        QQuickWindow window;
        // This sets the visual parent only; root still owns the item.
        item->setParentItem(window.contentItem());
        // the columns lay themselves out once shown: the window follows their height
        const auto fit = [&window, item] {
            // Rounding up keeps the last pixel row and 400 is the floor: 1224.4 gives 1225, 250
            // gives 400. Setting the item's size leaves its implicit height alone, so this does
            // not trigger itself again.
            const int height = std::max(400, int(std::ceil(item->implicitHeight())));
            item->setSize(QSizeF(1580, height));
            window.resize(1580, height);
        };
        QObject::connect(item, &QQuickItem::implicitHeightChanged, &window, fit);
        // The signal reports later changes only, so the first size is set by hand.
        fit();
        window.setTitle(QStringLiteral("Performance — analyse des séances"));
        window.show();
        if (!screenshot.isEmpty()) {
            // The delay lets the columns lay themselves out and the window follow before the
            // picture is taken. The file name is captured by value, and the exit code tells a
            // script whether the file was written.
            QTimer::singleShot(1000, &window, [&window, screenshot] {
                const bool saved = window.grabWindow().save(screenshot);
                std::printf("screenshot %s: %s\n", qPrintable(screenshot), saved ? "saved" : "failed");
                QCoreApplication::exit(saved ? 0 : 1);
            });
        }
        return app.exec();
    }
    PerfSessionState state;
    state.setPolar(polar);
    state.setAnalysis(PerfAnalysis::analyzeSession(last->points, polar));
    QVariantList trace;
    // The thumbnail takes a plain list of lat/lng objects, so the sampled positions are turned
    // into maps with those two keys.
    for (const PerfLatLng &p : PerfSessionsStore::sampleTrace(last->points, 80))
        trace << QVariantMap{{QStringLiteral("lat"), p.lat}, {QStringLiteral("lng"), p.lng}};

    const QString title = sessionTitle(*last);
    QQmlEngine qml;
    qml.addImportPath(QStringLiteral("qrc:/"));
    QQmlComponent component(&qml);
    component.setData(kViewsScene, QUrl(QStringLiteral("qrc:/PerformanceViewsTool.qml")));
    QQuickWindow window;
    window.resize(1600, 1000);
    std::unique_ptr<QObject> root(component.createWithInitialProperties(
        {{QStringLiteral("session"), QVariant::fromValue(&state)},
         {QStringLiteral("trace"), trace},
         {QStringLiteral("title"), title}}));
    auto *item = qobject_cast<QQuickItem *>(root.get());
    if (!item) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return 1;
    }
    item->setParentItem(window.contentItem());
    // This scene has no implicit size, so the item gets the window's size once and keeps it if the
    // window is resized.
    item->setSize(QSizeF(1600, 1000));
    window.setTitle(QStringLiteral("Performance — séance"));
    window.show();
    if (!screenshot.isEmpty()) {
        // The grab has to run from the event loop, after the window has had time to draw.
        QTimer::singleShot(800, &window, [&window, screenshot] {
            const bool saved = window.grabWindow().save(screenshot);
            std::printf("screenshot %s: %s\n", qPrintable(screenshot), saved ? "saved" : "failed");
            QCoreApplication::exit(saved ? 0 : 1);
        });
    }
    return app.exec();
}
