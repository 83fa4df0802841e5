import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Waypoints

// The recalculation card of the route detail: recalculate the route from the boat now, or
// hand the rest of it to routing; the running recalculation and the last outcome of this route.
PLCard {
    id: root

    required property RouteDetailModel model

    signal adjusted()

    objectName: "routeRelaunchCard"
    title: "Recalculer à partir d’ici"
    systemImage: "arrow.clockwise"

    Text {
        Layout.fillWidth: true
        text: "Recalcule depuis la position du bateau avec la météo la plus récente, remplace cette route dans Navigation et l’enregistre dans Routage."
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: Theme.ui(12, Font.Normal)
        color: Theme.palette.inkMuted
    }
    Flow {
        Layout.fillWidth: true
        spacing: 8

        PLPrimaryButtonStyle {
            id: relaunch
            objectName: "routeRelaunchNow"
            tone: PLTone.Brand
            enabled: !root.model.relaunchRunning
            text: root.model.relaunchRunning ? "Calcul en cours…" : "Recalculer maintenant"
            implicitHeight: 38
            contentItem: RowLayout {
                spacing: 8
                BusyIndicator {
                    objectName: "routeRelaunchSpinner"
                    visible: root.model.relaunchRunning
                    running: visible
                    implicitWidth: 16
                    implicitHeight: 16
                    color: Theme.palette.onBrand
                }
                Text {
                    Layout.fillWidth: true
                    text: relaunch.text
                    textFormat: Text.PlainText
                    font: Theme.ui(13, Font.DemiBold)
                    color: Theme.palette.onBrand
                    horizontalAlignment: Text.AlignHCenter
                }
            }
            onClicked: root.model.relaunchNow()
        }
        ZoneIconButton {
            objectName: "routeOpenInRouting"
            implicitHeight: 38
            text: "Ajuster les réglages dans Routage"
            LayoutMirroring.enabled: true
            LayoutMirroring.childrenInherit: true
            symbol: "chevron.right"
            symbolSize: 12
            onClicked: {
                root.model.openInRouting()
                root.adjusted()
            }
        }
    }
    RowLayout {
        objectName: "routeRelaunchStatus"
        Layout.fillWidth: true
        visible: root.model.relaunchText.length > 0
        spacing: 6
        PLSymbol {
            Layout.alignment: Qt.AlignTop
            name: root.model.relaunchFailed ? "exclamationmark.triangle" : "checkmark"
            size: 13
            color: root.model.relaunchFailed ? Theme.palette.warn : Theme.palette.ok
        }
        Text {
            objectName: "routeRelaunchText"
            Layout.fillWidth: true
            text: root.model.relaunchText
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: Theme.ui(12, Font.Medium)
            color: root.model.relaunchFailed ? Theme.palette.warn : Theme.palette.ok
        }
    }
}
