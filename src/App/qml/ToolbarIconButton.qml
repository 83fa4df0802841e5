import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import PelorinLink.Design

// A toolbar button drawn as a symbol in a 26 × 24 frame, brand on a light brand wash while
// `selected`; its tooltip is also its accessible name.
T.Button {
    id: control

    property string systemImage
    property string tooltip
    property bool selected: false

    implicitWidth: 26
    implicitHeight: 24
    hoverEnabled: true
    Accessible.name: tooltip
    ToolTip.visible: hovered && tooltip.length > 0
    ToolTip.text: tooltip
    ToolTip.delay: 600

    background: Rectangle {
        radius: 6
        color: control.selected ? Qt.rgba(Theme.palette.brand.r, Theme.palette.brand.g, Theme.palette.brand.b, 0.14)
                                : "transparent"

        PLFocusRing {
            target: control
        }
    }
    contentItem: PLSymbol {
        name: control.systemImage
        size: 13
        color: control.selected ? Theme.palette.brand : Theme.palette.ink
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
}
