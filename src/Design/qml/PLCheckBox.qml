import QtQuick
import QtQuick.Templates as T
import PelorinLink.Design

// The check box: a rounded square on the leading side, filled with brand and ticked while
// checked, then its label, which wraps. Drawn at 0.4 when disabled.
T.CheckBox {
    id: control

    implicitWidth: Math.max(implicitBackgroundWidth, implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitContentHeight, implicitIndicatorHeight) + topPadding + bottomPadding
    padding: 0
    spacing: 8
    font: Theme.ui(12, Font.Normal)
    opacity: enabled ? 1 : 0.4
    Accessible.name: text

    indicator: Rectangle {
        implicitWidth: 18
        implicitHeight: 18
        x: control.leftPadding
        y: control.topPadding + (control.availableHeight - height) / 2
        radius: 4
        color: control.checked ? Theme.palette.brand : "transparent"
        border.width: control.checked ? 0 : 1.5
        border.color: Theme.palette.inkMuted

        PLSymbol {
            anchors.centerIn: parent
            visible: control.checked
            name: "checkmark"
            size: 11
            color: Theme.palette.onBrand
        }
        PLFocusRing {
            target: control
        }
    }
    contentItem: Text {
        leftPadding: control.indicator.width + control.spacing
        text: control.text
        textFormat: Text.PlainText
        font: control.font
        color: Theme.palette.ink
        verticalAlignment: Text.AlignVCenter
        wrapMode: Text.Wrap
    }
}
