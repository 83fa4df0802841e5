import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import PelorinLink.Design

// A start or arrival of the form: its caption in its colour, the place's name, and the
// actions offered: pick on the map, start from the boat, swap the two ends.
Rectangle {
    id: root

    property string label
    property color tint
    property string placeName
    property bool offerBoat: false
    property bool offerSwap: false

    signal mapPicked()
    signal boatPicked()
    signal swapped()

    Layout.fillWidth: true
    implicitHeight: Math.max(44, content.implicitHeight + 16)
    radius: 10
    color: Theme.palette.panelAlt
    border.width: 1
    border.color: Theme.palette.line

    component Action: Button {
        property string symbol
        flat: true
        padding: 6
        horizontalPadding: 8
        contentItem: PLSymbol {
            name: parent.symbol
            color: Theme.palette.inkMuted
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
    }

    RowLayout {
        id: content
        anchors.fill: parent
        anchors.leftMargin: 10
        anchors.rightMargin: 4
        spacing: 8

        Rectangle {
            width: 10
            height: 10
            radius: 5
            color: root.tint
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 1

            PLEyebrow {
                text: root.label
                color: root.tint
            }
            Text {
                objectName: "placeName"
                Layout.fillWidth: true
                text: root.placeName.length > 0 ? root.placeName : "Aucun point choisi"
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font: Theme.ui(13, Font.Medium)
                color: root.placeName.length > 0 ? Theme.palette.ink : Theme.palette.inkMuted
            }
        }
        Action {
            objectName: "mapAction"
            symbol: "map"
            Accessible.name: "Choisir sur la carte"
            onClicked: root.mapPicked()
        }
        Action {
            objectName: "boatAction"
            visible: root.offerBoat
            symbol: "sailboat"
            Accessible.name: "Partir de la position du bateau"
            onClicked: root.boatPicked()
        }
        Action {
            objectName: "swapAction"
            visible: root.offerSwap
            symbol: "arrow.up.arrow.down"
            Accessible.name: "Inverser départ et arrivée"
            onClicked: root.swapped()
        }
    }
}
