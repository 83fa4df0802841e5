import QtQuick
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Navigation

// The wind of several weather models at the meteogram's point, one line per model name, each
// in its own accent of the palette, with the legend of the names underneath.
ColumnLayout {
    id: root

    /** The compared models (MeteogramSectionModel.comparison). */
    property var items

    objectName: "modelComparisonChart"
    implicitHeight: 180
    spacing: 4

    ComparisonData {
        id: comparison
        items: root.items
    }

    WeatherChartItem {
        objectName: "comparisonPlot"
        Layout.fillWidth: true
        Layout.fillHeight: true
        lines: comparison.lines.map(line => ({ points: line.points, color: Theme.palette[line.role], dashed: false }))
        yLabel: qsTr("Vent (kn)")
        axisColor: Theme.palette.line
        textColor: Theme.palette.inkMuted
        font: Theme.ui(10, Font.Normal)
        Accessible.role: Accessible.Chart
        Accessible.name: qsTr("Vent (kn) par modèle")
    }
    Flow {
        objectName: "comparisonLegend"
        Layout.fillWidth: true
        spacing: 12

        Repeater {
            model: comparison.lines

            delegate: Row {
                required property var modelData

                objectName: "legendEntry"
                spacing: 5

                Rectangle {
                    objectName: "legendSwatch"
                    anchors.verticalCenter: parent.verticalCenter
                    width: 8
                    height: 8
                    radius: 4
                    color: Theme.palette[parent.modelData.role]
                }
                Text {
                    objectName: "legendLabel"
                    text: parent.modelData.label
                    textFormat: Text.PlainText
                    font: Theme.ui(11, Font.Normal)
                    color: Theme.palette.inkMuted
                }
            }
        }
    }
}
