import QtQuick
import PelorinLink.Design
import PelorinLink.Performance

// The six figure tiles of a session, as many side by side as fit at 160 points or more each.
Grid {
    id: root

    required property var tiles

    readonly property int fitting: Math.max(1, Math.floor((width + spacing) / (160 + spacing)))
    columns: fitting
    spacing: 10

    Repeater {
        model: root.tiles
        PerfKpi {
            required property var modelData
            width: (root.width - (root.columns - 1) * root.spacing) / root.columns
            label: modelData.label
            value: modelData.value
            unit: modelData.unit
            tone: modelData.tone
            hint: modelData.hint
        }
    }
}
