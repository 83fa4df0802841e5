import QtQuick
import QtQuick.Layouts
import PelorinLink.Design

// A caption above a number field; see RtNumberField.
ColumnLayout {
    id: root

    property string label
    property alias value: field.value
    property alias from: field.from
    property alias to: field.to
    property alias unit: field.unit
    property alias step: field.step

    signal committed(real value)

    Layout.fillWidth: true
    spacing: 3

    Text {
        objectName: "numberLabel"
        text: root.label
        textFormat: Text.PlainText
        font: Theme.ui(11, Font.DemiBold)
        color: Theme.palette.inkMuted
    }
    RtNumberField {
        id: field
        objectName: "numberField"
        accessibleName: root.label
        onCommitted: value => root.committed(value)
    }
}
