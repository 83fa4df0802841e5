import QtQuick
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Offline

// The storage section of the offline centre: what each kind of offline data takes on this
// computer and the room left, the Wi-Fi-only switch for large downloads, how downloads go on
// in the background, and the deletion of everything after a confirmation. The figures are
// measured when the section shows and after a change, never while drawing.
ColumnLayout {
    id: root

    required property OfflineStorageModel storage
    property bool confirmAll: false

    objectName: "storageView"
    spacing: 12

    Component.onCompleted: root.storage.measure()

    PLCard {
        objectName: "storageCard"
        Layout.fillWidth: true
        title: "Sur cet ordinateur"
        systemImage: "internaldrive"
        PLRow { objectName: "storageWeather"; Layout.fillWidth: true; label: "Météo hors ligne"; value: root.storage.weatherText }
        PLBanner {
            objectName: "storageWeatherDamage"
            Layout.fillWidth: true
            visible: root.storage.weatherDamage !== ""
            tone: PLTone.Danger
            systemImage: "exclamationmark.octagon"
            message: root.storage.weatherDamage
        }
        PLSecondaryButtonStyle {
            objectName: "storageWeatherDownloadAgain"
            visible: root.storage.weatherDamage !== ""
            text: "Télécharger la météo à nouveau"
            systemImage: "arrow.down.circle"
            enabled: root.storage.online && root.storage.weatherScreen !== null
            onClicked: root.storage.weatherScreen.refreshStored()
        }
        PLRow { objectName: "storageArchives"; Layout.fillWidth: true; label: "Cartes complètes"; value: root.storage.archivesText }
        PLRow { objectName: "storageExtracts"; Layout.fillWidth: true; label: "Extraits régionaux"; value: root.storage.extractsText }
        PLRow { objectName: "storageSupport"; Layout.fillWidth: true; label: "Glyphes et conditions"; value: root.storage.supportText }
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: Theme.palette.line
        }
        PLRow { objectName: "storageTotal"; Layout.fillWidth: true; label: "Total"; value: root.storage.totalText }
        PLRow {
            objectName: "storageFree"
            Layout.fillWidth: true
            visible: root.storage.freeText !== ""
            label: "Espace libre"
            value: root.storage.freeText
        }
        PLProgressBar {
            objectName: "storageGauge"
            Layout.fillWidth: true
            visible: root.storage.freeText !== ""
            value: root.storage.gauge
            tone: root.storage.roomy ? PLTone.Brand : PLTone.Warn
        }
    }

    PLCard {
        Layout.fillWidth: true
        title: "Réglages"
        systemImage: "gearshape"
        PLSwitch {
            id: wifiSwitch
            objectName: "storageWifiOnly"
            Layout.fillWidth: true
            text: "Gros téléchargements en Wi-Fi seulement"
            checked: root.storage.wifiOnly
            onToggled: root.storage.wifiOnly = wifiSwitch.checked
            contentItem: ColumnLayout {
                spacing: 2
                Text {
                    Layout.fillWidth: true
                    Layout.rightMargin: wifiSwitch.indicator.width + wifiSwitch.spacing
                    text: wifiSwitch.text
                    wrapMode: Text.Wrap
                    font: Theme.ui(14, Font.Medium)
                    color: Theme.palette.ink
                }
                Text {
                    Layout.fillWidth: true
                    Layout.rightMargin: wifiSwitch.indicator.width + wifiSwitch.spacing
                    text: root.storage.wifiOnlySentence
                    wrapMode: Text.Wrap
                    font: Theme.ui(12, Font.Normal)
                    color: Theme.palette.inkMuted
                }
            }
        }
    }

    PLCard {
        Layout.fillWidth: true
        title: "En arrière-plan"
        systemImage: "moon.zzz"
        Text {
            Layout.fillWidth: true
            text: "Les cartes complètes se téléchargent tant que le programme est ouvert, même fenêtre fermée ou réduite, et reprennent où elles se sont arrêtées après une coupure."
            wrapMode: Text.Wrap
            font: Theme.ui(13, Font.Normal)
            color: Theme.palette.ink
        }
        Text {
            Layout.fillWidth: true
            text: "La météo et les extraits régionaux se téléchargent tant que le programme est ouvert ; s’il est quitté en cours de route, relancez-les."
            wrapMode: Text.Wrap
            font: Theme.ui(13, Font.Normal)
            color: Theme.palette.ink
        }
        Text {
            Layout.fillWidth: true
            text: "Ces données restent sur cet ordinateur, dans le dossier du programme, et ne sont jamais effacées sans vous : elles restent disponibles en mer."
            wrapMode: Text.Wrap
            font: Theme.ui(12, Font.Normal)
            color: Theme.palette.inkMuted
        }
    }

    PLPrimaryButtonStyle {
        objectName: "storageDeleteAll"
        Layout.fillWidth: true
        text: "Tout supprimer"
        systemImage: "trash"
        tone: PLTone.Danger
        enabled: root.storage.total > 0 && !root.storage.deleting
        onClicked: root.confirmAll = true
    }

    PLConfirmDialog {
        objectName: "storageDeleteConfirm"
        // over the whole window once in one, never moved back while the window goes
        readonly property var hostWindow: root.Window.window
        onHostWindowChanged: if (hostWindow) parent = hostWindow.contentItem
        anchors.fill: parent
        z: 1000
        isPresented: root.confirmAll
        title: "Tout supprimer ?"
        message: "Météo, cartes et extraits seront effacés de cet ordinateur. La carte aura besoin du réseau."
        confirmTitle: "Tout supprimer"
        confirmTone: PLTone.Danger
        cancelTitle: "Annuler"
        onDismissed: root.confirmAll = false
        onConfirmed: root.storage.deleteAll()
    }
}
