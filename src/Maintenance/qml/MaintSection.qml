import QtQuick
import QtQuick.Layouts
import PelorinLink.Design

// One group of a form: an optional caption above, the rows on a panel, an optional note below.
ColumnLayout {
    id: section

    property string header
    property string footer
    default property alias rows: rowsColumn.data

    Layout.fillWidth: true
    spacing: 6

    Text {
        visible: section.header.length > 0
        text: section.header.toUpperCase()
        textFormat: Text.PlainText
        font: Theme.ui(11, Font.DemiBold)
        color: Theme.palette.inkMuted
        Layout.leftMargin: 4
    }
    Rectangle {
        Layout.fillWidth: true
        implicitHeight: rowsColumn.implicitHeight + 24
        radius: 8
        color: Theme.palette.panel
        border.width: 1
        border.color: Theme.palette.line
        ColumnLayout {
            id: rowsColumn
            x: 12
            y: 12
            width: parent.width - 24
            spacing: 10
        }
    }
    Text {
        visible: section.footer.length > 0
        Layout.fillWidth: true
        Layout.leftMargin: 4
        text: section.footer
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: Theme.ui(11, Font.Normal)
        color: Theme.palette.inkMuted
    }
}
