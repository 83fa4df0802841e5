import QtQuick
import QtQuick.Controls
import QtMultimedia
import PelorinLink.Design
import PelorinLink.Chat

// The full-screen video: a spinner while the file comes into the private cache, then the
// player, which starts when shown and stops when closed; a click pauses or resumes it.
Popup {
    id: root

    required property VideoViewerModel model

    objectName: "videoViewer"
    parent: Overlay.overlay
    x: 0
    y: 0
    width: parent ? parent.width : 0
    height: parent ? parent.height : 0
    padding: 0
    modal: true
    visible: true
    closePolicy: Popup.CloseOnEscape
    Component.onCompleted: model.prepare()
    onClosed: player.stop()
    background: Rectangle {
        color: "black"
    }

    BusyIndicator {
        anchors.centerIn: parent
        visible: root.model.source.toString().length === 0 && !root.model.failed
        running: visible
    }
    Text {
        anchors.centerIn: parent
        visible: root.model.failed || player.error !== MediaPlayer.NoError
        text: "Lecture impossible"
        textFormat: Text.PlainText
        font: Theme.ui(15, Font.Medium)
        color: "white"
    }
    MediaPlayer {
        id: player
        source: root.model.source
        videoOutput: output
        audioOutput: AudioOutput {}
        onSourceChanged: {
            if (source.toString().length > 0)
                play()
        }
    }
    VideoOutput {
        id: output
        anchors.fill: parent
    }
    MouseArea {
        anchors.fill: parent
        onClicked: player.playbackState === MediaPlayer.PlayingState ? player.pause() : player.play()
    }
    ViewerCloseButton {
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.margins: 16
        onClicked: root.close()
    }
}
