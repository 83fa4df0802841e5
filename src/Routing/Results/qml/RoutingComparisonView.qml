import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Routing

// The comparison of the routes ticked in the routes list: a title bar with "Fermer", then in
// one scrolling column the header, a summary card per route (as many side by side as fit at
// 240 points), the distance chart, the four progress charts, the two distribution charts and
// the closing note. Everything shown comes from `comparison`; "Fermer" emits `closeRequested()`.
Rectangle {
    id: root

    property RoutingComparisonModel comparison: null
    readonly property var charts: comparison ? comparison.charts : []

    signal closeRequested()

    // a sheet opened again starts at its header
    function scrollToTop() {
        scroller.contentY = 0
    }
    function ownLines(lines) {
        return lines.map(l => ({color: Theme.palette.ownColor(l.color), points: l.points}))
    }
    function ownSeries(series) {
        return series.map(s => ({color: Theme.palette.ownColor(s.color), values: s.values}))
    }

    color: Theme.palette.canvas

    component ChartCard: PLCard {
        id: card

        property var chart

        objectName: "chart_" + chart.id
        Layout.fillWidth: true

        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            Text {
                objectName: "chartTitle"
                Layout.fillWidth: true
                text: card.chart.title
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font: Theme.ui(12, Font.DemiBold)
                color: Theme.palette.ink
            }
            Text {
                text: card.chart.subtitle
                textFormat: Text.PlainText
                font: Theme.ui(10, Font.Normal)
                color: Theme.palette.inkMuted
            }
        }
        Text {
            Layout.fillWidth: true
            visible: card.chart.note.length > 0
            text: card.chart.note
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: Theme.ui(11, Font.Normal)
            color: Theme.palette.inkMuted
        }
        RtEvolutionChartItem {
            objectName: "lineChart"
            Layout.fillWidth: true
            Layout.preferredHeight: card.chart.id === "distance" ? 240 : 200
            visible: card.chart.kind === "lines"
            lines: card.chart.kind === "lines" ? root.ownLines(card.chart.lines) : []
            xMarks: card.chart.kind === "lines" ? card.chart.xMarks : []
            tMin: card.chart.kind === "lines" ? card.chart.xMin : 0
            tMax: card.chart.kind === "lines" ? card.chart.xMax : 1
            yMin: card.chart.kind === "lines" ? card.chart.yMin : 0
            yMax: card.chart.kind === "lines" ? card.chart.yMax : 1
            axisColor: Theme.palette.line
            textColor: Theme.palette.inkMuted
            font: Theme.ui(9, Font.Normal)
            Accessible.role: Accessible.Chart
            Accessible.name: card.chart.title
        }
        PLBarChartItem {
            objectName: "barChart"
            Layout.fillWidth: true
            Layout.preferredHeight: 230
            visible: card.chart.kind === "bars"
            labels: card.chart.kind === "bars" ? card.chart.labels : []
            series: card.chart.kind === "bars" ? root.ownSeries(card.chart.series) : []
            yMax: 100
            axisColor: Theme.palette.line
            textColor: Theme.palette.inkMuted
            font: Theme.ui(9, Font.Normal)
            Accessible.role: Accessible.Chart
            Accessible.name: card.chart.title
        }
        RtFlowLegend {
            objectName: "chartLegend"
            Layout.fillWidth: true
            items: root.comparison ? root.comparison.legend : []
        }
    }

    component SummaryCard: PLCard {
        id: summary

        property rtComparisonCard entry

        objectName: "summaryCard"

        RowLayout {
            Layout.fillWidth: true
            spacing: 6
            Rectangle {
                width: 10
                height: 10
                radius: 5
                color: Theme.palette.ownColor(summary.entry.color)
            }
            Text {
                objectName: "summaryLabel"
                Layout.fillWidth: true
                text: summary.entry.label
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                font: Theme.ui(12, Font.DemiBold)
                color: Theme.palette.ink
            }
            Rectangle {
                objectName: "fastestBadge"
                visible: summary.entry.fastest
                implicitWidth: badgeText.implicitWidth + 12
                implicitHeight: badgeText.implicitHeight + 4
                radius: height / 2
                color: Qt.alpha(Theme.palette.ok, 0.1)
                Text {
                    id: badgeText
                    anchors.centerIn: parent
                    text: "Plus rapide"
                    textFormat: Text.PlainText
                    font: Theme.ui(9, Font.DemiBold)
                    color: Theme.palette.ok
                }
            }
        }
        Text {
            Layout.fillWidth: true
            text: summary.entry.sourceLabel
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font: Theme.ui(10, Font.Normal)
            color: Theme.palette.inkMuted
        }
        Column {
            Layout.fillWidth: true
            spacing: 4
            Repeater {
                model: summary.entry.rows
                // a label and its figures on one line, the figures kept whole before the label
                Item {
                    id: summaryRow
                    required property rtLabelValue modelData
                    objectName: "summaryRow"
                    width: parent.width
                    implicitHeight: Math.max(rowLabel.implicitHeight, rowValue.implicitHeight)
                    Accessible.role: Accessible.StaticText
                    Accessible.name: summaryRow.modelData.label + " " + summaryRow.modelData.value
                    Text {
                        id: rowLabel
                        anchors.left: parent.left
                        anchors.right: rowValue.left
                        anchors.rightMargin: 8
                        anchors.verticalCenter: parent.verticalCenter
                        text: summaryRow.modelData.label
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font: Theme.ui(11, Font.Normal)
                        color: Theme.palette.inkMuted
                    }
                    Text {
                        id: rowValue
                        objectName: "rowValue"
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        width: Math.min(implicitWidth, parent.width * 0.62)
                        horizontalAlignment: Text.AlignRight
                        text: summaryRow.modelData.value
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font: Theme.mono(11, Font.Medium)
                        color: Theme.palette.ink
                    }
                }
            }
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.margins: 12
            spacing: 8
            Item {
                Layout.preferredWidth: closeButton.implicitWidth
            }
            Text {
                objectName: "comparisonTitle"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: root.comparison ? root.comparison.title : ""
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font: Theme.ui(15, Font.DemiBold)
                color: Theme.palette.ink
            }
            Button {
                id: closeButton
                objectName: "comparisonClose"
                flat: true
                text: "Fermer"
                onClicked: root.closeRequested()
            }
        }
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: Theme.palette.line
        }
        Flickable {
            id: scroller
            objectName: "comparisonScroll"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            contentWidth: width
            contentHeight: stack.implicitHeight + 32
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {
                policy: ScrollBar.AsNeeded
            }

            ColumnLayout {
                id: stack
                x: 16
                y: 16
                width: scroller.width - 32
                spacing: 14

                Text {
                    objectName: "comparisonHeader"
                    Layout.fillWidth: true
                    text: root.comparison ? root.comparison.header : ""
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font: Theme.ui(12, Font.Normal)
                    color: Theme.palette.inkMuted
                }
                Grid {
                    id: summaryGrid
                    objectName: "summaryGrid"
                    Layout.fillWidth: true
                    // as many columns of at least 240 as fit, 8 apart
                    columns: Math.max(1, Math.floor((stack.width + 8) / (240 + 8)))
                    columnSpacing: 8
                    rowSpacing: 8
                    Repeater {
                        model: root.comparison ? root.comparison.cards : []
                        SummaryCard {
                            id: summaryCard
                            required property rtComparisonCard modelData
                            width: (stack.width - (summaryGrid.columns - 1) * 8) / summaryGrid.columns
                            entry: summaryCard.modelData
                        }
                    }
                }
                Column {
                    Layout.fillWidth: true
                    spacing: 14
                    Repeater {
                        model: root.charts
                        ChartCard {
                            required property var modelData
                            width: stack.width
                            chart: modelData
                        }
                    }
                }
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 6
                    PLSymbol {
                        Layout.alignment: Qt.AlignTop
                        name: "bolt.fill"
                        size: 11
                        color: Theme.palette.inkMuted
                    }
                    Text {
                        objectName: "comparisonNote"
                        Layout.fillWidth: true
                        text: root.comparison ? root.comparison.note : ""
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font: Theme.ui(11, Font.Normal)
                        color: Theme.palette.inkMuted
                    }
                }
            }
        }
    }
}
