import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Waypoints

// The roadbook of the route detail: the wide table, scrolled sideways, or one card per point
// when `compact`; the rows scroll within `maximumHeight`. Then the notice of a route without
// wind data.
ColumnLayout {
    id: root

    required property RouteRoadbookModel roadbook
    property bool compact: false
    property real maximumHeight: 480
    /** The widths of the table's columns: the state, the 17 values, the action. */
    readonly property var columnWidths: [28, 196, 96, 156, 168, 104, 118, 56, 56, 72, 72, 76, 56, 132, 76, 64, 76, 100, 72]
    readonly property real tableWidth: columnWidths.reduce((sum, width) => sum + width, 0)
    readonly property var titles: ["", "Point", "Isochrone", "Date / heure", "Position", "Allure", "Voile / moteur",
        "Cap", "COG", "STW", "SOG", "TWS", "TWD", "TWA", "Rafale", "Mer", "Courant", "Manœuvre", ""]

    signal chosen(int index)

    spacing: 10

    function inkOf(color) {
        return color === "" ? Theme.palette.ink : color === "muted" ? Theme.palette.inkMuted : color
    }
    function stateSymbol(state) {
        return state === "passed" ? "checkmark" : state === "target" ? "flag.fill" : "circle"
    }
    function stateColor(state, table) {
        return state === "passed" ? Theme.palette.ok : state === "target" ? Theme.palette.brand
                                  : table ? "transparent" : Theme.palette.inkMuted
    }

    // The table.
    Flickable {
        id: sideways
        objectName: "roadbookTable"
        Layout.fillWidth: true
        visible: !root.compact
        implicitHeight: tableColumn.implicitHeight + 12
        contentWidth: root.tableWidth
        contentHeight: height
        flickableDirection: Flickable.HorizontalFlick
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.horizontal: ScrollBar {
            policy: ScrollBar.AlwaysOn
        }

        Column {
            id: tableColumn
            width: root.tableWidth

            Row {
                objectName: "roadbookHeader"
                height: 26
                Repeater {
                    model: root.titles
                    delegate: Text {
                        required property int index
                        required property string modelData
                        width: root.columnWidths[index]
                        height: 26
                        verticalAlignment: Text.AlignVCenter
                        text: modelData
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font: Theme.ui(11, Font.DemiBold)
                        color: Theme.palette.inkMuted
                    }
                }
            }
            Rectangle {
                width: root.tableWidth
                height: 1
                color: Theme.palette.line
            }
            ListView {
                id: tableRows
                objectName: "roadbookRows"
                width: root.tableWidth
                height: Math.min(count * 44, root.maximumHeight)
                clip: true
                interactive: contentHeight > height
                boundsBehavior: Flickable.StopAtBounds
                model: root.compact ? null : root.roadbook
                ScrollBar.vertical: ScrollBar {}

                delegate: Row {
                    id: tableRow
                    required property int pointIndex
                    required property string pointState
                    required property var cells
                    required property string action

                    objectName: "roadbookRow_" + pointIndex
                    height: 44
                    opacity: pointState === "passed" ? 0.55 : 1

                    Item {
                        width: root.columnWidths[0]
                        height: parent.height
                        PLSymbol {
                            anchors.verticalCenter: parent.verticalCenter
                            name: root.stateSymbol(tableRow.pointState)
                            size: 14
                            color: root.stateColor(tableRow.pointState, true)
                        }
                    }
                    Repeater {
                        model: tableRow.cells
                        delegate: Column {
                            id: legRow
                            required property int index
                            required property waypointRoadbookCell modelData
                            width: root.columnWidths[legRow.index + 1]
                            anchors.verticalCenter: parent ? parent.verticalCenter : undefined
                            Text {
                                objectName: "roadbookCell"
                                width: parent.width - 8
                                text: legRow.modelData.text
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                font: legRow.index === 0 ? Theme.ui(12, Font.DemiBold) : Theme.mono(12, Font.Medium)
                                color: root.inkOf(legRow.modelData.color)
                            }
                            Text {
                                visible: legRow.modelData.second.length > 0
                                width: parent.width - 8
                                text: legRow.modelData.second
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                font: Theme.mono(11, Font.Medium)
                                color: Theme.palette.inkMuted
                            }
                        }
                    }
                    Item {
                        width: root.columnWidths[18]
                        height: parent.height
                        ZoneIconButton {
                            objectName: "roadbookAction"
                            anchors.verticalCenter: parent.verticalCenter
                            visible: tableRow.action.length > 0
                            enabled: tableRow.action === "Aller"
                            text: tableRow.action
                            onClicked: root.chosen(tableRow.pointIndex)
                        }
                    }
                }
            }
        }
    }

    // The cards.
    ListView {
        id: cards
        objectName: "roadbookCards"
        Layout.fillWidth: true
        visible: root.compact && count > 0
        implicitHeight: Math.min(contentHeight, root.maximumHeight)
        clip: true
        spacing: 8
        boundsBehavior: Flickable.StopAtBounds
        model: root.compact ? root.roadbook : null
        ScrollBar.vertical: ScrollBar {}

        delegate: PLCard {
            id: card
            required property int pointIndex
            required property string pointState
            required property string cardTitle
            required property string cardTime
            required property string cardDetail
            required property var chips
            required property string action

            objectName: "roadbookCard_" + pointIndex
            width: ListView.view.width
            opacity: pointState === "passed" ? 0.55 : 1

            RowLayout {
                Layout.fillWidth: true
                spacing: 8
                PLSymbol {
                    name: root.stateSymbol(card.pointState)
                    size: 14
                    color: root.stateColor(card.pointState, false)
                }
                Text {
                    Layout.fillWidth: true
                    text: card.cardTitle
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font: Theme.ui(13, Font.DemiBold)
                    color: Theme.palette.ink
                }
                ZoneIconButton {
                    visible: card.action.length > 0
                    enabled: card.action === "Aller"
                    text: card.action
                    onClicked: root.chosen(card.pointIndex)
                }
            }
            Text {
                Layout.fillWidth: true
                text: card.cardTime
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font: Theme.ui(12, Font.Normal)
                color: Theme.palette.inkMuted
            }
            Text {
                Layout.fillWidth: true
                text: card.cardDetail
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: Theme.mono(12, Font.Medium)
                color: Theme.palette.ink
            }
            Flow {
                Layout.fillWidth: true
                visible: card.chips.length > 0
                spacing: 6
                Repeater {
                    model: card.chips
                    delegate: Rectangle {
                        id: noteRow
                        required property string modelData
                        implicitWidth: chipText.implicitWidth + 14
                        implicitHeight: chipText.implicitHeight + 6
                        radius: height / 2
                        color: Theme.palette.panelAlt
                        Text {
                            id: chipText
                            anchors.centerIn: parent
                            text: noteRow.modelData
                            textFormat: Text.PlainText
                            font: Theme.ui(11, Font.DemiBold)
                            color: Theme.palette.ink
                        }
                    }
                }
            }
        }
    }

    Text {
        objectName: "roadbookNotice"
        Layout.fillWidth: true
        visible: root.roadbook.windNotice
        text: "Vent, allure et voiles manquent sur cette route : renvoyez le routage dans Navigation pour les obtenir."
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: Theme.ui(12, Font.Normal)
        color: Theme.palette.inkMuted
    }
}
