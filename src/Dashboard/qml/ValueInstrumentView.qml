import QtQuick
import PelorinLink.Design
import PelorinLink.Kpis
import PelorinLink.Dashboard

// A value instrument: the KPI's tile over the whole space given, with, when asked, the last
// ten minutes of the KPI faint behind its lower part, in the colour of the tile's value.
Item {
    id: root

    /** The instrument as stored ("kpi", "spark", "color"). */
    required property var item
    property bool compact: false
    /** The engine read; the program's engine when none is given. */
    property KpiEngine engine: null
    readonly property string kpiId: root.item && root.item.kpi ? root.item.kpi : "sog"

    objectName: "valueInstrument"

    Loader {
        objectName: "sparklineLoader"
        active: root.item ? root.item.spark === true : false
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: root.height * 0.6
        sourceComponent: KpiSparkline {
            objectName: "sparkline"
            visible: drawn
            engine: root.engine
            kpiId: root.kpiId
            color: tile.model.valueColor
            fillOpacity: 0.25
            lineWidth: 1.5
            smooth: true
            opacity: 0.4
            Accessible.ignored: true
        }
    }

    KpiTileView {
        id: tile
        width: root.width
        height: root.height
        kpiId: root.kpiId
        compact: root.compact
        colorOverride: root.item && root.item.color ? root.item.color : ""
        engine: root.engine
    }
}
