import QtQuick
import PelorinLink.Design

// The glass surface that floating elements over the map and media sit on: a translucent fill,
// the night-red tint and a 1-point border, in a rounded rectangle (radius 8 unless set), a
// capsule or a circle. Place it behind the content, filling it. There is no live blur, and
// `interactive` draws the same glass.
//
// A glass surface floats over the map: the presses, clicks and wheel turns that land on it and
// that its content leaves go no further (`PLInputShield`). Only the glass of a control (an
// `interactive` one, or a control's background) leaves them to that control.
Item {
    id: root

    enum Shape { RoundedRectangle, Capsule, Circle }

    property int shape: PLGlass.RoundedRectangle
    property real cornerRadius: 8
    property bool interactive: false

    // beside the glass under its item rather than inside it, and below that item: the item's own
    // handlers (a tap on a pill) and every control over the glass take their events first
    PLInputShield {
        parent: root.parent
        x: root.x
        y: root.y
        width: root.width
        height: root.height
        z: -1000
        visible: root.visible
        enabled: root.enabled && !root.interactive && !(root.parent && root.parent.background === root)
    }

    Item {
        id: surface

        readonly property real side: Math.min(root.width, root.height)
        readonly property real cornerRadius: root.shape === PLGlass.RoundedRectangle ? root.cornerRadius : side / 2

        anchors.centerIn: parent
        width: root.shape === PLGlass.Circle ? side : root.width
        height: root.shape === PLGlass.Circle ? side : root.height

        Rectangle {
            objectName: "glassFill"
            anchors.fill: parent
            radius: surface.cornerRadius
            color: Theme.glass.fill
        }
        Rectangle {
            objectName: "glassTint"
            anchors.fill: parent
            radius: surface.cornerRadius
            color: Theme.glass.tint
        }
        Rectangle {
            objectName: "glassStroke"
            anchors.fill: parent
            radius: surface.cornerRadius
            color: "transparent"
            border.width: 1
            border.color: Theme.glass.stroke
        }
    }
}
