import QtQuick
import QtQuick.Layouts
import PelorinLink.Design

// A captioned entry box of the NMEA sheets, in monospaced figures.
ColumnLayout {
    id: root

    property string label
    property alias text: input.text
    property string placeholder
    property string inputName

    Layout.fillWidth: true
    spacing: 6

    PLEyebrow {
        visible: root.label.length > 0
        text: root.label
    }
    PLInputFrame {
        Layout.fillWidth: true
        implicitHeight: 40
        radius: 5
        color: Theme.palette.panelAlt
        border.width: 1
        input: input

        TextInput {
            id: input
            objectName: root.inputName
            anchors.fill: parent
            anchors.leftMargin: 10
            anchors.rightMargin: 10
            verticalAlignment: TextInput.AlignVCenter
            clip: true
            font: Theme.mono(15, Font.Medium)
            color: Theme.palette.ink
            selectionColor: Theme.palette.brand
            selectedTextColor: Theme.palette.onBrand
            inputMethodHints: Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText
        }
        PLPlaceholder {
            anchors.fill: input
            text: root.placeholder
            when: input.text.length === 0
            color: Theme.palette.inkMuted
            font: input.font
        }
    }
}
