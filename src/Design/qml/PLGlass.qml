import QtQuick
import PelorinLink.Design

// The glass surface that floating elements over the map and media sit on: a translucent fill,
// the night-red tint and a 1-point border, in a rounded rectangle (radius 8 unless set), a
// capsule or a circle. Place it behind the content, filling it. There is no live blur, and
// `interactive` draws the same glass.
Item {
    id: root

    enum Shape { RoundedRectangle, Capsule, Circle }

    property int shape: PLGlass.RoundedRectangle
    property real cornerRadius: 8
    property bool interactive: false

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
