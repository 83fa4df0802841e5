import QtQuick
import PelorinLink.Design

// Coloured dots with their labels: on one row when they fit the width, else one per line.
Item {
    id: legend

    // [{label, color}]
    property var items: []
    readonly property bool oneRow: measure.implicitWidth <= width

    implicitWidth: measure.implicitWidth
    implicitHeight: grid.implicitHeight

    component Entry: Row {
        id: legendEntry
        property var entry
        spacing: 4
        Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            width: 8
            height: 8
            radius: 4
            color: legendEntry.entry.color
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: legendEntry.entry.label
            textFormat: Text.PlainText
            font: Theme.ui(10, Font.Normal)
            color: Theme.palette.inkMuted
        }
    }

    Row {
        id: measure
        visible: false
        spacing: 10
        Repeater {
            model: legend.items
            Entry {
                required property var modelData
                entry: modelData
            }
        }
    }
    Grid {
        id: grid
        objectName: "legendGrid"
        columns: legend.oneRow ? Math.max(legend.items.length, 1) : 1
        columnSpacing: 10
        rowSpacing: 3
        verticalItemAlignment: Grid.AlignVCenter
        Repeater {
            model: legend.items
            Entry {
                required property var modelData
                entry: modelData
            }
        }
    }
}
