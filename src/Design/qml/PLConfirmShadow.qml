import QtQuick

// The soft shadow under the confirmation card (black at 0.28, 12 down, about 30 of blur),
// built from stacked rounded rectangles because Qt Quick 6.4 has no blur effect of its own.
Item {
    id: root

    readonly property int layers: 15

    Repeater {
        model: root.layers

        delegate: Rectangle {
            required property int index

            x: -2 * index
            y: 12 - 2 * index
            width: root.width + 4 * index
            height: root.height + 4 * index
            radius: 12 + 2 * index
            color: "black"
            opacity: 0.28 / root.layers
        }
    }
}
