import QtQuick
import QtQuick.Controls
import PelorinLink.Design
import PelorinLink.Performance

// A sortable table of a performance model: a header of column titles, those with a sort key
// clickable (again to reverse), over rows in the sort's order. A row is picked by a click
// or Return; the row under the pointer is lit, and the row the host says is picked (`isPicked`,
// a function of a row's model) stands out. Columns are { title, role, width, sortKey, colorRole }.
Item {
    id: root

    required property var columns
    required property PerfTableSort sorted
    property real minimumHeight: 220
    // past this many rows the table scrolls in itself
    property int shownRows: 12
    readonly property real rowHeight: 28
    // the columns' widths are for the widest table; a narrower one shrinks them alike
    readonly property real naturalWidth: columns.reduce((sum, column) => sum + column.width, 0)
    readonly property real widthScale: width > 0 && naturalWidth > width ? width / naturalWidth : 1

    /** Whether a row (its model) is the one picked; none when unset. */
    property var isPicked: null

    signal picked(int sourceRow)

    implicitWidth: naturalWidth
    implicitHeight: Math.max(minimumHeight, header.height + Math.min(rowsGate.count, shownRows) * rowHeight)

    Row {
        id: header
        Repeater {
            model: root.columns
            PLButtonBase {
                id: headerCell
                required property var modelData
                readonly property bool sortable: modelData.sortKey !== undefined
                readonly property bool sortedHere: sortable && root.sorted.sortKey === modelData.sortKey
                objectName: "perfHeader-" + modelData.title
                width: modelData.width * root.widthScale
                height: 30
                enabled: sortable
                focusPolicy: sortable ? Qt.StrongFocus : Qt.NoFocus
                text: modelData.title + (sortedHere ? (root.sorted.ascending ? " ▲" : " ▼") : "")
                Accessible.name: modelData.title
                onClicked: root.sorted.sortBy(modelData.sortKey)
                contentItem: Text {
                    leftPadding: 8
                    text: headerCell.text
                    textFormat: Text.PlainText
                    font: Theme.ui(11, Font.DemiBold)
                    color: headerCell.sortedHere ? Theme.palette.brand : Theme.palette.inkMuted
                    verticalAlignment: Text.AlignVCenter
                    elide: Text.ElideRight
                }
                background: Rectangle {
                    color: headerCell.hovered && headerCell.sortable ? Theme.palette.panelAlt : "transparent"
                    radius: 4
                }
            }
        }
    }
    Rectangle {
        y: header.height
        width: header.width
        height: 1
        color: Theme.palette.line
    }
    PerfRowsGate {
        id: rowsGate
        shown: list.visible
        model: root.sorted
    }
    ListView {
        id: list
        objectName: "perfTableRows"
        y: header.height + 1
        width: header.width
        height: root.height - y
        clip: true
        model: rowsGate.rows
        boundsBehavior: Flickable.StopAtBounds
        keyNavigationEnabled: true
        activeFocusOnTab: true
        ScrollBar.vertical: ScrollBar {}
        Keys.onReturnPressed: if (currentIndex >= 0) root.picked(root.sorted.sourceRow(currentIndex))
        Keys.onEnterPressed: if (currentIndex >= 0) root.picked(root.sorted.sourceRow(currentIndex))
        delegate: Rectangle {
            id: rowItem
            required property var model
            required property int index
            width: list.width
            height: root.rowHeight
            readonly property bool chosen: root.isPicked ? root.isPicked(rowItem.model) : false
            color: chosen ? Qt.alpha(Theme.palette.brand, 0.14)
                 : rowArea.containsMouse || (ListView.isCurrentItem && list.activeFocus) ? Theme.palette.panelAlt
                 : "transparent"
            Row {
                anchors.verticalCenter: parent.verticalCenter
                Repeater {
                    model: root.columns
                    Text {
                        required property var modelData
                        width: modelData.width * root.widthScale
                        leftPadding: 8
                        text: rowItem.model[modelData.role]
                        textFormat: Text.PlainText
                        font: Theme.mono(12, Font.Normal)
                        color: modelData.colorRole ? rowItem.model[modelData.colorRole] : Theme.palette.ink
                        elide: Text.ElideRight
                    }
                }
            }
            Rectangle {
                anchors.bottom: parent.bottom
                width: parent.width
                height: 1
                color: Theme.palette.line
                opacity: 0.5
            }
            Rectangle {
                objectName: "pickedMark"
                visible: rowItem.chosen
                width: 3
                height: parent.height
                color: Theme.palette.brand
            }
            MouseArea {
                id: rowArea
                anchors.fill: parent
                hoverEnabled: true
                cursorShape: Qt.PointingHandCursor
                onClicked: {
                    list.currentIndex = rowItem.index
                    root.picked(root.sorted.sourceRow(rowItem.index))
                }
                // the second click of a double click is not a second pick, which would release it
                onDoubleClicked: {}
            }
        }
    }
}
