import QtQuick
import QtQuick.Layouts
import PelorinLink.Design

// A message with a symbol on a light wash of its tone, framed in that tone; the message wraps
// without a line limit.
Item {
    id: root

    property int tone: PLTone.Neutral
    property string systemImage
    property string message
    readonly property color toneColor: Theme.palette.tone(tone)

    Layout.fillWidth: true
    implicitWidth: row.implicitWidth + 20
    implicitHeight: row.implicitHeight + 20
    Accessible.role: Accessible.StaticText
    Accessible.name: message

    Rectangle {
        objectName: "bannerWash"
        anchors.fill: parent
        radius: 5
        color: root.toneColor
        opacity: 0.1
    }
    Rectangle {
        objectName: "bannerFrame"
        anchors.fill: parent
        radius: 5
        color: "transparent"
        border.width: 1
        border.color: root.toneColor
        opacity: 0.3
    }
    RowLayout {
        id: row
        anchors.fill: parent
        anchors.margins: 10
        spacing: 8

        PLSymbol {
            Layout.alignment: Qt.AlignTop
            Layout.topMargin: 1
            name: root.systemImage
            size: 12
            color: root.toneColor
        }
        Text {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            text: root.message
            textFormat: Text.PlainText
            font: Theme.ui(13, Font.Normal)
            color: Theme.palette.ink
            wrapMode: Text.Wrap
        }
    }
}
