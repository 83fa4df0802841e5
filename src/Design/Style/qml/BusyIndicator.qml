import QtQuick
import QtQuick.Templates as T
import PelorinLink.Design

// The indeterminate spinner: eight dots on a ring in `color` (brand unless set), fading
// behind the leading one as the ring turns.
T.BusyIndicator {
    id: control

    property color color: Theme.palette.brand

    implicitWidth: 28
    implicitHeight: 28

    contentItem: Item {
        id: ring

        readonly property real dot: Math.max(2, Math.min(width, height) / 6)

        implicitWidth: 28
        implicitHeight: 28
        opacity: control.running ? 1 : 0
        visible: opacity > 0

        Repeater {
            model: 8

            delegate: Rectangle {
                required property int index

                x: ring.width / 2 - width / 2 + (ring.width - ring.dot) / 2 * Math.sin(index * Math.PI / 4)
                y: ring.height / 2 - height / 2 - (ring.height - ring.dot) / 2 * Math.cos(index * Math.PI / 4)
                width: ring.dot
                height: ring.dot
                radius: ring.dot / 2
                color: control.color
                opacity: 0.25 + 0.75 * index / 7
            }
        }
        RotationAnimator on rotation {
            running: control.running && control.visible && !Theme.reduceMotion
            from: 0
            to: 360
            duration: 1000
            loops: Animation.Infinite
        }
    }
}
