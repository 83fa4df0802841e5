import QtQuick
import QtQuick.Controls
import PelorinLink.Design

// An icon-only button of the console's toolbar; its label is its tooltip and accessible name.
PLButtonBase {
    id: control

    property string systemImage
    property string label
    property color tint: Theme.palette.ink

    implicitWidth: 30
    implicitHeight: 28
    hoverEnabled: true
    opacity: enabled ? 1 : 0.4
    Accessible.name: label
    ToolTip.visible: hovered && label.length > 0
    ToolTip.text: label
    ToolTip.delay: 600

    background: Rectangle {
        radius: 6
        color: control.hovered ? Qt.rgba(control.tint.r, control.tint.g, control.tint.b, 0.12) : "transparent"
    }
    contentItem: PLSymbol {
        name: control.systemImage
        size: 14
        color: control.tint
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
}
