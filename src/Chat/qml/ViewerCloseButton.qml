import QtQuick
import PelorinLink.Design

// The close control of the full-screen viewers: a white cross on a round glass surface.
Item {
    id: root

    signal clicked()

    objectName: "viewerClose"
    implicitWidth: 44
    implicitHeight: 44
    Accessible.role: Accessible.Button
    Accessible.name: "Fermer"

    PLGlass {
        anchors.fill: parent
        shape: PLGlass.Circle
        interactive: true
    }
    PLSymbol {
        anchors.centerIn: parent
        name: "xmark"
        size: 15
        font.weight: Font.DemiBold
        color: "white"
    }
    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: root.clicked()
    }
}
