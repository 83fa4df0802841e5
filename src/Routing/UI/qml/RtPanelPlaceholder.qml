import QtQuick
import QtQuick.Layouts
import PelorinLink.Design

// The quiet place of a panel that is not part of the program yet: a hairline frame with the
// panel's name in muted ink.
Rectangle {
    id: root

    property string name

    Layout.fillWidth: true
    implicitWidth: label.implicitWidth + 24
    implicitHeight: Math.max(44, label.implicitHeight + 20)
    radius: 8
    color: "transparent"
    border.width: 1
    border.color: Theme.palette.line
    Accessible.name: root.name

    Text {
        id: label
        anchors.fill: parent
        anchors.margins: 10
        text: root.name
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        font: Theme.ui(11, Font.Normal)
        color: Theme.palette.inkMuted
    }
}
