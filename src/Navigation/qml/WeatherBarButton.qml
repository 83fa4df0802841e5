import QtQuick
import PelorinLink.Design

// A plain button of the weather timeline bar: a symbol in a square of `side` points, or, with
// `text` and no symbol, a short text; no frame, a light wash while hovered.
PLButtonBase {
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
    }

    HoverHandler {
        cursorShape: Qt.PointingHandCursor
    }
}
