import QtQuick
import PelorinLink.Design
import PelorinLink.Routing.UI

// "Nouveau routage" with its plus, the bordered button under the routes list: the form again,
// for a new routing.
PLSecondaryButtonStyle {
    id: root

    required property RoutingScreen screen

    objectName: "newRoutingButton"
    text: "Nouveau routage"
    onClicked: root.screen.startNewRouting()
    contentItem: Item {
        implicitHeight: Math.max(20, label.implicitHeight)
        Row {
            anchors.centerIn: parent
            spacing: 6
            PLSymbol {
                anchors.verticalCenter: parent.verticalCenter
                name: "plus"
                size: 13
            }
            Text {
                id: label
                anchors.verticalCenter: parent.verticalCenter
                text: root.text
                textFormat: Text.PlainText
                font: root.font
                color: Theme.palette.ink
            }
        }
    }
}
