import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Routing.UI

// The answer of a best start search: one row per tested departure with its bar and figures,
// the recommended departure's card, and the summary with the service's warnings. A usable
// row, or the card's button, applies its departure to the form and calculates it.
ColumnLayout {
    id: root

    required property RtBestStartPanel panel
    property bool storeLoading: panel.storeLoading
    readonly property color violet: panel.violet
    readonly property font timeFont: Theme.mono(11, Font.DemiBold)
    readonly property font statusFont: Theme.mono(10, Font.Medium)
    readonly property color trackColour: Qt.alpha(Theme.palette.inkMuted, 0.15)
    readonly property color bestRowColour: Qt.alpha(violet, 0.15)

    spacing: 10

    /** Rows of one line: 4 points above and below the figures. */
    readonly property real rowHeight: Math.ceil(Math.max(timeMetrics.height, statusMetrics.height)) + 8

    FontMetrics {
        id: timeMetrics
        font: root.timeFont
    }
    FontMetrics {
        id: statusMetrics
        font: root.statusFont
    }

    ToolTip {
        id: rowTip
        property Item shownFor: null
        parent: shownFor
        visible: shownFor !== null
        delay: 600
        text: shownFor ? shownFor.tooltip : ""
    }
    /** The row at `y` in the coordinates of `handler`'s item, or null. */
    function rowAt(handler, y) {
        const at = rows.contentItem.mapFromItem(handler.target, 10, y);
        return rows.itemAt(at.x, at.y);
    }

    // As tall as the router's most departures; a longer answer scrolls within it, so only the
    // rows in view are made.
    ListView {
        id: rows
        objectName: "candidateRows"
        Layout.fillWidth: true
        implicitHeight: Math.min(count, 48) * (root.rowHeight + spacing) - (count > 0 ? spacing : 0)
        spacing: 2
        clip: true
        interactive: count > 48
        boundsBehavior: Flickable.StopAtBounds
        reuseItems: true
        model: root.panel.rows
        ScrollBar.vertical: ScrollBar {
            policy: rows.interactive ? ScrollBar.AsNeeded : ScrollBar.AlwaysOff
        }

        // One pair of handlers for the whole list: a row made for each of hundreds of departures
        // must be light. A row that cannot be used still shows its tooltip; a click does nothing.
        HoverHandler {
            id: hover
            onPointChanged: rowTip.shownFor = root.rowAt(hover, point.position.y)
            onHoveredChanged: if (!hovered) rowTip.shownFor = null
        }
        TapHandler {
            id: tap
            onTapped: eventPoint => {
                const row = root.rowAt(tap, eventPoint.position.y);
                if (row && row.usable)
                    root.panel.apply(row.index);
            }
        }
        delegate: Rectangle {
            id: row

            required property int index
            required property string time
            required property real fraction
            required property string colour
            required property string status
            required property bool usable
            required property bool best
            required property string tooltip

            objectName: "candidateRow"
            width: rows.width
            height: root.rowHeight
            opacity: usable ? 1 : 0.5
            radius: 6
            color: best ? root.bestRowColour : "transparent"
            Accessible.role: Accessible.Button
            Accessible.name: time + ", " + status
            Accessible.description: tooltip
            Accessible.ignored: false
            Accessible.onPressAction: if (usable) root.panel.apply(index)

            Item {
                x: 6
                width: parent.width - 12
                height: parent.height

                Text {
                    id: timeText
                    objectName: "rowTime"
                    width: 98
                    anchors.verticalCenter: parent.verticalCenter
                    text: row.time
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font: root.timeFont
                    color: Theme.palette.ink
                }
                Rectangle {
                    objectName: "rowBar"
                    anchors.left: timeText.right
                    anchors.leftMargin: 6
                    anchors.right: statusText.left
                    anchors.rightMargin: 6
                    anchors.verticalCenter: parent.verticalCenter
                    height: 8
                    radius: 4
                    color: root.trackColour

                    Rectangle {
                        objectName: "rowFill"
                        visible: row.fraction >= 0
                        width: Math.max(0, row.fraction) * parent.width
                        height: parent.height
                        radius: 4
                        color: row.colour
                    }
                }
                Text {
                    id: statusText
                    objectName: "rowStatus"
                    width: 98
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    horizontalAlignment: Text.AlignRight
                    text: row.status
                    textFormat: Text.PlainText
                    elide: Text.ElideLeft
                    font: root.statusFont
                    color: Theme.palette.inkMuted
                }
            }
        }
    }

    Rectangle {
        objectName: "bestCard"
        visible: root.panel.bestCard.shown
        Layout.fillWidth: true
        implicitHeight: bestColumn.implicitHeight + 16
        radius: 8
        color: Qt.alpha(root.violet, 0.10)

        ColumnLayout {
            id: bestColumn
            x: 8
            y: 8
            width: parent.width - 16
            spacing: 4

            Text {
                objectName: "bestTitle"
                Layout.fillWidth: true
                text: root.panel.bestCard.title ?? ""
                textFormat: Text.PlainText
                font: Theme.ui(11, Font.DemiBold)
                color: root.violet
            }
            Text {
                objectName: "bestTimes"
                Layout.fillWidth: true
                text: root.panel.bestCard.times ?? ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: Theme.ui(13, Font.Bold)
                color: Theme.palette.ink
            }
            Text {
                objectName: "bestFigures"
                Layout.fillWidth: true
                text: root.panel.bestCard.figures ?? ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: Theme.ui(11, Font.Normal)
                color: Theme.palette.inkMuted
            }
            Text {
                objectName: "bestQuickest"
                Layout.fillWidth: true
                visible: text !== ""
                text: root.panel.bestCard.quickest ?? ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: Theme.ui(11, Font.Normal)
                color: Theme.palette.inkMuted
            }
            RtBestStartButton {
                objectName: "applyBest"
                text: "Calculer la route pour ce départ"
                symbol: "arrow.right"
                tint: root.violet
                enabled: !root.storeLoading
                onClicked: root.panel.applyBest()
            }
        }
    }
    Text {
        objectName: "noBest"
        visible: !root.panel.bestCard.shown
        Layout.fillWidth: true
        text: "Aucun départ de la fenêtre ne convient."
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: Theme.ui(11, Font.DemiBold)
        color: Theme.palette.danger
    }
    Column {
        objectName: "summary"
        Layout.fillWidth: true
        spacing: 2

        Repeater {
            model: root.panel.summary

            delegate: Text {
                required property string modelData

                width: parent.width
                text: modelData
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: Theme.ui(10, Font.Normal)
                color: Theme.palette.inkMuted
            }
        }
    }
}
