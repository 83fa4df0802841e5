import QtQuick
import PelorinLink.Design

// An 8-point dot in its tone; while `pulsing` (and reduce motion is off) a ring grows from it
// to 2.4 times its size and fades, every 1.6 s. A dot that is not shown (its sheet closed, its
// screen hidden) stays still: a running animation has the whole window drawn at every frame.
Item {
    id: root

    property int tone: PLTone.Neutral
    property bool pulsing: false
    readonly property bool animates: pulsing && visible && !Theme.reduceMotion
    readonly property color toneColor: Theme.palette.tone(tone)

    implicitWidth: 8
    implicitHeight: 8
    Accessible.ignored: true

    onAnimatesChanged: {
        if (!animates) {
            ring.scale = 1
            ring.pulseOpacity = 0.65
        }
    }

    Rectangle {
        anchors.centerIn: parent
        width: 8
        height: 8
        radius: 4
        color: root.toneColor
    }
    Rectangle {
        id: ring
        objectName: "pulseRing"

        property real pulseOpacity: 0.65

        // A 1-point line centred on the dot's outline: 9 across, 1 thick, inside.
        anchors.centerIn: parent
        width: 9
        height: 9
        radius: 4.5
        color: "transparent"
        border.width: 1
        border.color: root.toneColor
        opacity: root.animates ? pulseOpacity : 0
    }
    ParallelAnimation {
        objectName: "pulse"
        running: root.animates
        loops: Animation.Infinite

        NumberAnimation {
            target: ring
            property: "scale"
            from: 1
            to: 2.4
            duration: 1600
            easing.type: Easing.Bezier
            easing.bezierCurve: [0, 0, 0.58, 1, 1, 1]
        }
        NumberAnimation {
            target: ring
            property: "pulseOpacity"
            from: 0.65
            to: 0
            duration: 1600
            easing.type: Easing.Bezier
            easing.bezierCurve: [0, 0, 0.58, 1, 1, 1]
        }
    }
}
