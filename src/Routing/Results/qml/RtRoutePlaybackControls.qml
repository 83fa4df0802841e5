import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Routing

// Walks through the selected route: departure, previous point, play or pause, the position
// slider, next point, arrival and the "n / N" counter; the summary row above when asked.
// Space plays or pauses while the play button is enabled and no text field is being typed in.
ColumnLayout {
    id: controls

    property RoutingPlaybackModel playback
    property bool showSummary: true
    readonly property bool typing: {
        const item = Window.activeFocusItem
        return item !== null && item !== undefined && item.cursorPosition !== undefined
    }

    visible: playback !== null && playback !== undefined && playback.hasRoute
    spacing: 6

    component StepButton: PLButtonBase {
        id: step

        property string symbol
        property string label

        implicitWidth: 32
        implicitHeight: 36
        padding: 0
        focusPolicy: Qt.TabFocus
        opacity: enabled ? (down ? 0.6 : 1) : 0.4
        Accessible.name: label
        contentItem: Item {
            PLSymbol {
                anchors.centerIn: parent
                name: step.symbol
                size: 13
                color: Theme.palette.ink
            }
        }
        background: Rectangle {
            radius: 6
            color: step.hovered ? Theme.palette.panelAlt : Theme.palette.panel
            border.width: 1
            border.color: Theme.palette.line
        }
    }

    RtPlaybackSummary {
        Layout.fillWidth: true
        visible: controls.showSummary
        playback: controls.playback
    }

    RowLayout {
        Layout.fillWidth: true
        spacing: 6

        StepButton {
            objectName: "playbackFirst"
            symbol: "backward.end.fill"
            label: "Revenir au départ"
            enabled: controls.playback.index > 0
            onClicked: controls.playback.first()
        }
        StepButton {
            objectName: "playbackPrevious"
            symbol: "backward.frame.fill"
            label: "Point précédent"
            enabled: controls.playback.index > 0
            onClicked: controls.playback.previous()
        }
        PLButtonBase {
            id: play

            objectName: "playbackPlay"
            implicitWidth: 36
            implicitHeight: 36
            padding: 0
            focusPolicy: Qt.TabFocus
            enabled: controls.playback.lastIndex > 0
            opacity: enabled ? (down ? 0.7 : 1) : 0.4
            Accessible.name: controls.playback.playLabel
            onClicked: controls.playback.togglePlayback()
            contentItem: Item {
                PLSymbol {
                    anchors.centerIn: parent
                    name: controls.playback.playing ? "pause.fill" : "play.fill"
                    size: 14
                    color: Theme.palette.onBrand
                }
            }
            background: Rectangle {
                radius: 8
                color: Theme.palette.brand
            }
        }
        PLStepSlider {
            objectName: "playbackSlider"
            Layout.fillWidth: true
            Layout.minimumWidth: 32
            Layout.preferredWidth: 120
            from: 0
            to: controls.playback.sliderTo
            value: controls.playback.index
            enabled: controls.playback.lastIndex > 0
            opacity: enabled ? 1 : 0.4
            Accessible.name: "Position sur le routage"
            Accessible.description: controls.playback.sliderAccessible
            onMoved: controls.playback.seekSlider(value)
        }
        StepButton {
            objectName: "playbackNext"
            symbol: "forward.frame.fill"
            label: "Point suivant"
            enabled: controls.playback.index < controls.playback.lastIndex
            onClicked: controls.playback.next()
        }
        StepButton {
            objectName: "playbackLast"
            symbol: "forward.end.fill"
            label: "Aller à l’arrivée"
            enabled: controls.playback.index < controls.playback.lastIndex
            onClicked: controls.playback.last()
        }
        Text {
            objectName: "playbackCounter"
            text: controls.playback.counter
            textFormat: Text.PlainText
            font: Theme.mono(10, Font.Medium)
            color: Theme.palette.inkMuted
        }
    }

    Shortcut {
        sequence: "Space"
        enabled: controls.visible && play.enabled && !controls.typing
        onActivated: controls.playback.togglePlayback()
    }
}
