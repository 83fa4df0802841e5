import QtQuick
import PelorinLink.Kpis
import PelorinLink.Dashboard

// Any dashboard instrument, drawn by the view of its type and nothing around it: the tile's
// background and padding are the grid's.
Item {
    id: root

    /** The instrument as stored. */
    required property var item
    /** Compact rendering, for the value tile and the chart. */
    property bool compact: false
    /** Called with the instrument changed by its own view (chart and dials; a value tile never calls it). */
    property var change: null
    /** The engine read; the program's engine when none is given. */
    property KpiEngine engine: null

    objectName: "instrumentView"
    // Texts laid out for a usual tile overflow a view too small or too flat for them: whatever
    // the size given, nothing shows outside it.
    clip: true

    Loader {
        anchors.fill: parent
        sourceComponent: root.item && root.item.type === "wind" ? windView
                         : root.item && root.item.type === "compass" ? compassView
                         : root.item && root.item.type === "chart" ? chartView
                         : valueView
    }

    Component {
        id: valueView
        ValueInstrumentView {
            item: root.item
            compact: root.compact
            engine: root.engine
        }
    }
    Component {
        id: chartView
        ChartInstrumentView {
            item: root.item
            compact: root.compact
            change: root.change
            engine: root.engine
        }
    }
    Component {
        id: windView
        WindDialView {
            item: root.item
            change: root.change
            engine: root.engine
        }
    }
    Component {
        id: compassView
        CompassDialView {
            item: root.item
            change: root.change
            engine: root.engine
        }
    }
}
