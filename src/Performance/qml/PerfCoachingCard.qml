import QtQuick
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Performance

// The card "Coaching": the session's notes, ranked by the analysis, each with its tone's symbol.
PLCard {
    id: root

    required property PerfSessionColumn column

    title: "Coaching"

    Text {
        Layout.fillWidth: true
        text: "Ce que dit cette séance"
        textFormat: Text.PlainText
        font: Theme.display(17, Font.DemiBold)
        color: Theme.palette.ink
    }
    Text {
        Layout.fillWidth: true
        text: "Classé par impact. Chaque conseil cite les chiffres qui le justifient."
        textFormat: Text.PlainText
        font: Theme.ui(12, Font.Normal)
        color: Theme.palette.inkMuted
        wrapMode: Text.Wrap
    }
    Text {
        objectName: "coachingEmpty"
        Layout.fillWidth: true
        visible: root.column.insights.length === 0
        text: "Pas assez de navigation au près ou au portant pour formuler un conseil fiable."
        textFormat: Text.PlainText
        font: Theme.ui(12, Font.Normal)
        color: Theme.palette.inkMuted
        wrapMode: Text.Wrap
    }
    // rows a Repeater rebuilds sit in a positioner, not in the card's layout
    Column {
        Layout.fillWidth: true
        spacing: 10
        Repeater {
            model: root.column.insights
            Item {
                id: note
                required property perfInsight modelData
                width: parent.width
                implicitHeight: texts.implicitHeight
                PLSymbol {
                    y: 2
                    name: note.modelData.symbol
                    size: 14
                    color: Theme.palette.tone(note.modelData.tone)
                }
                Column {
                    id: texts
                    x: 22
                    width: note.width - x
                    spacing: 2
                    Row {
                        spacing: 6
                        Text {
                            objectName: "insightTitle"
                            text: note.modelData.title
                            textFormat: Text.PlainText
                            font: Theme.ui(13, Font.DemiBold)
                            color: Theme.palette.ink
                        }
                        Text {
                            visible: note.modelData.gain.length > 0
                            text: note.modelData.gain
                            textFormat: Text.PlainText
                            font: Theme.mono(11, Font.Medium)
                            color: Theme.palette.ok
                        }
                    }
                    Text {
                        width: parent.width
                        text: note.modelData.detail
                        textFormat: Text.PlainText
                        font: Theme.ui(12, Font.Normal)
                        color: Theme.palette.inkMuted
                        wrapMode: Text.Wrap
                    }
                }
            }
        }
    }
}
