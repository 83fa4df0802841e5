import QtQuick
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Regatta
import PelorinLink.Regatta.UI

// The selected boat over the race map: colour, name and skipper, the time of its shown
// position (LIVE while live and online), its speed and course now and over 30 and 60 minutes,
// and its next mark. `board` is a RaceBoardModel; the card shows while it has one.
Rectangle {
    id: root

    required property RaceBoardModel board
    readonly property bool ready: !!board
    readonly property var card: ready ? board.card : ({})

    objectName: "raceBoatCard"
    visible: root.ready && root.board.hasCard
    implicitWidth: Math.max(260, column.implicitWidth + 24)
    implicitHeight: column.implicitHeight + 24
    radius: 12
    color: Theme.palette.panel
    border.width: 1
    border.color: Theme.palette.line

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: 12
        spacing: 6

        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            Rectangle {
                Layout.preferredWidth: 12
                Layout.preferredHeight: 12
                radius: 6
                color: Theme.palette.ownColor(root.card.color || "")
            }
            ColumnLayout {
                spacing: 0
                Text {
                    objectName: "cardName"
                    text: root.card.name || ""
                    textFormat: Text.PlainText
                    font: Theme.ui(15, Font.DemiBold)
                    color: Theme.palette.ink
                }
                Text {
                    visible: text.length > 0
                    text: root.card.skipper || ""
                    textFormat: Text.PlainText
                    font: Theme.ui(11, Font.Normal)
                    color: Theme.palette.inkMuted
                }
            }
            Item { Layout.fillWidth: true }
            Text {
                objectName: "cardTime"
                text: root.card.time || ""
                textFormat: Text.PlainText
                font: Theme.mono(11, Font.Bold)
                color: root.card.live ? Theme.palette.ok : Theme.palette.inkMuted
            }
            RaceIconButton {
                objectName: "cardClose"
                label: "Fermer"
                symbol: "xmark.circle.fill"
                tint: Theme.palette.inkMuted
                onClicked: root.board.closeCard()
            }
        }
        // a positioner, not a layout: a layout in Qt 6.4 can keep a destroyed row of a Repeater
        Grid {
            columns: 4
            columnSpacing: 14
            rowSpacing: 3
            horizontalItemAlignment: Grid.AlignRight
            Repeater {
                model: [
                    ["", root.card.nowColumn || "LIVE", "30′", "1 H"],
                    ["SOG", root.card.sogNow, root.card.sog30, root.card.sog60],
                    ["COG", root.card.cogNow, root.card.cog30, root.card.cog60],
                ]
                delegate: Repeater {
                    id: line
                    required property var modelData
                    required property int index
                    model: line.modelData
                    delegate: Text {
                        required property var modelData
                        required property int index
                        objectName: "cardCell-" + line.index + "-" + index
                        // a positioner passes over an item without width: the corner cell is a space
                        text: modelData || " "
                        textFormat: Text.PlainText
                        font: Theme.mono(11, line.index === 0 ? Font.Bold : Font.Normal)
                        color: index === 0 ? Theme.palette.inkMuted : Theme.palette.ink
                    }
                }
            }
        }
        Text {
            objectName: "cardNextMark"
            visible: text.length > 0
            text: root.card.nextMark || ""
            textFormat: Text.PlainText
            font: Theme.ui(11, Font.Normal)
            color: Theme.palette.inkMuted
        }
    }
}
