import QtQuick
import PelorinLink.Design

// A plain button: ink on the second surface in a hairline frame, or brand text alone when
// `flat`; the keyboard focus ring around it.
PLButtonBase {
    id: control

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)
    padding: 8
    horizontalPadding: 12
    font: Theme.ui(13, Font.Medium)
    opacity: enabled ? (down ? 0.85 : 1) : 0.4

    contentItem: Text {
        text: Theme.mnemonicLabel(control.text)
        textFormat: Text.StyledText
        font: control.font
        color: control.flat ? Theme.palette.brand : Theme.palette.ink
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }
    background: Rectangle {
        implicitWidth: 64
        implicitHeight: 30
        radius: 5
        color: control.flat ? (control.hovered ? Theme.palette.panel : "transparent") : Theme.palette.panelAlt
        border.width: control.flat ? 0 : 1
        border.color: Theme.palette.line
    }
}
