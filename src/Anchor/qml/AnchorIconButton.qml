import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import PelorinLink.Design

// A symbol in a 36 × 36 frame that takes taps over its whole square; its label is its
// accessible name and its hover help.
T.Button {
    id: control

    property string symbol
    property string label

    implicitWidth: 36
    implicitHeight: 36
    padding: 0
    focusPolicy: Qt.TabFocus
    opacity: enabled ? (down ? 0.6 : 1) : 0.4
    Accessible.name: control.label
    ToolTip.visible: hovered && control.label.length > 0
    ToolTip.text: control.label

    contentItem: PLSymbol {
        name: control.symbol
        size: 16
        color: Theme.palette.inkMuted
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
    background: Rectangle {
        radius: 5
        color: control.hovered ? Theme.palette.panelAlt : "transparent"
        PLFocusRing {
            target: control
        }
    }
}
