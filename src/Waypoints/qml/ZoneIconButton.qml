import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import PelorinLink.Design

// A borderless button of the zone panels: a symbol, a text or both in `tint`, dimmed while
// held and drawn at 0.4 when disabled; the keyboard focus ring around it.
T.Button {
    id: control

    property string symbol
    property color tint: Theme.palette.brand
    property real symbolSize: 14
    property real symbolRotation: 0

    implicitWidth: Math.max(30, implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(32, implicitContentHeight + topPadding + bottomPadding)
    padding: 4
    horizontalPadding: control.text.length > 0 ? 6 : 4
    font: Theme.ui(13, Font.Medium)
    opacity: enabled ? (down ? 0.7 : 1) : 0.4
    focusPolicy: Qt.TabFocus
    Accessible.name: control.text

    contentItem: RowLayout {
        spacing: 6

        PLSymbol {
            Layout.alignment: Qt.AlignVCenter
            visible: control.symbol.length > 0
            name: control.symbol
            size: control.symbolSize
            color: control.tint
            rotation: control.symbolRotation
        }
        Text {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignVCenter
            visible: control.text.length > 0
            text: control.text
            textFormat: Text.PlainText
            font: control.font
            color: control.tint
            elide: Text.ElideRight
        }
    }
    background: Rectangle {
        radius: 5
        color: control.hovered && control.enabled ? Theme.palette.panelAlt : "transparent"

        PLFocusRing {
            target: control
        }
    }
}
