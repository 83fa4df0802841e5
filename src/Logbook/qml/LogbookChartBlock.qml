import QtQuick
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Logbook

// One chart of the outing page: its title, subtitle and unit above a 180-high line chart of the
// history's chosen series, labelled with its title for assistive technologies.
ColumnLayout {
    id: root

    required property string title
    required property string subtitle
    required property string unit
    required property var series
    required property string emptyText
    property LogbookHistoryModel history

    spacing: 4

    RowLayout {
        Layout.fillWidth: true
        spacing: 6
        Text {
            text: root.title
            textFormat: Text.PlainText
            font: Theme.ui(13, Font.DemiBold)
            color: Theme.palette.ink
        }
        Text {
            text: root.subtitle
            textFormat: Text.PlainText
            font: Theme.ui(12, Font.Normal)
            color: Theme.palette.inkMuted
            elide: Text.ElideRight
            Layout.fillWidth: true
        }
        Text {
            text: root.unit
            textFormat: Text.PlainText
            font: Theme.ui(10, Font.DemiBold)
            color: Theme.palette.inkMuted
        }
    }
    LogbookChartsPlot {
        objectName: "chartPlot"
        Layout.fillWidth: true
        Layout.preferredHeight: 180
        history: root.history
        series: root.series
        emptyText: root.emptyText
        Accessible.role: Accessible.Chart
        Accessible.name: root.title
    }
}
