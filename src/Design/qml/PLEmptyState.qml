import QtQuick
import QtQuick.Layouts
import PelorinLink.Design

// The placeholder of an empty list or screen: a large muted symbol, a title and a message,
// centred with generous margins.
Item {
    id: root

    property string systemImage
    property string title
    property string message

    Layout.fillWidth: true
    implicitWidth: column.implicitWidth + 40
    implicitHeight: column.implicitHeight + 56

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.leftMargin: 20
        anchors.rightMargin: 20
        anchors.topMargin: 28
        anchors.bottomMargin: 28
        spacing: 8

        PLSymbol {
            Layout.alignment: Qt.AlignHCenter
            name: root.systemImage
            size: 26
            color: Theme.palette.inkMuted
        }
        Text {
            Layout.fillWidth: true
            text: root.title
            textFormat: Text.PlainText
            font: Theme.display(16, Font.DemiBold)
            color: Theme.palette.ink
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }
        Text {
            Layout.fillWidth: true
            visible: root.message.length > 0
            text: root.message
            textFormat: Text.PlainText
            font: Theme.ui(13, Font.Normal)
            color: Theme.palette.inkMuted
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }
    }
}
