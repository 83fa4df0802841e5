import QtQuick
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Navigation

// The forecast at a point: the wind (brand) and its gusts (warn, dashed) with a rule at the
// forecast time, the wave heights under it when there are any, then the wind's direction as
// arrows spread over the width (not on the time axis).
ColumnLayout {
    id: root

    /** The point's series (MeteogramSectionModel.series). */
    property var series
    /** The selected forecast time in epoch ms, or null. */
    property var cursor

    objectName: "meteogramChart"
    spacing: 6

    MeteogramData {
        id: meteo
        series: root.series
    }

    WeatherChartItem {
        objectName: "meteogramWind"
        Layout.fillWidth: true
        Layout.preferredHeight: 140
        lines: [
            { points: meteo.windPoints, color: Theme.palette.brand, dashed: false },
            { points: meteo.gustPoints, color: Theme.palette.warn, dashed: true }
        ]
        cursor: root.cursor
        cursorColor: Theme.palette.inkMuted
        yLabel: "kn"
        axisColor: Theme.palette.line
        textColor: Theme.palette.inkMuted
        font: Theme.ui(10, Font.Normal)
        Accessible.role: Accessible.Chart
        Accessible.name: qsTr("Vent et rafales (kn)")
    }
    WeatherChartItem {
        objectName: "meteogramWaves"
        visible: meteo.wavePoints.length > 0
        Layout.fillWidth: true
        Layout.preferredHeight: 80
        areas: [
            { points: meteo.wavePoints,
              color: Qt.rgba(Theme.palette.cyan.r, Theme.palette.cyan.g, Theme.palette.cyan.b, 0.5) }
        ]
        yLabel: "m"
        axisColor: Theme.palette.line
        textColor: Theme.palette.inkMuted
        font: Theme.ui(10, Font.Normal)
        Accessible.role: Accessible.Chart
        Accessible.name: qsTr("Vagues (m)")
    }
    Row {
        id: strip
        objectName: "directionStrip"
        Layout.fillWidth: true
        height: 16
        Accessible.ignored: true

        Repeater {
            model: meteo.arrows

            delegate: Item {
                id: arrow
                required property navWindArrow modelData

                width: meteo.arrows.length > 0 ? strip.width / meteo.arrows.length : 0
                height: strip.height

                PLSymbol {
                    objectName: "directionArrow"
                    anchors.centerIn: parent
                    name: "arrow.down"
                    size: 11
                    color: Theme.palette.inkMuted
                    rotation: arrow.modelData.rotation
                    opacity: arrow.modelData.opacity
                }
            }
        }
    }
}
