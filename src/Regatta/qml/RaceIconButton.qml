import QtQuick
import QtQuick.Templates as T
import PelorinLink.Design

// A borderless button of the race screen: a symbol, optionally followed by a text, in `tint`;
// its label is its accessible name; drawn at 0.4 when disabled.
T.Button {
    id: control

    property string symbol
    property string label
    property color tint: Theme.palette.ink

    implicitWidth: Math.max(28, row.implicitWidth + 8)
    implicitHeight: 28
    padding: 0
    focusPolicy: Qt.TabFocus
    opacity: enabled ? (down ? 0.6 : 1) : 0.4
    Accessible.name: control.label

    contentItem: Item {
        Row {
            id: row
            anchors.centerIn: parent
            spacing: 4
            PLSymbol {
                anchors.verticalCenter: parent.verticalCenter
                name: control.symbol
                size: 14
                color: control.tint
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                visible: control.text.length > 0
                text: control.text
                textFormat: Text.PlainText
                font: Theme.ui(12, Font.DemiBold)
                color: control.tint
            }
        }
    }
    background: Rectangle {
        radius: 5
        color: control.hovered ? Theme.palette.panelAlt : "transparent"
        PLFocusRing {
            target: control
        }
    }
}
