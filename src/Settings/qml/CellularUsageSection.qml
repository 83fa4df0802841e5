import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Settings

// "Consommation data SIM": today, seven days and this month side by side (stacked when the
// pane is narrow), then the received and sent bytes of the last fourteen days, stacked.
SettingsFormSection {
    id: root
    objectName: "cellularUsageSection"

    required property TrackerSettingsModel model
    readonly property color receivedColor: Theme.palette.brand
    readonly property color sentColor: Theme.palette.warn
    // the summaries side by side while each keeps room for its widest line
    readonly property int periodColumns: width >= 3 * 150 + 28 ? 3 : 1

    header: "Consommation data SIM"
    footer: root.model.usageFooter

    component Swatch: RowLayout {
        property alias color: mark.color
        property alias text: label.text
        spacing: 6
        Rectangle {
            id: mark
            implicitWidth: 10
            implicitHeight: 10
            radius: 2
        }
        Text {
            id: label
            textFormat: Text.PlainText
            font: Theme.ui(11, Font.Normal)
            color: Theme.palette.inkMuted
        }
    }

    BusyIndicator {
        objectName: "usageLoading"
        visible: !root.model.hasUsage && !root.model.usageUnavailable
        running: visible
        implicitWidth: 20
        implicitHeight: 20
    }
    Text {
        objectName: "usageUnavailable"
        width: parent.width
        visible: root.model.usageUnavailable
        text: "Consommation SIM momentanément indisponible."
        textFormat: Text.PlainText
        font: Theme.ui(13, Font.Normal)
        color: Theme.palette.inkMuted
        wrapMode: Text.Wrap
    }
    Grid {
        objectName: "usagePeriods"
        width: parent.width
        visible: root.model.hasUsage
        columns: root.periodColumns
        columnSpacing: 12
        rowSpacing: 10
        Repeater {
            model: root.model.periods
            delegate: Column {
                id: period
                required property trackerUsagePeriod modelData
                required property int index
                objectName: "usagePeriod_" + index
                width: parent ? (parent.width - (root.periodColumns - 1) * 12) / root.periodColumns : 0
                spacing: 3
                Text {
                    text: period.modelData.title
                    textFormat: Text.PlainText
                    font: Theme.ui(11, Font.Normal)
                    color: Theme.palette.inkMuted
                }
                Text {
                    objectName: "usageTotal"
                    text: period.modelData.total
                    textFormat: Text.PlainText
                    font: Theme.mono(17, Font.DemiBold)
                    color: Theme.palette.ink
                }
                Text {
                    objectName: "usageDetail"
                    text: period.modelData.detail
                    textFormat: Text.PlainText
                    font: Theme.mono(10, Font.Normal)
                    color: Theme.palette.inkMuted
                }
                Text {
                    objectName: "usageOta"
                    visible: period.modelData.ota.length > 0
                    text: period.modelData.ota
                    textFormat: Text.PlainText
                    font: Theme.ui(10, Font.Normal)
                    color: Theme.palette.inkMuted
                }
            }
        }
    }
    PLBarChartItem {
        objectName: "usageChart"
        width: parent.width
        height: 110
        visible: root.model.hasUsage
        stacked: true
        valueMarks: false
        yMax: 0
        labels: root.model.dayLabels
        series: [{ color: root.receivedColor, values: root.model.dayReceived },
                 { color: root.sentColor, values: root.model.daySent }]
        axisColor: Theme.palette.line
        textColor: Theme.palette.inkMuted
        font: Theme.ui(8, Font.Normal)
        Accessible.role: Accessible.Chart
        Accessible.name: "Historique quotidien de consommation SIM"
    }
    RowLayout {
        visible: root.model.hasUsage
        spacing: 14
        Swatch {
            color: root.receivedColor
            text: "↓ reçu"
        }
        Swatch {
            color: root.sentColor
            text: "↑ envoyé"
        }
    }
    Button {
        objectName: "usageRefresh"
        text: "Actualiser"
        flat: true
        onClicked: root.model.refreshUsage()
    }
}
