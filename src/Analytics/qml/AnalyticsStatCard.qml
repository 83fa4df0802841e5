import QtQuick
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Analytics

// The statistics card of one series: its label in the series colour, the last value with its
// unit, then three figures of its kind, or "Capteur muet sur cette fenêtre" without a value.
Rectangle {
    id: card

    required property analyticsSeriesCard modelData

    objectName: "statCard-" + modelData.key
    implicitHeight: column.implicitHeight + 28
    color: Theme.palette.panelAlt
    radius: 16
    border.width: 1
    border.color: Theme.palette.line

    Column {
        id: column
        x: 14
        y: 14
        width: card.width - 28
        spacing: 8

        RowLayout {
            width: parent.width
            PLSymbol {
                name: card.modelData.icon
                color: card.modelData.color
            }
            Text {
                text: card.modelData.label
                textFormat: Text.PlainText
                font: Theme.ui(13, Font.DemiBold)
                color: card.modelData.color
                elide: Text.ElideRight
                Layout.fillWidth: true
            }
            Text {
                objectName: "statValue"
                text: card.modelData.value
                textFormat: Text.PlainText
                font: Theme.mono(24, Font.DemiBold)
                color: Theme.palette.ink
            }
            Text {
                text: card.modelData.unit
                textFormat: Text.PlainText
                font: Theme.ui(11, Font.DemiBold)
                color: Theme.palette.inkMuted
            }
        }
        Text {
            objectName: "statSilent"
            visible: card.modelData.silent
            text: "Capteur muet sur cette fenêtre"
            textFormat: Text.PlainText
            font: Theme.ui(12, Font.Normal)
            color: Theme.palette.inkMuted
        }
        Row {
            id: cells
            visible: !card.modelData.silent
            width: parent.width
            Repeater {
                model: card.modelData.cells
                delegate: Column {
                    id: statCell
                    required property analyticsStatCell modelData
                    required property int index
                    objectName: "statCell-" + index
                    width: cells.width / 3
                    spacing: 2
                    Text {
                        text: statCell.modelData.label
                        textFormat: Text.PlainText
                        font: Theme.ui(10, Font.DemiBold)
                        color: Theme.palette.inkMuted
                    }
                    Text {
                        objectName: "statCellValue"
                        text: statCell.modelData.value
                        textFormat: Text.PlainText
                        font: Theme.mono(14, Font.DemiBold)
                        color: Theme.palette.ink
                    }
                }
            }
        }
    }
}
