import QtQuick
import QtQuick.Layouts
import PelorinLink.Design

// A caption above a control that has no label of its own.
ColumnLayout {
    id: field
    property string label
    default property alias content: holder.data

    Layout.fillWidth: true
    spacing: 4
    Text {
        text: field.label
        textFormat: Text.PlainText
        font: Theme.ui(12, Font.Medium)
        color: Theme.palette.inkMuted
        Layout.fillWidth: true
        elide: Text.ElideRight
    }
    Item {
        id: holder
        Layout.fillWidth: true
        implicitHeight: childrenRect.height
    }
}
