import QtQuick
import QtQuick.Templates as T
import QtQuick.Layouts
import PelorinLink.Design

// The replay bar: back to the start, play / pause, the position between the start and the
// latest track point, back to live, over the start time, the shown moment and the end time.
// `board` is a RaceBoardModel; every control is off while no track point lies after the start.
Rectangle {
    id: root

    required property var board
    readonly property bool ready: !!board
    readonly property var bar: ready ? board.bar : ({})

    objectName: "raceReplayBar"
    visible: root.ready && root.board.hasState
    implicitWidth: 420
    implicitHeight: column.implicitHeight + 20
    radius: 12
    color: Theme.palette.panel
    border.width: 1
    border.color: Theme.palette.line

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: 10
        spacing: 2

        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            enabled: !!root.bar.enabled
            RaceIconButton {
                objectName: "replayStart"
                label: "Revenir au départ"
                symbol: "backward.end"
                onClicked: root.board.backToStart()
            }
            RaceIconButton {
                objectName: "replayPlay"
                label: root.bar.playing ? "Mettre la régate en pause" : "Lire la régate"
                symbol: root.bar.playing ? "pause.fill" : "play.fill"
                onClicked: root.board.playPause()
            }
            PLStepSlider {
                objectName: "replaySlider"
                Layout.fillWidth: true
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
                objectName: "replayLive"
                label: "Revenir au direct"
                enabled: !root.bar.live
                symbol: "dot.radiowaves.left.and.right"
                text: "Direct"
                tint: root.bar.live ? Theme.palette.ok : Theme.palette.ink
                onClicked: root.board.backToLive()
            }
        }
        RowLayout {
            Layout.fillWidth: true
            Text {
                objectName: "replayStartTime"
                text: root.bar.startText || ""
                font: Theme.mono(10, Font.Normal)
                color: Theme.palette.inkMuted
            }
            Item { Layout.fillWidth: true }
            Text {
                objectName: "replayShown"
                text: root.bar.centreText || ""
                font: Theme.mono(10, Font.Bold)
                color: root.bar.live ? Theme.palette.ok : Theme.palette.brand
            }
            Item { Layout.fillWidth: true }
            Text {
                objectName: "replayEndTime"
                text: root.bar.endText || ""
                font: Theme.mono(10, Font.Normal)
                color: Theme.palette.inkMuted
            }
        }
    }
}
