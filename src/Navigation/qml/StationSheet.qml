import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Navigation

// One wind observation station clicked on the map: its latest readings and network, then its
// history over the span picked (6 to 48 h) as the wind and gust lines. "OK" asks to close.
Rectangle {
    id: root

    /** The navigation model, whose stationHistory the sheet asks. */
    property NavigationModel model: null
    /** The station shown (NavigationModel.selectedStation). */
    property var station
    readonly property alias sheetModel: sheet

    signal dismissed()

    objectName: "stationSheet"

    // the sheet floats over the map: what lands beside its controls stays in it
    PLInputShield {
        anchors.fill: parent
        z: -1000
    }
    implicitWidth: 460
    implicitHeight: content.implicitHeight + 32
    color: Theme.palette.panel
    radius: 14
    border.width: 1
    border.color: Theme.palette.line

    StationSheetModel {
        id: sheet
        model: root.model
        station: root.station
    }

    Flickable {
        anchors.fill: parent
        anchors.margins: 16
        contentHeight: content.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        ColumnLayout {
            id: content
            width: parent.width
            spacing: 10

            RowLayout {
                Layout.fillWidth: true

                Text {
                    objectName: "stationTitle"
                    Layout.fillWidth: true
                    text: sheet.title
                    textFormat: Text.PlainText
                    font: Theme.ui(15, Font.DemiBold)
                    color: Theme.palette.ink
                    elide: Text.ElideRight
                }
                Button {
                    objectName: "stationDone"
                    text: qsTr("OK")
                    onClicked: root.dismissed()
                }
            }
            // the readings are rebuilt at each new observation
            Column {
                Layout.fillWidth: true
                spacing: 10
                Repeater {
                    model: sheet.rows

                    delegate: PLRow {
                        id: stationRow
                        required property navLabelValue modelData

                        objectName: "stationRow_" + stationRow.modelData.label
                        width: parent.width
                        label: stationRow.modelData.label
                        value: stationRow.modelData.value
                    }
                }
            }
            PLEyebrow {
                Layout.topMargin: 6
                text: qsTr("Historique")
            }
            PLSegmented {
                objectName: "stationSpan"
                options: sheet.spans
                selection: sheet.hours
                onActivated: value => sheet.hours = value
            }
            BusyIndicator {
                objectName: "stationLoading"
                visible: sheet.loading
                running: visible
                Layout.alignment: Qt.AlignHCenter
            }
            WeatherChartItem {
                objectName: "stationChart"
                visible: sheet.hasChart
                Layout.fillWidth: true
                Layout.preferredHeight: 180
                lines: [
                    { points: sheet.windPoints, color: Theme.palette.brand, dashed: false },
                    { points: sheet.gustPoints, color: Theme.palette.warn, dashed: true }
                ]
                yLabel: "kn"
                axisColor: Theme.palette.line
                textColor: Theme.palette.inkMuted
                font: Theme.ui(10, Font.Normal)
                Accessible.role: Accessible.Chart
                Accessible.name: qsTr("Historique du vent et des rafales (kn)")
            }
            Text {
                objectName: "stationEmpty"
                visible: sheet.showEmpty
                Layout.fillWidth: true
                text: qsTr("Pas d’historique pour cette station.")
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                font: Theme.ui(13, Font.Normal)
                color: Theme.palette.inkMuted
            }
        }
    }
}
