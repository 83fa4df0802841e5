import QtQuick
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Navigation

// A dial widget of the instrument bar: the wind dial, the compass, or the TWD and TWS graph.
Item {
    id: root

    required property string widgetId
    property alias telemetry: widget.telemetry
    /** The beat the widget reads the boat at; each of the boat's changes when none is given. */
    property alias pace: widget.pace

    implicitWidth: 128
    implicitHeight: widget.kind === "chart" ? chart.implicitHeight + 12 : implicitWidth

    BarWidgetModel {
        id: widget
        widgetId: root.widgetId
        shown: root.visible
    }

    Item {
        id: dial
        objectName: "barDial"
        visible: widget.kind !== "chart"
        anchors.centerIn: parent
        width: Math.min(root.width, root.height) - 12
        height: width
        Accessible.role: Accessible.Indicator
        Accessible.name: widget.accessibleLabel

        BarDialItem {
            anchors.fill: parent
            angle: widget.angle
            hasAngle: widget.hasAngle
            relative: widget.relative
            ringColor: Theme.palette.line
            tickColor: Theme.palette.inkMuted
            needleColor: widget.relative ? Theme.palette.violet : Theme.palette.brand
            starboardColor: Qt.alpha(Theme.palette.ok, 0.7)
            portColor: Qt.alpha(Theme.palette.danger, 0.7)
        }
        Column {
            anchors.centerIn: parent

            Text {
                objectName: "dialCaption"
                anchors.horizontalCenter: parent.horizontalCenter
                text: widget.caption
                font: Theme.ui(9, Font.DemiBold)
                color: Theme.palette.inkMuted
            }
            Text {
                objectName: "dialValue"
                anchors.horizontalCenter: parent.horizontalCenter
                text: widget.valueText
                font: Theme.mono(16, Font.DemiBold)
                color: Theme.palette.ink
            }
            Text {
                objectName: "dialUnit"
                anchors.horizontalCenter: parent.horizontalCenter
                text: widget.unitText
                font: Theme.ui(8, Font.Normal)
                color: Theme.palette.inkMuted
            }
        }
    }

    ColumnLayout {
        id: chart
        objectName: "barWindChart"
        visible: widget.kind === "chart"
        anchors.fill: parent
        anchors.margins: 6
        spacing: 2

        Text {
            Layout.alignment: Qt.AlignHCenter
            text: widget.chartTitle
            font: Theme.ui(9, Font.DemiBold)
            color: Theme.palette.inkMuted
        }
        TrendChartItem {
            Layout.fillWidth: true
            Layout.preferredHeight: 60
            points: widget.twdPoints
            lineColor: Theme.palette.violet
        }
        TrendChartItem {
            Layout.fillWidth: true
            Layout.preferredHeight: 60
            points: widget.twsPoints
            lineColor: Theme.palette.brand
        }
    }
}
