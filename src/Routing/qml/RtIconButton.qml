import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import PelorinLink.Design

// A row's symbol button: tinted muted unless given a tone, its label its accessible name,
// `help` its hover text; drawn at 0.4 when disabled.
T.Button {
    id: control

    property string symbol
    property string label
    property string help
    property color tint: Theme.palette.inkMuted
    property alias glyph: glyph

    implicitWidth: 28
    implicitHeight: 28
    padding: 0
    focusPolicy: Qt.TabFocus
    opacity: enabled ? (down ? 0.6 : 1) : 0.4
    Accessible.name: control.label
    ToolTip.visible: hovered && control.help.length > 0
    ToolTip.text: control.help

    contentItem: Item {
        PLSymbol {
            id: glyph
            anchors.centerIn: parent
            name: control.symbol
            size: 14
            color: control.tint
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
