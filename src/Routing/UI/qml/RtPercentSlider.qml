import QtQuick
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Routing.UI

// A caption, the percentage it is set to and a slider from 50 % to 100 % in 5 % steps. The
// value is the caller's: a drag emits `moved(value)`.
ColumnLayout {
    id: root

    property string label
    property real value: 1

    signal moved(real value)

    Layout.fillWidth: true
    spacing: 2

    RowLayout {
        Layout.fillWidth: true

        Text {
            text: root.label
            textFormat: Text.PlainText
            font: Theme.ui(12, Font.Bold)
            color: Theme.palette.ink
        }
        Item {
            Layout.fillWidth: true
        }
        Text {
            objectName: "percentReadout"
            text: RtNumbers.percent(root.value)
            textFormat: Text.PlainText
            font: Theme.mono(12, Font.Medium)
            color: Theme.palette.brand
        }
    }
    PLStepSlider {
        objectName: "percentSlider"
        Layout.fillWidth: true
        from: 0.5
        to: 1
        stepSize: 0.05
        value: root.value
        Accessible.name: root.label
        onMoved: root.moved(value)
    }
}
