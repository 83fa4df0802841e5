import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import PelorinLink.Design

// The actions offered at a long-pressed position of the navigation map.
PLCard {
    id: root

    required property var model

    objectName: "navLongPressCard"
    visible: root.model.hasLongPress
    title: qsTr("Position %1").arg(root.model.longPressText)
    systemImage: "mappin"

    RowLayout {
        spacing: 8
        Button {
            objectName: "createWaypointHere"
            text: qsTr("Créer un waypoint")
            onClicked: root.model.createWaypointHere()
        }
        Button {
            text: qsTr("Aller ici")
            onClicked: root.model.goHere()
        }
        Button {
            text: qsTr("Nouvelle zone")
            onClicked: root.model.startZoneHere()
        }
        Button {
            text: qsTr("Fermer")
            onClicked: root.model.dismissLongPress()
        }
    }
}
