import QtQuick
import QtQuick.Templates as T
import PelorinLink.Design

// A thin muted handle that thickens under the pointer; shown while scrolling, or always
// with the AlwaysOn policy.
T.ScrollBar {
    id: control

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)
    padding: 2
    visible: policy !== T.ScrollBar.AlwaysOff
    minimumSize: orientation === Qt.Horizontal ? height / width : width / height

    contentItem: Rectangle {
        implicitWidth: control.interactive ? (control.hovered || control.pressed ? 8 : 6) : 2
        implicitHeight: control.interactive ? (control.hovered || control.pressed ? 8 : 6) : 2
        radius: Math.min(width, height) / 2
        color: control.pressed ? Theme.palette.ink : Theme.palette.inkMuted
        opacity: control.policy === T.ScrollBar.AlwaysOn || (control.active && control.size < 1.0) ? 0.7 : 0

        Behavior on opacity {
            NumberAnimation {
                duration: 200
            }
        }
    }
}
