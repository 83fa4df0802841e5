import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Navigation

// The trend of one KPI over the last minutes: a window picker, the line of its readings and
// their minimum, mean and maximum, or an empty state before any reading. "OK" asks to close.
Rectangle {
    id: root

    required property string kpi
    property alias minutes: trend.minutes
    property alias telemetry: trend.telemetry
    readonly property alias trendModel: trend

    signal dismissed()

    objectName: "kpiTrendSheet"

    // the sheet floats over the map: what lands beside its controls stays in it
    PLInputShield {
        anchors.fill: parent
        z: -1000
    }
    implicitWidth: 420
    implicitHeight: content.implicitHeight + 32
    color: Theme.palette.panel
    radius: 14
    border.width: 1
    border.color: Theme.palette.line

    KpiTrendModel {
        id: trend
        kpi: root.kpi
        shown: root.visible
    }

    ColumnLayout {
        id: content
        anchors.fill: parent
        anchors.margins: 16
        spacing: 12

        RowLayout {
            Layout.fillWidth: true

            Text {
                objectName: "trendTitle"
                Layout.fillWidth: true
                text: trend.title
                font: Theme.ui(15, Font.DemiBold)
                color: Theme.palette.ink
                elide: Text.ElideRight
            }
            Button {
                objectName: "trendDone"
                text: qsTr("OK")
                onClicked: root.dismissed()
            }
        }
        PLSegmented {
            objectName: "trendWindow"
            options: trend.windows
            selection: trend.minutes
            onActivated: value => trend.minutes = value
        }
        PLEmptyState {
            objectName: "trendEmpty"
            visible: trend.empty
            Layout.fillWidth: true
            systemImage: "chart.xyaxis.line"
            title: qsTr("Pas encore de données")
            message: qsTr("La courbe se remplit au fil des mesures.")
        }
        TrendChartItem {
            objectName: "trendChart"
            visible: !trend.empty
            Layout.fillWidth: true
            Layout.preferredHeight: 220
            points: trend.points
            yMin: trend.yMin
            yMax: trend.yMax
            showAxes: true
            lineColor: Theme.palette.brand
            axisColor: Theme.palette.line
            textColor: Theme.palette.inkMuted
            font: Theme.ui(10, Font.Normal)
            Accessible.role: Accessible.Chart
            Accessible.name: qsTr("Heure") + ", " + trend.valueLabel
        }
        RowLayout {
            visible: !trend.empty
            Layout.fillWidth: true

            PLStatTile {
                objectName: "trendMin"
                label: qsTr("Min")
                value: trend.minText
            }
            PLStatTile {
                objectName: "trendMean"
                label: qsTr("Moyenne")
                value: trend.meanText
            }
            PLStatTile {
                objectName: "trendMax"
                label: qsTr("Max")
                value: trend.maxText
            }
        }
        Item {
            Layout.fillHeight: true
        }
    }
}
