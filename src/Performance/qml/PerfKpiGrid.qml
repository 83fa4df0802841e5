import QtQuick
import PelorinLink.Design
import PelorinLink.Performance

// The six figure tiles of a session, as many side by side as fit at 160 points or more each.
Grid {
    id: root

    required property list<perfTile> tiles

    readonly property int fitting: Math.max(1, Math.floor((width + spacing) / (160 + spacing)))
    columns: fitting
    spacing: 10
    // every tile as tall as the tallest, so a hint on two lines leaves the row even
    readonly property real tallest: {
        let tallest = 0
        for (let i = 0; i < tileRepeater.count; ++i) {
            const tile = tileRepeater.itemAt(i)
            if (tile)
                tallest = Math.max(tallest, tile.implicitHeight)
        }
        return tallest
    }

    Repeater {
        id: tileRepeater
        model: root.tiles
        onItemAdded: (index, item) => item.height = Qt.binding(() => root.tallest > 0 ? root.tallest : item.implicitHeight)
        PerfKpi {
            required property perfTile modelData
            width: (root.width - (root.columns - 1) * root.spacing) / root.columns
            label: modelData.label
            value: modelData.value
            unit: modelData.unit
            tone: modelData.tone
            hint: modelData.hint
        }
    }
}
