import QtQuick
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Routing

// The playback point in one row: its date and the time since the departure with the point of
// sail on the left, the speed over ground and the wind on the right.
RowLayout {
    id: row

    property RoutingPlaybackModel playback

    spacing: 8

    ColumnLayout {
        Layout.alignment: Qt.AlignBottom
        spacing: 1
        Text {
            objectName: "summaryDayTime"
            text: row.playback ? row.playback.dayTime : ""
            textFormat: Text.PlainText
            font: Theme.mono(12, Font.DemiBold)
            color: Theme.palette.ink
        }
        Text {
            objectName: "summaryElapsed"
            text: row.playback ? row.playback.elapsedLine : ""
            textFormat: Text.PlainText
            font: Theme.mono(10, Font.Medium)
            color: Theme.palette.inkMuted
        }
    }
    Item {
        Layout.fillWidth: true
    }
    ColumnLayout {
        Layout.alignment: Qt.AlignBottom
        spacing: 1
        Row {
            Layout.alignment: Qt.AlignRight
            Text {
                objectName: "summarySpeed"
                anchors.baseline: unit.baseline
                text: row.playback ? row.playback.speed : ""
                textFormat: Text.PlainText
                font: Theme.mono(14, Font.DemiBold)
                color: Theme.palette.brand
            }
            Text {
                id: unit
                text: " kn SOG"
                textFormat: Text.PlainText
                font: Theme.mono(11, Font.Medium)
                color: Theme.palette.ink
            }
        }
        Text {
            objectName: "summaryWind"
            Layout.alignment: Qt.AlignRight
            text: row.playback ? row.playback.windLine : ""
            textFormat: Text.PlainText
            font: Theme.mono(10, Font.Medium)
            color: Theme.palette.inkMuted
        }
    }
}
