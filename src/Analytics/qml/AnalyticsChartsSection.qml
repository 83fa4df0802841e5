import QtQuick
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Analytics

// "Courbes temporelles": a speed panel in knots and an angle panel in degrees, side by side or
// stacked by the graphs per row, each with its legend; an empty state under two samples, a
// hint when no series is selected.
Column {
    id: section

    required property AnalyticsScreenModel screen

    objectName: "analyticsCharts"
    spacing: 8

    Text {
        text: "Courbes temporelles"
        textFormat: Text.PlainText
        font: Theme.ui(16, Font.Bold)
        color: Theme.palette.ink
    }
    Text {
        width: section.width
        text: "Vitesses (kn) et angles (°) sur axes séparés — sélectionnez les séries à afficher."
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
        font: Theme.ui(12, Font.Normal)
        color: Theme.palette.inkMuted
    }
    PLEmptyState {
        objectName: "chartsWaiting"
        visible: section.screen.chartState === "waiting"
        width: section.width
        systemImage: "chart.xyaxis.line"
        title: "En attente de données sur cette fenêtre"
        message: "Aucune donnée télémétrique sur cette fenêtre — élargissez la période."
    }
    Text {
        objectName: "chartsNone"
        visible: section.screen.chartState === "none"
        text: "Sélectionnez au moins une série ci-dessus."
        textFormat: Text.PlainText
        font: Theme.ui(13, Font.Normal)
        color: Theme.palette.inkMuted
    }

    component Panel: Rectangle {
        id: panel
        required property string title
        required property string kind
        required property list<analyticsChip> legend
        objectName: "panel-" + kind
        visible: section.screen.chartState === "panels" && legend.length > 0
        width: grid.cellWidth
        implicitHeight: panelColumn.implicitHeight + 28
        color: Theme.palette.panelAlt
        radius: 16
        border.width: 1
        border.color: Theme.palette.line
        Column {
            id: panelColumn
            x: 14
            y: 14
            width: panel.width - 28
            spacing: 8
            RowLayout {
                width: parent.width
                Text {
                    text: panel.title
                    textFormat: Text.PlainText
                    font: Theme.ui(13, Font.DemiBold)
                    color: Theme.palette.inkMuted
                    Layout.fillWidth: true
                    elide: Text.ElideRight
                }
                Row {
                    spacing: 10
                    Repeater {
                        model: panel.legend
                        delegate: Row {
                            id: legendEntry
                            required property analyticsChip modelData
                            objectName: "legend-" + modelData.key
                            spacing: 4
                            Rectangle {
                                anchors.verticalCenter: parent.verticalCenter
                                width: 8
                                height: 8
                                radius: 4
                                color: legendEntry.modelData.color
                            }
                            Text {
                                text: legendEntry.modelData.shortLabel
                                textFormat: Text.PlainText
                                font: Theme.ui(11, Font.DemiBold)
                                color: Theme.palette.inkMuted
                            }
                        }
                    }
                }
            }
            AnalyticsChartPlot {
                objectName: "plot-" + panel.kind
                width: parent.width
                height: 240
                screen: section.screen
                kind: panel.kind
                Accessible.role: Accessible.Chart
                Accessible.name: panel.title
            }
        }
    }

    Grid {
        id: grid
        objectName: "chartsGrid"
        visible: section.screen.chartState === "panels"
        width: section.width
        columns: section.screen.chartColumns
        columnSpacing: 12
        rowSpacing: 12
        readonly property real cellWidth: (width - (columns - 1) * columnSpacing) / columns
        Panel {
            title: "Vitesses · kn"
            kind: "speed"
            legend: section.screen.speedLegend
        }
        Panel {
            title: "Angles · degrés"
            kind: "angle"
            legend: section.screen.angleLegend
        }
    }
}
