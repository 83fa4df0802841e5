import QtQuick
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Routing

// Which sail the boat carries and when it motors: one lane per sail, the engine last, a
// capsule per period, the playback instant in red. A tap or a drag seeks to the instant under it.
Item {
    id: timeline

    property RoutingPlaybackModel playback
    readonly property int laneCount: playback ? playback.lanes.length : 0


    implicitHeight: laneCount * 22
    Accessible.role: Accessible.Chart
    Accessible.name: "Propulsion dans le temps — cliquez pour vous déplacer"

    RowLayout {
        anchors.fill: parent
        spacing: 8

        Column {
            Layout.alignment: Qt.AlignTop
            Repeater {
                model: timeline.playback ? timeline.playback.lanes : []
                Text {
                    id: laneLabel
                    required property rtLegendEntry modelData
                    required property int index
                    width: 72
                    height: 22
                    verticalAlignment: Text.AlignVCenter
                    elide: Text.ElideRight
                    text: laneLabel.modelData.label
                    textFormat: Text.PlainText
                    font: Theme.ui(10, laneLabel.index === timeline.playback.emphasisedLane ? Font.Bold : Font.DemiBold)
                    color: Theme.palette.ownColor(laneLabel.modelData.color)
                    Accessible.ignored: true
                }
            }
        }
        Item {
            id: bar

            objectName: "timelineBar"
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            Layout.preferredHeight: timeline.laneCount * 22

            Repeater {
                model: timeline.laneCount
                Rectangle {
                    required property int index
                    y: index * 22 + 11
                    width: bar.width
                    height: 1
                    color: Theme.palette.line
                }
            }
            Repeater {
                model: timeline.playback ? timeline.playback.periods : []
                Rectangle {
                    id: period
                    required property rtPlaybackPeriod modelData
                    x: bar.width * period.modelData.x
                    y: period.modelData.lane * 22 + 6
                    width: Math.max(bar.width * period.modelData.width, 1)
                    height: 10
                    radius: 5
                    color: Theme.palette.ownColor(period.modelData.color)
                }
            }
            Rectangle {
                objectName: "timelineMarker"
                x: bar.width * (timeline.playback ? timeline.playback.progress : 0)
                width: 1
                height: bar.height
                color: Theme.palette.ownColor("#f43f5e")
            }
            MouseArea {
                anchors.fill: parent
                onPressed: mouse => timeline.playback.seekTimeline(mouse.x, bar.width)
                onPositionChanged: mouse => timeline.playback.seekTimeline(mouse.x, bar.width)
            }
        }
    }
}
