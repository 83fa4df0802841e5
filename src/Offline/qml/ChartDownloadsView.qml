import QtQuick
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Offline

// The offline chart archives: the navigation-safety notice, the reason a download was refused,
// the chart store's last error, the online base map's sentence and the network warnings above
// one card per kind of chart, each holding its archives' rows (those of one title under that
// title). Deleting asks first; archives with terms open their terms sheet before anything, and
// the extract sheet opens over the list for one archive.
Item {
    id: root

    property ChartDownloadsModel model: ChartDownloadsModel {}

    objectName: "chartDownloadsView"
    implicitHeight: column.implicitHeight

    Component.onCompleted: root.model.load()

    ColumnLayout {
        id: column
        width: root.width
        spacing: 12

        PLBanner {
            objectName: "chartSafetyNotice"
            Layout.fillWidth: true
            tone: PLTone.Warn
            systemImage: "exclamationmark.shield"
            message: "Cartes non certifiées pour la navigation : elles ne remplacent pas les cartes et documents nautiques officiels."
        }
        PLBanner {
            objectName: "chartBlocked"
            Layout.fillWidth: true
            visible: root.model.blocked !== ""
            tone: PLTone.Warn
            systemImage: "wifi.exclamationmark"
            message: root.model.blocked
        }
        PLBanner {
            objectName: "chartError"
            Layout.fillWidth: true
            visible: root.model.lastError !== ""
            tone: PLTone.Danger
            systemImage: "exclamationmark.octagon"
            message: root.model.lastError
        }
        Text {
            objectName: "chartBaseMapNote"
            Layout.fillWidth: true
            text: "Le fond de carte en ligne (Esri) n’est jamais téléchargé : ses conditions l’interdisent. Hors réseau, la carte utilise les archives ci-dessous. Un extrait régional ne prend que la zone et les zooms choisis."
            wrapMode: Text.Wrap
            font: Theme.ui(12, Font.Normal)
            color: Theme.palette.inkMuted
        }
        DownloadWarnings {
            Layout.fillWidth: true
        }
        PLEmptyState {
            objectName: "chartsEmpty"
            Layout.fillWidth: true
            visible: root.model.empty
            systemImage: "map"
            title: "Aucune carte"
            message: "L’index des cartes n’a pas encore été chargé. Connectez-vous au réseau."
        }
        Column {
            objectName: "chartCards"
            Layout.fillWidth: true
            spacing: 12
            Repeater {
                model: root.model.cards
                delegate: PLCard {
                    id: card
                    required property var modelData
                    objectName: "chartCard"
                    width: parent ? parent.width : 0
                    title: modelData.title
                    systemImage: modelData.symbol
                    Column {
                        Layout.fillWidth: true
                        spacing: 8
                        Repeater {
                            model: card.modelData.blocks
                            delegate: ColumnLayout {
                                id: block
                                required property var modelData
                                objectName: "chartTitleBlock"
                                width: parent ? parent.width : 0
                                spacing: 6
                                Item { implicitHeight: 4 }
                                Text {
                                    objectName: "chartBlockTitle"
                                    visible: !block.modelData.single
                                    text: block.modelData.title
                                    font: Theme.ui(15, Font.DemiBold)
                                    color: Theme.palette.ink
                                }
                                Column {
                                    Layout.fillWidth: true
                                    spacing: 6
                                    Repeater {
                                        model: block.modelData.rows
                                        delegate: ArchiveRow {
                                            required property var modelData
                                            width: parent ? parent.width : 0
                                            row: modelData
                                            model: root.model
                                        }
                                    }
                                }
                                Item { implicitHeight: 4 }
                            }
                        }
                    }
                }
            }
        }
    }

    TermsSheet {
        // over the whole window once in one, never moved back while the window goes
        readonly property var hostWindow: root.Window.window
        onHostWindowChanged: if (hostWindow) parent = hostWindow.contentItem
        anchors.fill: parent
        z: 1000
        model: root.model
    }

    ChartExtractSheet {
        // over the whole window once in one, never moved back while the window goes
        readonly property var hostWindow: root.Window.window
        onHostWindowChanged: if (hostWindow) parent = hostWindow.contentItem
        anchors.fill: parent
        z: 1000
        sheet: root.model.extractSheet
    }

    PLConfirmDialog {
        objectName: "chartDeleteConfirm"
        // over the whole window once in one, never moved back while the window goes
        readonly property var hostWindow: root.Window.window
        onHostWindowChanged: if (hostWindow) parent = hostWindow.contentItem
        anchors.fill: parent
        z: 1000
        isPresented: root.model.pendingDelete !== ""
        title: "Supprimer cette carte ?"
        message: "Elle ne sera plus disponible hors réseau. Les extraits régionaux sont conservés."
        confirmTitle: "Supprimer"
        confirmTone: PLTone.Danger
        cancelTitle: "Annuler"
        onDismissed: Qt.callLater(() => root.model.cancelDelete())
        onConfirmed: root.model.confirmDelete()
    }
}
