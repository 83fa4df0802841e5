import QtQuick
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Routing

// The route details of the analysis panel: the partial-route warning, the passages with their
// numbers, the sail and engine shares, and the eight figure tiles in two columns.
ColumnLayout {
    id: root

    property RoutingRouteAnalysisModel analysis

    // a colour of the route's own (its trace, a band) as the theme draws it: by hue in night red

    spacing: 10

    Rectangle {
        objectName: "partialWarning"
        visible: root.analysis.warning.length > 0
        Layout.fillWidth: true
        implicitHeight: warningRow.implicitHeight + 16
        radius: 8
        color: Qt.alpha(Theme.palette.warn, 0.1)
        RowLayout {
            id: warningRow
            anchors.fill: parent
            anchors.margins: 8
            spacing: 6
            PLSymbol {
                Layout.alignment: Qt.AlignTop
                name: "exclamationmark.triangle.fill"
                size: 11
                color: Theme.palette.warn
            }
            Text {
                objectName: "partialWarningText"
                Layout.fillWidth: true
                text: root.analysis.warning
                textFormat: Text.PlainText
                font: Theme.ui(11, Font.Bold)
                color: Theme.palette.warn
                wrapMode: Text.Wrap
            }
        }
    }

    Column {
        objectName: "passages"
        visible: root.analysis.passages.length > 0
        Layout.fillWidth: true
        spacing: 2
        Repeater {
            model: root.analysis.passages
            delegate: Row {
                id: passage
                required property int index
                required property string modelData
                objectName: "passage"
                width: parent.width
                spacing: 6
                Rectangle {
                    width: 16
                    height: 16
                    radius: 3
                    color: Theme.palette.ownColor("#9a6401")
                    Text {
                        objectName: "passageBadge"
                        anchors.centerIn: parent
                        text: passage.index + 1
                        font: Theme.mono(9, Font.Medium)
                        color: "white"
                    }
                }
                Text {
                    objectName: "passageLine"
                    width: parent.width - 22
                    anchors.verticalCenter: parent.verticalCenter
                    text: passage.modelData
                    textFormat: Text.PlainText
                    font: Theme.ui(10, Font.DemiBold)
                    color: Theme.palette.ownColor("#9a6401")
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
            }
        }
    }

    ColumnLayout {
        Layout.fillWidth: true
        spacing: 4
        Rectangle {
            id: shareTrack
            objectName: "shareBar"
            Layout.fillWidth: true
            implicitHeight: 8
            radius: 4
            color: Qt.alpha(Theme.palette.inkMuted, 0.1)
            clip: true
            Row {
                height: parent.height
                Rectangle {
                    objectName: "sailShare"
                    width: shareTrack.width * root.analysis.sailFill
                    height: parent.height
                    color: Theme.palette.ok
                }
                Rectangle {
                    objectName: "motorShare"
                    width: shareTrack.width * root.analysis.motorFill
                    height: parent.height
                    color: Theme.palette.warn
                }
            }
        }
        RowLayout {
            Layout.fillWidth: true
            Text {
                objectName: "sailShareText"
                text: root.analysis.sailText
                textFormat: Text.PlainText
                font: Theme.ui(10, Font.Bold)
                color: Theme.palette.ok
            }
            Item {
                Layout.fillWidth: true
            }
            Text {
                objectName: "motorShareText"
                text: root.analysis.motorText
                textFormat: Text.PlainText
                font: Theme.ui(10, Font.Bold)
                color: Theme.palette.warn
            }
        }
    }

    Grid {
        id: tileGrid
        objectName: "tiles"
        Layout.fillWidth: true
        columns: 2
        rowSpacing: 8
        columnSpacing: 8
        Repeater {
            id: tileRepeater
            model: root.analysis.tiles
            delegate: Rectangle {
                id: tile
                required property rtAnalysisTile modelData
                required property int index
                // the tile beside it on its row: both take the taller one's height
                readonly property Item partner: tileRepeater.count > 0 ? tileRepeater.itemAt(index % 2 === 0 ? index + 1 : index - 1) : null
                objectName: "tile"
                width: Math.max(10, (tileGrid.width - tileGrid.columnSpacing) / 2)
                implicitHeight: tileColumn.implicitHeight + 16
                height: Math.max(implicitHeight, partner ? partner.implicitHeight : 0)
                radius: 8
                color: Qt.alpha(Theme.palette.inkMuted, 0.06)
                Accessible.name: tile.modelData.title + " " + tile.modelData.value
                Column {
                    id: tileColumn
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.top: parent.top
                    anchors.margins: 8
                    spacing: 4
                    Row {
                        width: parent.width
                        spacing: 4
                        PLSymbol {
                            id: tileSymbol
                            name: tile.modelData.symbol
                            size: 11
                            color: Theme.palette[tile.modelData.tone]
                        }
                        // a title too long for the tile goes on to a second line rather than being cut
                        PLEyebrow {
                            objectName: "tileTitle"
                            width: parent.width - tileSymbol.width - parent.spacing
                            text: tile.modelData.title
                            wrapMode: Text.Wrap
                            elide: Text.ElideRight
                            maximumLineCount: 2
                        }
                    }
                    Text {
                        // shrinks to 0.7 of its size, then is cut
                        objectName: "tileValue"
                        width: parent.width
                        text: tile.modelData.value
                        textFormat: Text.PlainText
                        font: Theme.mono(12, Font.DemiBold)
                        fontSizeMode: Text.HorizontalFit
                        minimumPixelSize: 8
                        color: Theme.palette.ink
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }
                }
            }
        }
    }
}
