import QtQuick
import PelorinLink.Design
import PelorinLink.Routing.UI

// The speed matrix of the custom polar page: a row of angles, then one row per wind speed with
// one field per angle (one decimal, 0 to 40 kn). A cell neither matrix holds shows 0,0 and is
// not editable; a text that is no number writes nothing. Tab goes from cell to cell along the
// rows, skipping the cells that cannot be edited.
Grid {
    id: root

    property var page: ({})
    property QtObject preferences
    readonly property var angles: page.twaLabels ?? []
    readonly property var speeds: page.twsLabels ?? []
    // the TWS column's width and each row's height, which the pinned labels over it repeat
    readonly property real labelWidth: Math.max(headerLabel.implicitWidth, 44)
    readonly property real headerHeight: headerLabel.implicitHeight
    readonly property real rowHeight: 28

    x: 6
    y: 6
    columns: angles.length + 1
    columnSpacing: 4
    rowSpacing: 4
    horizontalItemAlignment: Grid.AlignHCenter
    verticalItemAlignment: Grid.AlignVCenter

    Text {
        id: headerLabel
        width: root.labelWidth
        text: "TWS \\ TWA"
        textFormat: Text.PlainText
        font: Theme.mono(10, Font.Medium)
        color: Theme.palette.inkMuted
    }
    Repeater {
        model: root.angles
        delegate: Text {
            required property string modelData
            text: modelData
            textFormat: Text.PlainText
            font: Theme.mono(10, Font.Medium)
            color: Theme.palette.inkMuted
        }
    }
    Repeater {
        model: (root.page.cells ?? []).length * (root.angles.length + 1)
        delegate: Loader {
            required property int index
            readonly property int row: Math.floor(index / (root.angles.length + 1))
            readonly property int column: index % (root.angles.length + 1) - 1
            sourceComponent: column < 0 ? rowLabel : cell
        }
    }
    Component {
        id: rowLabel
        Text {
            width: root.labelWidth
            height: root.rowHeight
            verticalAlignment: Text.AlignVCenter
            text: root.page.twsLabels[parent.row]
            textFormat: Text.PlainText
            font: Theme.mono(10, Font.Medium)
            color: Theme.palette.inkMuted
        }
    }
    Component {
        id: cell
        RtNumberField {
            readonly property var data: root.page.cells[parent.row][parent.column]
            objectName: "cell_" + parent.row + "_" + parent.column
            implicitWidth: 52
            implicitHeight: root.rowHeight
            fontSize: 11
            value: data.value
            from: 0
            to: 40
            step: 0.1
            enabled: data.editable
            opacity: enabled ? 1 : 0.5
            accessibleName: data.name
            horizontalCentred: true
            onCommitted: value => root.preferences.setPolarCell(parent.row, parent.column, value)
        }
    }
}
