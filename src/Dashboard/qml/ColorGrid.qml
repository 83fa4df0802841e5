import QtQuick
import PelorinLink.Design
import PelorinLink.Dashboard

// The colour choices of an instrument: the "Réglages" chip for the KPI's own colour, then the
// swatches filled as the model gives them. A press hands the choice on, the chip's as an empty
// text; the mark follows what is stored.
Flow {
    id: root

    property bool automatic: false
    property list<instrumentSwatch> swatches

    signal chosen(string color)

    spacing: 6

    PLButtonBase {
        id: chip
        objectName: "colorAutomatic"
        implicitWidth: Math.max(78, chipText.implicitWidth + 16)
        implicitHeight: 32
        text: qsTr("Réglages")
        Accessible.name: text
        Accessible.checked: root.automatic
        onClicked: root.chosen("")
        background: Rectangle {
            radius: height / 2
            color: "transparent"
            border.width: root.automatic ? 2 : 1
            border.color: root.automatic ? Theme.palette.brand : Theme.palette.line
        }
        contentItem: Text {
            id: chipText
            text: chip.text
            textFormat: Text.PlainText
            font: Theme.ui(11, Font.DemiBold)
            color: Theme.palette.ink
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
    }
    Repeater {
        model: root.swatches
        delegate: PLButtonBase {
            id: swatch
            required property instrumentSwatch modelData
            objectName: "swatch-" + modelData.value
            implicitWidth: 36
            implicitHeight: 32
            focusRadius: 16
            text: modelData.name
            Accessible.name: text
            Accessible.checked: modelData.selected
            onClicked: root.chosen(modelData.value)
            background: Item {}
            contentItem: Item {
                Rectangle {
                    objectName: "swatchFill"
                    anchors.centerIn: parent
                    width: 32
                    height: 32
                    radius: 16
                    color: swatch.modelData.fill
                    border.width: swatch.modelData.selected ? 3 : 1
                    border.color: swatch.modelData.selected ? Theme.palette.brand : Theme.palette.line
                }
            }
        }
    }
}
