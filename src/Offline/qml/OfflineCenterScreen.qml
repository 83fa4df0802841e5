import QtQuick
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Offline

// The offline module's screen ("Hors ligne"): the connection, then a switch between the offline
// weather, the chart downloads and the storage overview, in one scrolling column at most 760
// wide.
Rectangle {
    id: root

    property int section: 0
    required property OfflineStorageModel storage

    objectName: "offlineCenterScreen"
    color: Theme.palette.canvas

    Flickable {
        id: flick
        anchors.fill: parent
        contentHeight: column.implicitHeight + 32
        clip: true

        ColumnLayout {
            id: column
            x: Math.max(16, (flick.width - width) / 2)
            y: 16
            width: Math.min(760, flick.width - 32)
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

            Loader {
                objectName: "offlineSection"
                Layout.fillWidth: true
                sourceComponent: root.section === 2 ? storageSection
                    : root.section === 1 ? chartsSection
                    : root.storage.weatherScreen ? weatherScreen : weatherMissing
            }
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
