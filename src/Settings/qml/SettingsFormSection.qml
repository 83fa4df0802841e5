import QtQuick
import QtQuick.Layouts
import PelorinLink.Design

// One section of a settings pane's grouped form: an optional header above a rounded panel
// that stacks the rows declared inside it, and an optional footer note below.
ColumnLayout {
    id: root

    property string header
    property string footer
    default property alias rows: content.data

    Layout.fillWidth: true
    spacing: 6

    Text {
        objectName: "sectionHeader"
        Layout.fillWidth: true
        Layout.leftMargin: 4
        visible: root.header.length > 0
        text: root.header
        textFormat: Text.PlainText
        font: Theme.ui(12, Font.DemiBold)
        color: Theme.palette.inkMuted
        wrapMode: Text.Wrap
    }
    Rectangle {
        Layout.fillWidth: true
        implicitHeight: content.implicitHeight + 20
        radius: 8
        color: Theme.palette.panel
        border.width: 1
        border.color: Theme.palette.line

        Column {
            id: content
            x: 14
            y: 10
            width: parent.width - 28
            spacing: 8
        }
    }
    Text {
        objectName: "sectionFooter"
        Layout.fillWidth: true
        Layout.leftMargin: 4
        Layout.rightMargin: 4
        visible: root.footer.length > 0
        text: root.footer
        textFormat: Text.PlainText
        font: Theme.ui(11, Font.Normal)
        color: Theme.palette.inkMuted
        wrapMode: Text.Wrap
    }
}
