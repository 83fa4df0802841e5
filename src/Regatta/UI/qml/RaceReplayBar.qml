import QtQuick
import QtQuick.Templates as T
import PelorinLink.Design
import PelorinLink.Regatta
import PelorinLink.Regatta.UI

// The replay bar: back to the start, play / pause, the position between the start and the
// latest track point, back to live, over the start time, the shown moment and the end time.
// `board` is a RaceBoardModel; every control is off while no track point lies after the start.
Rectangle {
    id: root

    required property RaceBoardModel board
    readonly property bool ready: !!board
    readonly property var bar: ready ? board.bar : ({})

    objectName: "raceReplayBar"
    visible: root.ready && root.board.hasState
    implicitWidth: 420
    implicitHeight: controls.height + times.height + 22
    radius: 12
    color: Theme.palette.panel
    border.width: 1
    border.color: Theme.palette.line

    // Anchored rather than laid out: the bar stays hidden until the race's first state, and a
    // layout that measured its pieces while hidden could keep their old widths once shown.
    Item {
        id: controls
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 10
        height: Math.max(startButton.implicitHeight, slider.implicitHeight, liveButton.implicitHeight)
        enabled: !!root.bar.enabled

        RaceIconButton {
            id: startButton
            objectName: "replayStart"
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            label: "Revenir au départ"
            symbol: "backward.end"
            onClicked: root.board.backToStart()
        }
        RaceIconButton {
            id: playButton
            objectName: "replayPlay"
            anchors.left: startButton.right
            anchors.leftMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            label: root.bar.playing ? "Mettre la régate en pause" : "Lire la régate"
            symbol: root.bar.playing ? "pause.fill" : "play.fill"
            onClicked: root.board.playPause()
        }
        PLStepSlider {
            id: slider
            objectName: "replaySlider"
            anchors.left: playButton.right
            anchors.right: liveButton.left
            anchors.leftMargin: 8
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            Accessible.name: "Position dans la régate"
            from: root.bar.start || 0
            to: root.bar.sliderTo || 1
            value: root.bar.shown || 0
            // continuous: the replay stands at any millisecond
            stepSize: 0
            snapMode: T.Slider.NoSnap
            onMoved: root.board.slide(value)
        }
        RaceIconButton {
            id: liveButton
            objectName: "replayLive"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            label: "Revenir au direct"
            enabled: !root.bar.live
            symbol: "dot.radiowaves.left.and.right"
            text: "Direct"
            tint: root.bar.live ? Theme.palette.ok : Theme.palette.ink
            onClicked: root.board.backToLive()
        }
    }
    Item {
        id: times
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: controls.bottom
        anchors.topMargin: 2
        anchors.leftMargin: 10
        anchors.rightMargin: 10
        height: Math.max(startTime.implicitHeight, shownTime.implicitHeight, endTime.implicitHeight)

        Text {
            id: startTime
            objectName: "replayStartTime"
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            text: root.bar.startText || ""
            textFormat: Text.PlainText
            font: Theme.mono(10, Font.Normal)
            color: Theme.palette.inkMuted
        }
        Text {
            id: shownTime
            objectName: "replayShown"
            // centred, but never over the start or end time
            x: Math.max(startTime.implicitWidth + 8,
                        Math.min((parent.width - implicitWidth) / 2, parent.width - endTime.implicitWidth - 8 - implicitWidth))
            anchors.verticalCenter: parent.verticalCenter
            text: root.bar.centreText || ""
            textFormat: Text.PlainText
            font: Theme.mono(10, Font.Bold)
            color: root.bar.live ? Theme.palette.ok : Theme.palette.brand
        }
        Text {
            id: endTime
            objectName: "replayEndTime"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            text: root.bar.endText || ""
            textFormat: Text.PlainText
            font: Theme.mono(10, Font.Normal)
            color: Theme.palette.inkMuted
        }
    }
}
