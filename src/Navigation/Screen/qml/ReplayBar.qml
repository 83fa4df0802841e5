import QtQuick
import QtQuick.Controls
import PelorinLink.Design
import PelorinLink.Anchor
import PelorinLink.Navigation

// The strip at the bottom of the map while a past outing is replayed: play and pause, where the
// replay stands, its title, the speed and the way out, then the position slider.
Item {
    id: root

    required property NavigationModel model

    objectName: "replayBar"
    implicitWidth: 640
    implicitHeight: column.implicitHeight + 20

    ReplayBarModel {
        id: bar
        model: root.model
    }

    Rectangle {
        anchors.fill: parent
        radius: 14
        color: Qt.alpha(Theme.palette.panelAlt, 0.92)
    }
    PLGlass {
        anchors.fill: parent
        cornerRadius: 14
    }

    Column {
        id: column
        x: 10
        y: 10
        width: parent.width - 20
        spacing: 6

        Row {
            id: header
            width: parent.width
            height: 40
            spacing: 10

            PLPrimaryButtonStyle {
                id: playButton
                objectName: "replayPlay"
                anchors.verticalCenter: parent.verticalCenter
                width: 40
                height: 40
                implicitHeight: 40
                padding: 0
                tone: PLTone.Brand
                enabled: bar.canPlay
                Accessible.name: root.model.replayPlaying ? qsTr("Mettre le replay en pause") : qsTr("Lire le replay")
                onClicked: bar.togglePlaying()
                contentItem: PLSymbol {
                    name: root.model.replayPlaying ? "pause.fill" : "play.fill"
                    size: 15
                    color: Theme.palette.onBrand
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
            }
            Column {
                anchors.verticalCenter: parent.verticalCenter
                spacing: 1

                Text {
                    objectName: "replayState"
                    text: bar.stateLabel
                    textFormat: Text.PlainText
                    font: Theme.ui(10, Font.Bold)
                    color: Theme.palette.brand
                }
                Text {
                    objectName: "replayClock"
                    text: bar.clock
                    textFormat: Text.PlainText
                    font: Theme.mono(12, Font.DemiBold)
                    color: Theme.palette.ink
                }
            }
            Text {
                objectName: "replayTitle"
                anchors.verticalCenter: parent.verticalCenter
                width: Math.max(0, header.width - x - speed.width - quit.width - 2 * header.spacing)
                text: root.model.replayTitle
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                font: Theme.ui(12, Font.Normal)
                color: Theme.palette.inkMuted
            }
            PLSegmented {
                id: speed
                objectName: "replaySpeed"
                anchors.verticalCenter: parent.verticalCenter
                width: 150
                options: bar.speedChoices
                selection: root.model.replaySpeed
                onActivated: (value) => root.model.replaySpeed = value
            }
            BarIconButton {
                id: quit
                objectName: "replayQuit"
                anchors.verticalCenter: parent.verticalCenter
                width: 32
                height: 32
                systemImage: "xmark"
                text: qsTr("Quitter le replay")
                onClicked: root.model.endReplay()
            }
        }
        BusyIndicator {
            objectName: "replayLoading"
            visible: root.model.traceLoading
            running: visible
            anchors.horizontalCenter: parent.horizontalCenter
            width: 18
            height: 18
        }
        Text {
            objectName: "replayError"
            visible: text.length > 0
            width: parent.width
            text: root.model.replayError
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: Theme.ui(12, Font.Normal)
            color: Theme.palette.danger
        }
        AnchorSlider {
            id: slider
            objectName: "replaySlider"
            visible: bar.canPlay
            width: parent.width
            from: 0
            to: bar.lastIndex
            stepSize: 1
            value: root.model.replayIndex
            Accessible.name: qsTr("Position dans le replay")
            onMoved: bar.seek(slider.value)
        }
    }
}
