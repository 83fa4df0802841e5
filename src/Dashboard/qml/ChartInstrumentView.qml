import QtQuick
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Kpis
import PelorinLink.Dashboard

// A chart instrument: the KPI's name and window over its recent history, its current value at
// the right. With a change callback, a click on the name and window hands back the instrument
// with the next window; the chart shows it once its owner gives it again.
Item {
    id: root

    /** The instrument as stored. */
    required property var item
    property bool compact: false
    /** Called with the changed instrument; none where the window must not be changed. */
    property var change: null
    /** The engine read; the program's engine when none is given. */
    property KpiEngine engine: null

    objectName: "chartInstrument"

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: root.compact ? 6 : 12
        spacing: 4

        RowLayout {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop

            PLButtonBase {
                id: windowButton
                objectName: "chartWindowButton"
                enabled: typeof root.change === "function"
                Layout.alignment: Qt.AlignTop
                Layout.maximumWidth: root.width / 2
                implicitWidth: implicitContentWidth
                implicitHeight: implicitContentHeight
                text: chart.label
                Accessible.name: chart.label + ", " + chart.windowChip
                Accessible.description: qsTr("Changer la fenêtre temporelle")
                onClicked: root.change(chart.withNextWindow())

                contentItem: RowLayout {
                    spacing: 6
                    Text {
                        objectName: "chartLabel"
                        Layout.fillWidth: true
                        text: chart.label
                        font: Theme.ui(root.compact ? 9 : 12, Font.DemiBold)
                        color: Theme.palette.inkMuted
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }
                    Rectangle {
                        implicitWidth: chip.implicitWidth + 12
                        implicitHeight: chip.implicitHeight + 2
                        radius: height / 2
                        color: Theme.palette.panel
                        Text {
                            id: chip
                            objectName: "chartWindowChip"
                            anchors.centerIn: parent
                            text: chart.windowChip
                            font: Theme.ui(root.compact ? 8 : 10, Font.DemiBold)
                            color: Theme.palette.inkMuted
                        }
                    }
                }
            }
            Item {
                Layout.fillWidth: true
            }
            Text {
                objectName: "chartValue"
                Layout.alignment: Qt.AlignTop
                text: chart.valueText
                font: Theme.mono(root.compact ? 14 : 24, Font.DemiBold)
                color: chart.color
                maximumLineCount: 1
            }
            Text {
                objectName: "chartUnit"
                visible: chart.unit !== ""
                Layout.alignment: Qt.AlignTop
                text: chart.unit
                font: Theme.ui(10, Font.DemiBold)
                color: Theme.palette.inkMuted
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            KpiChart {
                id: chart
                objectName: "chartSeries"
                anchors.fill: parent
                visible: drawn
                instrument: root.item
                compact: root.compact
                engine: root.engine
                antialiasing: true
            }
            Text {
                objectName: "chartTooLittleData"
                anchors.fill: parent
                visible: !chart.drawn
                text: chart.tooLittleDataText
                font: Theme.ui(12, Font.Normal)
                color: Theme.palette.inkMuted
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                wrapMode: Text.Wrap
            }
        }
    }
}
