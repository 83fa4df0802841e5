import QtQuick
import QtQuick.Templates as T
import PelorinLink.Design

// The check box: a rounded square on the leading side, filled with brand and ticked while
// checked, then its label, which wraps. Drawn at 0.4 when disabled. The "square" look (the
// maintenance sheets' material) draws the box as the symbols "square" and
// "checkmark.square.fill" instead, in ok when ticked and inkMuted when not, in a box of at
// least 28 points; box and label together are the hit area in both looks.
T.CheckBox {
    id: control

    /** "filled" (the default) or "square". */
    property string look: "filled"
    readonly property bool squareLook: look === "square"

    implicitWidth: Math.max(implicitBackgroundWidth, implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitContentHeight, implicitIndicatorHeight) + topPadding + bottomPadding
    padding: 0
    spacing: 8
    font: Theme.ui(12, Font.Normal)
    opacity: enabled ? 1 : 0.4
    Accessible.name: text

    PLFocusRing {
        target: control
        frame: control.indicator
    }

    indicator: Rectangle {
        implicitWidth: control.squareLook ? 28 : 18
        implicitHeight: control.squareLook ? 28 : 18
        x: control.leftPadding
        y: control.topPadding + (control.availableHeight - height) / 2
        radius: 4
        color: !control.squareLook && control.checked ? Theme.palette.brand : "transparent"
        border.width: control.squareLook || control.checked ? 0 : 1.5
        border.color: Theme.palette.inkMuted

        PLSymbol {
            anchors.centerIn: parent
            visible: control.checked && !control.squareLook
            name: "checkmark"
            size: 11
            color: Theme.palette.onBrand
        }
        PLSymbol {
            objectName: "checkBoxSquare"
            anchors.centerIn: parent
            visible: control.squareLook
            name: control.checked ? "checkmark.square.fill" : "square"
            size: 20
            color: control.checked ? Theme.palette.ok : Theme.palette.inkMuted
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
