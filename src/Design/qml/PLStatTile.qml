import QtQuick
import QtQuick.Layouts
import PelorinLink.Design

// A figure with its eyebrow label and optional unit; the figure shrinks to 0.55 of its size
// before it is cut short on its one line. No frame of its own.
ColumnLayout {
    id: root

    property string label
    property string value
    property string unit
    property int tone: PLTone.Neutral

    Layout.fillWidth: true
    spacing: 2
    Accessible.role: Accessible.StaticText
    Accessible.name: [label, value, unit].filter(part => part.length > 0).join(" ")

    PLEyebrow {
        text: root.label
    }
    // A plain row: a RowLayout here kept the width it gave the figure before the tile had its
    // own, cutting a figure of several words ("6 h 00") short in a wide tile.
    Row {
        Layout.fillWidth: true
        spacing: 4

        // The figure's width at its full size; the fitted font shrinks it only past the tile's width.
        TextMetrics {
            id: fullWidth
            font: valueText.font
            text: root.value
        }
        Text {
            id: valueText
            objectName: "tileValue"
            width: Math.max(0, Math.min(Math.ceil(fullWidth.advanceWidth) + 1,
                                        root.width - (root.unit.length > 0 ? unitText.implicitWidth + parent.spacing : 0)))
            text: root.value
            textFormat: Text.PlainText
            font: Theme.mono(34, Font.Medium)
            color: Theme.palette.tone(root.tone)
            maximumLineCount: 1
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: 19 // 0.55 of 34
            elide: Text.ElideRight
        }
        Text {
            id: unitText
            anchors.baseline: valueText.baseline
            visible: root.unit.length > 0
            text: root.unit
            textFormat: Text.PlainText
            font: Theme.ui(12, Font.Medium)
            color: Theme.palette.inkMuted
        }
    }
}
