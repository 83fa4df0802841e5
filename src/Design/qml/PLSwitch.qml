import QtQuick
import QtQuick.Templates as T
import PelorinLink.Design

// The on/off switch: its label on the leading side, the track on the trailing edge, brand while
// on and the hairline colour while off; `mini` draws the small track. Drawn at 0.4 when
// disabled. A row that shows more than a text replaces `contentItem`.
T.Switch {
    id: control

    property bool mini: false

    implicitWidth: Math.max(implicitBackgroundWidth, implicitContentWidth + implicitIndicatorWidth + spacing + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitContentHeight, implicitIndicatorHeight) + topPadding + bottomPadding
    padding: 0
    spacing: 10
    font: Theme.ui(12, Font.Normal)
    opacity: enabled ? 1 : 0.4
    Accessible.name: text

    PLFocusRing {
        target: control
        frame: control.indicator
    }

    indicator: Rectangle {
        implicitWidth: control.mini ? 28 : 38
        implicitHeight: control.mini ? 16 : 22
        x: control.width - width - control.rightPadding
        y: control.topPadding + (control.availableHeight - height) / 2
        radius: height / 2
        color: control.checked ? Theme.palette.brand : Theme.palette.lineStrong

        Rectangle {
            readonly property real inset: 2
            width: parent.height - 2 * inset
            height: width
            radius: width / 2
            y: inset
            x: control.checked ? parent.width - width - inset : inset
            color: control.checked ? Theme.palette.onBrand : Theme.palette.panelAlt
            Behavior on x {
                enabled: !Theme.reduceMotion
                NumberAnimation { duration: 120 }
            }
        }
    }
    contentItem: Text {
        leftPadding: 0
        rightPadding: control.indicator.width + control.spacing
        text: control.text
        textFormat: Text.PlainText
        font: control.font
        color: Theme.palette.ink
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }
}
