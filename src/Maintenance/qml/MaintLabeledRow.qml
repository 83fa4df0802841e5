import QtQuick
import QtQuick.Layouts
import PelorinLink.Design

// A label at the leading side and its control at the trailing side of one form row.
RowLayout {
    id: row
    property string label
    default property alias control: holder.data

    Layout.fillWidth: true
    spacing: 10
    Text {
        Layout.fillWidth: true
        text: row.label
        textFormat: Text.PlainText
        elide: Text.ElideRight
        font: Theme.ui(13, Font.Normal)
        color: Theme.palette.ink
    }
    Item {
        id: holder
        implicitWidth: childrenRect.width
        implicitHeight: childrenRect.height
    }
}
