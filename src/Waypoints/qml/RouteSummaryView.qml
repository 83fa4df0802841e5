import QtQuick
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Waypoints

// The route summary tab: the shares of sail and motor, the averages and maxima, and how the
// sailing time divides among points of sail, sails, wind forces and speeds over ground.
ColumnLayout {
    id: root

    required property RouteDetailModel model

    spacing: 12

    Text {
        objectName: "summaryMissing"
        Layout.fillWidth: true
        visible: !root.model.hasSummary
        text: "Le résumé n’a pas été enregistré avec cette route. Renvoyez le routage dans Navigation pour l’obtenir."
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: Theme.ui(12, Font.Normal)
        color: Theme.palette.inkMuted
    }
    Rectangle {
        objectName: "summaryBar"
        Layout.fillWidth: true
        visible: root.model.hasSummary
        implicitHeight: 8
        radius: 4
        color: "transparent"
        clip: true
        Row {
            anchors.fill: parent
            Rectangle {
                objectName: "summarySail"
                width: parent.width * root.model.sailShare
                height: parent.height
                color: root.model.sailColor
            }
            Rectangle {
                objectName: "summaryMotor"
                width: parent.width * root.model.motorShare
                height: parent.height
                color: root.model.motorColor
            }
        }
    }
    RowLayout {
        Layout.fillWidth: true
        visible: root.model.hasSummary
        Text {
            objectName: "summarySailText"
            text: root.model.sailText
            textFormat: Text.PlainText
            font: Theme.ui(12, Font.DemiBold)
            color: Theme.palette.ink
        }
        Item {
            Layout.fillWidth: true
        }
        Text {
            objectName: "summaryMotorText"
            text: root.model.motorText
            textFormat: Text.PlainText
            font: Theme.ui(12, Font.DemiBold)
            color: Theme.palette.ink
        }
    }
    Item {
        Layout.fillWidth: true
        visible: root.model.hasSummary
        implicitHeight: summaryFigures.implicitHeight
        Flow {
            id: summaryFigures
            objectName: "summaryFigures"

            readonly property int columns: Math.max(1, Math.min(root.model.summaryTiles.length, Math.floor(width / 150)))
            readonly property real tileWidth: (width - (columns - 1) * spacing) / columns

            width: parent.width
            spacing: 12
            Repeater {
                model: root.model.summaryTiles
                delegate: PLStatTile {
                    required property var modelData
                    // a tile whose value is a phrase gets the room to show it whole
                    width: modelData.wide ? Math.min(summaryFigures.width, Math.max(summaryFigures.tileWidth, 340))
                                          : summaryFigures.tileWidth
                    label: modelData.label
                    value: modelData.value
                    unit: modelData.unit
                    tone: modelData.tone
                }
            }
        }
    }
    Column {
        objectName: "summaryDistributions"
        Layout.fillWidth: true
        visible: root.model.hasSummary
        spacing: 14
        Repeater {
            model: root.model.distributions
            delegate: Column {
                id: block
                required property waypointDistribution modelData
                width: parent.width
                spacing: 6
                PLEyebrow {
                    text: block.modelData.title
                }
                Text {
                    visible: block.modelData.emptyText.length > 0
                    width: parent.width
                    text: block.modelData.emptyText
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font: Theme.ui(12, Font.Normal)
                    color: Theme.palette.inkMuted
                }
                Repeater {
                    model: block.modelData.shares
                    delegate: Column {
                        id: share
                        required property waypointShareRow modelData
                        width: block.width
                        spacing: 3
                        Item {
                            width: parent.width
                            height: shareLabel.implicitHeight
                            Text {
                                id: shareLabel
                                anchors.left: parent.left
                                width: parent.width - shareFigures.implicitWidth - 8
                                text: share.modelData.label
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                font: Theme.ui(12, Font.Normal)
                                color: Theme.palette.ink
                            }
                            Text {
                                id: shareFigures
                                anchors.right: parent.right
                                text: share.modelData.figures
                                textFormat: Text.PlainText
                                font: Theme.mono(11, Font.Medium)
                                color: Theme.palette.inkMuted
                            }
                        }
                        Rectangle {
                            objectName: "summaryShareBar"
                            width: Math.max(parent.width * share.modelData.fraction, 2)
                            height: 5
                            radius: 2.5
                            color: share.modelData.color
                        }
                    }
                }
            }
        }
    }
}
