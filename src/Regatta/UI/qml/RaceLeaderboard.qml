import QtQuick
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Regatta
import PelorinLink.Regatta.UI

// The fleet's ranking in the server's order: rank badge in the boat's colour, name, skipper,
// gap / speed / course, finish time, live mark and the eye that hides or shows the boat on the
// map. `board` is a RaceBoardModel; a row's name selects the boat (`selected(vesselId)`).
ListView {
    id: root

    required property RaceBoardModel board
    readonly property bool ready: !!board
    signal selected(string vesselId)

    objectName: "raceLeaderboard"
    clip: true
    spacing: 6
    model: !root.ready || root.board.leaderboard.waiting ? null : root.board.leaderboard
    Accessible.role: Accessible.List
    Accessible.name: "Classement de la régate"

    header: ColumnLayout {
        width: root.width
        spacing: 6
        Text {
            objectName: "leaderboardHeader"
            Layout.fillWidth: true
            Layout.bottomMargin: 4
            text: root.ready ? root.board.leaderboard.header : ""
            textFormat: Text.PlainText
            font: Theme.ui(12, Font.DemiBold)
            color: Theme.palette.inkMuted
        }
        Text {
            objectName: "leaderboardWaiting"
            visible: root.ready && root.board.leaderboard.waiting
            text: "En attente du départ"
            textFormat: Text.PlainText
            font: Theme.ui(13, Font.Normal)
            color: Theme.palette.inkMuted
        }
    }

    delegate: RowLayout {
        id: row

        required property string vesselId
        required property int rank
        required property bool leader
        required property string name
        required property string skipper
        required property string figures
        required property string finish
        required property string status
        required property bool online
        required property bool hidden
        required property string color
        required property string eyeLabel

        objectName: "leaderboardRow-" + vesselId
        width: ListView.view.width
        spacing: 8
        opacity: hidden ? 0.5 : 1

        Rectangle {
            Layout.preferredWidth: 26
            Layout.preferredHeight: 26
            radius: 6
            color: Theme.palette.ownColor(row.color)
            border.width: row.leader ? 2 : 0
            border.color: Theme.palette.warn
            Text {
                anchors.centerIn: parent
                text: row.rank
                font: Theme.ui(11, Font.Bold)
                color: "black"
            }
        }
        PLButtonBase {
            id: pick
            objectName: "leaderboardSelect-" + row.vesselId
            Layout.fillWidth: true
            implicitHeight: contentItem.implicitHeight + 4
            padding: 2
            focusPolicy: Qt.TabFocus
            background: Rectangle {
                radius: 6
                color: pick.hovered ? Theme.palette.panelAlt : "transparent"
            }
            Accessible.name: row.name
            onClicked: root.selected(row.vesselId)
            contentItem: ColumnLayout {
                spacing: 1
                Text {
                    Layout.fillWidth: true
                    text: row.name
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font: Theme.ui(13, Font.Bold)
                    color: Theme.palette.ink
                }
                Text {
                    Layout.fillWidth: true
                    visible: row.skipper.length > 0
                    text: row.skipper
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font: Theme.ui(10, Font.Normal)
                    color: Theme.palette.inkMuted
                }
                Text {
                    objectName: "leaderboardFigures-" + row.vesselId
                    text: row.figures
                    textFormat: Text.PlainText
                    font: Theme.mono(11, Font.Normal)
                    color: Theme.palette.ink
                }
                Text {
                    visible: row.finish.length > 0
                    text: row.finish
                    textFormat: Text.PlainText
                    font: Theme.ui(10, Font.Normal)
                    color: Theme.palette.ok
                }
            }
        }
        ColumnLayout {
            spacing: 2
            Text {
                Layout.alignment: Qt.AlignHCenter
                text: row.status
                textFormat: Text.PlainText
                font: Theme.mono(10, Font.Normal)
                color: row.online ? Theme.palette.ok : Theme.palette.inkMuted
            }
            RaceIconButton {
                objectName: "leaderboardEye-" + row.vesselId
                Layout.alignment: Qt.AlignHCenter
                label: row.eyeLabel
                symbol: row.hidden ? "eye.slash" : "eye"
                tint: Theme.palette.inkMuted
                onClicked: root.board.toggleHidden(row.vesselId)
            }
        }
    }
}
