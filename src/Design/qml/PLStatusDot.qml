import QtQuick
import PelorinLink.Design

// An 8-point dot in its tone. A pulsing dot (a live link, a running relay) wears a ring: when it
// starts pulsing, comes into view or changes tone, the ring grows from the dot to 2.4 times its
// size and fades, every 1.6 s, `pulseCycles` times, then settles as a still halo around the dot
// for as long as it pulses. The ring never runs for ever: a running animation has the whole
// window drawn at every frame, which on a software renderer costs a good part of a core.
// Under reduce motion the halo shows at once, without the pulse; a dot that is not pulsing
// shows no ring.
Item {
    id: root

    property int tone: PLTone.Neutral
    property bool pulsing: false
    /** How many times the ring pulses before it settles. */
    property int pulseCycles: 3
    readonly property bool animates: pulsing && visible && !Theme.reduceMotion
    /** The ring is pulsing now (it settles on its own after `pulseCycles`). */
    readonly property bool moving: pulse.running
    readonly property color toneColor: Theme.palette.tone(tone)

    /** The still halo: 15 across, the ring's size at the end of its last beat. */
    readonly property real restScale: 15 / 9
    readonly property real restOpacity: 0.4

    implicitWidth: 8
    implicitHeight: 8
    Accessible.ignored: true

    function sync() {
        pulse.stop()
        ring.scale = root.restScale
        ring.pulseOpacity = root.restOpacity
        if (root.animates)
            pulse.start()
    }
    onAnimatesChanged: sync()
    onToneChanged: if (root.animates) sync()
    Component.onCompleted: sync()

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

        property real pulseOpacity: root.restOpacity

        // A 1-point line centred on the dot's outline: 9 across, 1 thick, inside.
        anchors.centerIn: parent
        width: 9
        height: 9
        radius: 4.5
        color: "transparent"
        border.width: 1
        border.color: root.toneColor
        scale: root.restScale
        opacity: root.moving ? pulseOpacity : 0
    }
    // Drawn at its own size rather than scaled, so its line stays 1 point thick and round.
    Rectangle {
        objectName: "restRing"
        anchors.centerIn: parent
        width: 15
        height: 15
        radius: 7.5
        color: "transparent"
        border.width: 1
        border.color: root.toneColor
        opacity: root.pulsing && !root.moving ? root.restOpacity : 0
    }
    SequentialAnimation {
        id: pulse
        objectName: "pulse"

        SequentialAnimation {
            loops: root.pulseCycles
            ParallelAnimation {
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
        // From the dot out to the halo, fading in: the last beat ends where the ring rests.
        ParallelAnimation {
            NumberAnimation {
                target: ring
                property: "scale"
                from: 1
                to: root.restScale
                duration: 800
                easing.type: Easing.OutCubic
            }
            NumberAnimation {
                target: ring
                property: "pulseOpacity"
                from: 0.65
                to: root.restOpacity
                duration: 800
                easing.type: Easing.OutCubic
            }
        }
    }
}
