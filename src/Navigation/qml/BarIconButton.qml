import QtQuick
import QtQuick.Templates as T
import PelorinLink.Design

// A 36-point symbol button of the instrument bar's header; `active` tints it with the brand.
T.AbstractButton {
    id: control

    property string systemImage
    property bool active: false

    implicitWidth: 36
    implicitHeight: 36
    hoverEnabled: true
    Accessible.role: Accessible.Button
    Accessible.name: text

    background: Rectangle {
        radius: 9
        color: control.active ? Qt.alpha(Theme.palette.brand, 0.16)
                              : control.hovered ? Qt.alpha(Theme.palette.ink, 0.06) : "transparent"
    }
    contentItem: PLSymbol {
        name: control.systemImage
        size: 16
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        color: control.active ? Theme.palette.brand : Theme.palette.ink
    }
}
