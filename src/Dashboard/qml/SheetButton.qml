import QtQuick
import PelorinLink.Design

// A sheet's toolbar button: its text in the brand colour, or the danger colour for a
// destructive one, with an optional symbol before it; a light panel under the pointer.
PLButtonBase {
    id: control

    property bool destructive: false
    property string symbol: ""

    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: Math.max(32, implicitContentHeight + topPadding + bottomPadding)
    leftPadding: 10
    rightPadding: 10
    topPadding: 6
    bottomPadding: 6
    hoverEnabled: true
    font: Theme.ui(14, Font.DemiBold)
    opacity: enabled ? (down ? 0.7 : 1) : 0.4
    Accessible.name: text

    background: Rectangle {
        radius: 8
        color: control.hovered ? Theme.palette.panelAlt : "transparent"
    }
    contentItem: Row {
        spacing: 6
        PLSymbol {
            visible: control.symbol.length > 0
            anchors.verticalCenter: parent.verticalCenter
            name: control.symbol
            size: 13
            color: label.color
        }
        Text {
            id: label
            anchors.verticalCenter: parent.verticalCenter
            text: control.text
            textFormat: Text.PlainText
            font: control.font
            color: control.destructive ? Theme.palette.danger : Theme.palette.brand
        }
    }
}
