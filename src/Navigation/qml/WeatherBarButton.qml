import QtQuick
import QtQuick.Templates as T
import PelorinLink.Design

// A plain button of the weather timeline bar: a symbol in a square of `side` points, or, with
// `text` and no symbol, a short text; no frame, a light wash while hovered.
T.AbstractButton {
    id: control

    property string systemImage
    property real side: 32
    property real symbolSize: 14
    property color tint: Theme.palette.ink

    implicitWidth: systemImage.length > 0 ? side : label.implicitWidth + 12
    implicitHeight: systemImage.length > 0 ? side : Math.max(28, label.implicitHeight + 8)
    focusPolicy: Qt.TabFocus
    hoverEnabled: true
    font: Theme.ui(11, Font.DemiBold)
    Accessible.role: Accessible.Button
    Accessible.name: text

    contentItem: Item {
        PLSymbol {
            anchors.centerIn: parent
            visible: control.systemImage.length > 0
            name: control.systemImage
            size: control.symbolSize
            color: control.tint
            opacity: control.down ? 0.6 : 1
        }
        Text {
            id: label
            anchors.centerIn: parent
            visible: control.systemImage.length === 0
            text: control.text
            textFormat: Text.PlainText
            font: control.font
            color: control.tint
            opacity: control.down ? 0.6 : 1
        }
    }
    background: Rectangle {
        radius: 8
        color: control.hovered ? Qt.alpha(Theme.palette.ink, 0.06) : "transparent"

        PLFocusRing {
            target: control
        }
    }

    HoverHandler {
        cursorShape: Qt.PointingHandCursor
    }
}
