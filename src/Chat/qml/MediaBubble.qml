import QtQuick
import QtQuick.Controls
import PelorinLink.Design
import PelorinLink.Chat

// One photo or video of a message, framed at its declared size so the thread does not move
// when the preview arrives. A click opens the full-screen viewer whatever the preview's state.
Item {
    id: root

    required property MediaBubbleModel model
    property bool onDark: false

    objectName: "mediaBubble"
    visible: !model.isAudio
    implicitWidth: model.displayWidth
    implicitHeight: model.displayHeight
    Accessible.role: Accessible.Button
    Accessible.name: model.accessibleName
    Component.onCompleted: model.show()

    Rectangle {
        objectName: "mediaPlaceholder"
        anchors.fill: parent
        radius: 6
        color: Theme.palette.panelAlt
        visible: !root.model.hasImage
    }

    MediaImageItem {
        objectName: "mediaImage"
        anchors.fill: parent
        radius: 6
        image: root.model.image
        visible: root.model.hasImage
    }

    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: root.model.open()
    }

    BusyIndicator {
        objectName: "mediaProgress"
        anchors.centerIn: parent
        implicitWidth: 20
        implicitHeight: 20
        visible: !root.model.hasImage && !root.model.failed && root.model.isLoading
        running: visible
    }

    Item {
        objectName: "mediaRetry"
        anchors.centerIn: parent
        width: retryColumn.implicitWidth
        height: retryColumn.implicitHeight
        visible: !root.model.hasImage && root.model.failed

        Column {
            id: retryColumn
            spacing: 6

            PLSymbol {
                anchors.horizontalCenter: parent.horizontalCenter
                name: "arrow.clockwise"
                size: 15
                color: Theme.palette.inkMuted
            }
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: "Recharger"
                textFormat: Text.PlainText
                font: Theme.ui(12, Font.Normal)
                color: Theme.palette.inkMuted
            }
        }
        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: root.model.retry()
        }
    }

    Item {
        objectName: "mediaPlayBadge"
        anchors.centerIn: parent
        width: 44
        height: 44
        visible: root.model.isVideo && root.model.hasImage

        PLGlass {
            anchors.fill: parent
            shape: PLGlass.Circle
            interactive: true
        }
        PLSymbol {
            anchors.centerIn: parent
            name: "play.fill"
            size: 17
            color: "white"
        }
        Rectangle {
            objectName: "mediaDuration"
            visible: root.model.durationText !== ""
            x: parent.width + 26 - width / 2
            y: parent.height + 30 - height / 2
            width: durationLabel.implicitWidth + 12
            height: durationLabel.implicitHeight + 4
            radius: height / 2
            color: Qt.rgba(0, 0, 0, 0.55)

            Text {
                id: durationLabel
                anchors.centerIn: parent
                text: root.model.durationText
                textFormat: Text.PlainText
                font: Theme.mono(12, Font.Medium)
                color: "white"
            }
        }
    }

    Rectangle {
        objectName: "mediaBorder"
        anchors.fill: parent
        radius: 6
        color: "transparent"
        border.width: 1
        border.color: root.onDark ? Qt.rgba(1, 1, 1, 0.22) : Theme.palette.line
    }
}
