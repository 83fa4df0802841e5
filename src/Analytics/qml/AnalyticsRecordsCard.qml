import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Analytics

// The speed records card: the absolute record and the last 24 hours' as two tiles, and the
// best speed of each day sailed in a group that folds; "Records momentanément indisponibles."
// when nothing could be loaded, a progress indicator until the first answer.
PLCard {
    id: card

    required property AnalyticsScreenModel screen

    objectName: "analyticsRecords"
    title: "Records de vitesse"
    systemImage: "trophy"

    Text {
        Layout.fillWidth: true
        text: "Records SOG validés · indépendants de la fenêtre des graphiques"
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
        font: Theme.ui(12, Font.Normal)
        color: Theme.palette.inkMuted
    }
    Text {
        objectName: "recordsError"
        visible: card.screen.recordsState === "error"
        text: "Records momentanément indisponibles."
        textFormat: Text.PlainText
        font: Theme.ui(13, Font.Normal)
        color: Theme.palette.inkMuted
    }
    BusyIndicator {
        objectName: "recordsLoading"
        visible: card.screen.recordsState === "loading"
        running: visible
        Layout.alignment: Qt.AlignHCenter
        Layout.preferredWidth: 22
        Layout.preferredHeight: 22
    }
    Column {
        objectName: "recordsContent"
        visible: card.screen.recordsState === "records"
        Layout.fillWidth: true
        spacing: 10

        Row {
            id: tiles
            width: parent.width
            spacing: 10
            Repeater {
                model: card.screen.recordTiles
                delegate: Rectangle {
                    id: tile
                    required property analyticsRecordTile modelData
                    required property int index
                    objectName: "recordTile-" + index
                    width: (tiles.width - tiles.spacing) / 2
                    implicitHeight: tileColumn.implicitHeight + 24
                    color: Theme.palette.panel
                    radius: 12
                    Column {
                        id: tileColumn
                        x: 12
                        y: 12
                        width: tile.width - 24
                        spacing: 4
                        Text {
                            text: tile.modelData.title
                            textFormat: Text.PlainText
                            font: Theme.ui(11, Font.DemiBold)
                            color: Theme.palette.inkMuted
                        }
                        Text {
                            objectName: "recordValue"
                            text: tile.modelData.value
                            textFormat: Text.PlainText
                            font: Theme.mono(26, Font.DemiBold)
                            color: tile.modelData.accent ? Theme.palette.brand : Theme.palette.ink
                        }
                        Text {
                            objectName: "recordDate"
                            width: parent.width
                            text: tile.modelData.date
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            font: Theme.ui(11, Font.Normal)
                            color: Theme.palette.inkMuted
                        }
                    }
                }
            }
        }

        // the per-day group, folded until opened
        PLButtonBase {
            id: disclosure
            objectName: "recordsDisclosure"
            width: parent.width
            height: 30
            Accessible.role: Accessible.Button
            Accessible.name: "Records par journée naviguée"
            onClicked: card.screen.recordsOpen = !card.screen.recordsOpen
            contentItem: RowLayout {
                spacing: 6
                Text {
                    text: "Records par journée naviguée"
                    textFormat: Text.PlainText
                    font: Theme.ui(13, Font.DemiBold)
                    color: Theme.palette.ink
                    Layout.fillWidth: true
                }
                PLSymbol {
                    name: card.screen.recordsOpen ? "chevron.down" : "chevron.right"
                    color: Theme.palette.brand
                }
            }
        }
        Column {
            objectName: "recordsDays"
            visible: card.screen.recordsOpen
            width: parent.width
            topPadding: 6
            spacing: 6
            Text {
                width: parent.width
                text: "Une journée apparaît à partir de 0,5 kn pour écarter le bruit GPS à l’arrêt."
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                font: Theme.ui(11, Font.Normal)
                color: Theme.palette.inkMuted
            }
            Text {
                objectName: "recordsNoDay"
                visible: card.screen.dailyRows.length === 0
                text: "Aucune journée avec déplacement réel."
                textFormat: Text.PlainText
                font: Theme.ui(13, Font.Normal)
                color: Theme.palette.inkMuted
            }
            Repeater {
                model: card.screen.dailyRows
                delegate: RowLayout {
                    id: dayRow
                    required property analyticsDayRow modelData
                    required property int index
                    objectName: "recordDay-" + index
                    width: parent ? parent.width : 0
                    Text {
                        text: dayRow.modelData.date
                        textFormat: Text.PlainText
                        font: Theme.ui(13, Font.Normal)
                        color: Theme.palette.ink
                        Layout.fillWidth: true
                    }
                    Text {
                        text: dayRow.modelData.speed
                        textFormat: Text.PlainText
                        font: Theme.mono(13, Font.DemiBold)
                        color: Theme.palette.ink
                    }
                }
            }
        }
    }
}
