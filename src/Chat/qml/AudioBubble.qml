import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Chat

// A voice note inside a bubble: the play and pause button, a fixed waveform and the note's
// length ("Lecture impossible" after a failure, which the next click retries).
RowLayout {
    id: root

    required property AudioBubbleModel model
    property bool onDark: false
    readonly property color tint: onDark ? "white" : Theme.palette.brand
    readonly property var heights: [6, 11, 16, 9, 14, 20, 12, 7, 15, 18, 10, 13, 8, 17, 11, 6, 12, 9]

    objectName: "audioBubble"
    implicitWidth: 200
    Layout.preferredWidth: 200
    spacing: 10
    Accessible.role: Accessible.Button
    Accessible.name: "Message vocal"

    Item {
        objectName: "audioButton"
        implicitWidth: 32
        implicitHeight: 32

        Rectangle {
            anchors.fill: parent
            radius: width / 2
            color: Qt.rgba(root.tint.r, root.tint.g, root.tint.b, root.onDark ? 0.18 : 0.12)
        }
        PLSymbol {
            objectName: "audioSymbol"
            anchors.centerIn: parent
            visible: !root.model.isLoading
            name: root.model.symbol
            size: 15
            font.weight: Font.DemiBold
            color: root.tint
        }
        BusyIndicator {
            anchors.centerIn: parent
            implicitWidth: 18
            implicitHeight: 18
            visible: root.model.isLoading
            running: visible
        }
        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: root.model.toggle()
        }
    }
    ColumnLayout {
        spacing: 3

        Row {
            spacing: 2
            height: 20

            Repeater {
                model: 18
                Rectangle {
                    required property int index
                    anchors.verticalCenter: parent.verticalCenter
                    width: 2
                    height: root.heights[index % 18]
                    radius: 1
                    color: root.onDark ? Qt.rgba(1, 1, 1, 0.65)
                                       : Qt.rgba(Theme.palette.brand.r, Theme.palette.brand.g, Theme.palette.brand.b, 0.55)
                }
            }
        }
        Text {
            objectName: "audioCaption"
            text: root.model.caption
            textFormat: Text.PlainText
            font: Theme.mono(12, Font.Medium)
            color: root.onDark ? Qt.rgba(1, 1, 1, 0.75) : Theme.palette.inkMuted
        }
    }
    Item {
        Layout.fillWidth: true
    }
}
