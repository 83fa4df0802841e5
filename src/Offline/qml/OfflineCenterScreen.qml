import QtQuick
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Offline

// The offline module's screen ("Hors ligne"): the connection, then a switch between the offline
// weather, the chart downloads and the storage overview, in a column at most 760 wide. The
// weather and storage sections scroll under the switch; the chart list is its own scrolling
// list, which makes its rows only while they are in view.
Rectangle {
    id: root

    property int section: 0
    required property OfflineStorageModel storage

    objectName: "offlineCenterScreen"
    color: Theme.palette.canvas

    ColumnLayout {
        id: column
        x: Math.max(16, (root.width - width) / 2)
        y: 16
        width: Math.min(760, root.width - 32)
        height: root.height - 16
        spacing: 14

        RowLayout {
            objectName: "offlineConnection"
            visible: root.storage.online
            spacing: 6
            PLStatusDot {
                objectName: "offlineConnectionDot"
                tone: root.storage.expensive ? PLTone.Warn : PLTone.Ok
            }
            Text {
                objectName: "offlineConnectionText"
                text: root.storage.connectionText
                font: Theme.ui(12, Font.Medium)
                color: Theme.palette.inkMuted
            }
        }
        PLBanner {
            objectName: "offlineBanner"
            Layout.fillWidth: true
            visible: !root.storage.online
            tone: PLTone.Warn
            systemImage: "wifi.slash"
            message: "Hors ligne : vos téléchargements restent utilisables ; les nouveaux attendront le réseau."
        }

        PLSegmented {
            objectName: "offlineSections"
            Layout.fillWidth: true
            options: [{ value: 0, label: "Météo" }, { value: 1, label: "Cartes" }, { value: 2, label: "Stockage" }]
            selection: root.section
            onActivated: (value) => root.section = value
        }

        Flickable {
            id: flick
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: root.section !== 1
            contentHeight: scrolled.implicitHeight + 16
            clip: true
            boundsBehavior: Flickable.StopAtBounds

            Loader {
                id: scrolled
                objectName: "offlineSection"
                width: flick.width
                active: root.section !== 1
                sourceComponent: root.section === 2 ? storageSection
                    : root.storage.weatherScreen ? weatherScreen : weatherMissing
            }
        }
        Loader {
            objectName: "offlineChartsSection"
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: active
            active: root.section === 1
            sourceComponent: chartsSection
        }
    }

    Component {
        id: weatherScreen
        WeatherDownloadView {
            model: root.storage.weatherScreen
            mapAvailable: true
            onDrawOnMap: zoneSheet.open()
        }
    }
    Component {
        id: weatherMissing
        PLEmptyState {
            objectName: "offlineWeatherPlaceholder"
            systemImage: "cloud.sun"
            title: "Météo hors ligne"
            message: "La météo hors ligne n’est pas disponible sur cet ordinateur."
        }
    }
    Component {
        id: chartsSection
        ChartDownloadsView {}
    }
    Component {
        id: storageSection
        StorageView {
            storage: root.storage
        }
    }

    ZoneMapSheet {
        id: zoneSheet
        // over the whole window once in one, never moved back while the window goes
        readonly property var hostWindow: root.Window.window
        onHostWindowChanged: if (hostWindow) parent = hostWindow.contentItem
        anchors.fill: parent
        z: 1000
    }
}
