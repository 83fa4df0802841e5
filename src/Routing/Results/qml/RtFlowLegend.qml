import QtQuick
import PelorinLink.Design
import PelorinLink.Routing

// Coloured dots with their labels: on one row when they fit the width, else one per line.
Item {
    id: legend

    // the entries (RtLegendEntry): a colour of the route's own, drawn as the theme draws it
    property var items: []
    readonly property bool oneRow: measure.implicitWidth <= width

    implicitWidth: measure.implicitWidth
    implicitHeight: grid.implicitHeight

    component Entry: Row {
        id: legendEntry
        property rtLegendEntry entry
        spacing: 4
        Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            width: 8
            height: 8
            radius: 4
            color: Theme.palette.ownColor(legendEntry.entry.color)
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
                id: measured
                required property rtLegendEntry modelData
                entry: measured.modelData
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
                id: shown
                required property rtLegendEntry modelData
                entry: shown.modelData
            }
        }
    }
}
