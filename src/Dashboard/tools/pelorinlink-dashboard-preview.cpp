// Shows one instrument of each kind (a value tile with its sparkline, a chart, the wind dial and
// the compass dial) over the program's own stores, fed by the NMEA source given on the command
// line, for looking at the instruments with a boat's live data:
//
//     pelorinlink-dashboard-preview --nmea 127.0.0.1:PORT [--theme light|dark|nightRed]
//
// Settings go to a folder of its own, removed on exit: the program's are never touched; the
// boat state is merged from the feed alone, no account being signed in.
#include "Core/AppConfig.h"
#include "Design/ThemeStore.h"
#include "Kpis/KpiEngine.h"
#include "NMEA/Net/NMEAConnectionManager.h"
#include "Shared/TelemetryStore.h"

#include <QtCore/QCommandLineParser>
#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>
#include <QtQml/QQmlApplicationEngine>
#include <QtQml/QQmlContext>
#include <QtWidgets/QApplication>

#include <cstdio>

namespace {

const char kPreviewScene[] = R"(
import QtQuick
import QtQuick.Window
import PelorinLink.Design
import PelorinLink.Kpis
import PelorinLink.Dashboard
Window {
    id: window
    width: 1200; height: 720
    visible: true
    title: "PelorinLink – instruments"
    color: Theme.palette.canvas
    property var instruments: [
        {"id": "tile", "type": "value", "w": 1, "h": 1, "kpi": "sog", "spark": true},
        {"id": "chart", "type": "chart", "w": 2, "h": 1, "kpi": "tws", "windowMinutes": 5},
        {"id": "wind", "type": "wind", "w": 2, "h": 2},
        {"id": "compass", "type": "compass", "w": 2, "h": 2}
    ]
    Grid {
        anchors.fill: parent
        anchors.margins: 16
        columns: 2
        spacing: 12
        Repeater {
            model: window.instruments
            Rectangle {
                required property var modelData
                required property int index
                readonly property bool dial: modelData.type === "wind" || modelData.type === "compass"
                width: (window.width - 44) / 2
                height: (window.height - 44) / 2
                radius: 24
                color: Theme.palette.panelAlt
                border.color: Theme.palette.line
                clip: true
                InstrumentView {
                    anchors.fill: parent
                    anchors.margins: parent.dial ? 6 : 0
                    item: parent.modelData
                    change: function (next) {
                        const list = window.instruments.slice()
                        list[parent.index] = next
                        window.instruments = list
                    }
                }
            }
        }
    }
}
)";

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("PelorinLink"));
    QCoreApplication::setApplicationName(QStringLiteral("PelorinLink"));
    QTemporaryDir settingsFolder;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsFolder.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsFolder.path());

    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption nmea(QStringLiteral("nmea"), QStringLiteral("The NMEA source over TCP."),
                                  QStringLiteral("host:port"));
    const QCommandLineOption theme(QStringLiteral("theme"), QStringLiteral("light, dark or nightRed."),
                                   QStringLiteral("theme"), QStringLiteral("light"));
    parser.addOptions({nmea, theme});
    parser.process(app);
    const QString address = parser.value(nmea);
    const qsizetype colon = address.lastIndexOf(u':');
    bool portRead = false;
    const quint16 port = colon > 0 ? address.mid(colon + 1).toUShort(&portRead) : 0;
    if (!portRead) {
        std::fprintf(stderr, "pelorinlink-dashboard-preview: --nmea host:port is required\n");
        return 2;
    }

    const QString themeName = parser.value(theme);
    ThemeStore::shared().setPreference(themeName == u"dark"       ? ThemeStore::Preference::Dark
                                       : themeName == u"nightRed" ? ThemeStore::Preference::NightRed
                                                                  : ThemeStore::Preference::Light);
    // No account here: whatever the stores would ask a server goes nowhere but this machine.
    AppConfig::setBaseURL(QStringLiteral("http://127.0.0.1:9"));
    NMEASourceCandidate source;
    source.transport = NMEATransport::TCP;
    source.host = address.left(colon);
    source.port = port;
    NMEAConnectionManager::shared().connectTo(source);
    // The boat state merged each second from the feed, as the program does for its vessel.
    TelemetryStore::shared().start(QStringLiteral("preview"));

    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    engine.loadData(kPreviewScene, QUrl(QStringLiteral("qrc:/DashboardPreview.qml")));
    if (engine.rootObjects().isEmpty())
        return 1;
    return QApplication::exec();
}
