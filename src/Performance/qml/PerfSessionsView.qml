import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Performance

// The sessions workspace: the rail of the vessel's sessions and the detail of the selected one,
// side by side from the regular width, stacked below it (the rail then scrolls sideways).
Item {
    id: root

    required property PerfSessionsViewModel model
    property alias preferences: blocks.preferences
    signal openPolar()

    readonly property bool regular: model.regular(width)

    implicitHeight: root.model.showsEmpty ? empty.implicitHeight : (root.regular ? Math.max(rail.implicitHeight, detail.implicitHeight) : rail.implicitHeight + 12 + detail.implicitHeight)

    PLEmptyState {
        id: empty
        objectName: "sessionsEmpty"
        width: root.width
        visible: root.model.showsEmpty
        systemImage: "sailboat"
        title: "Votre première séance vous attend"
        message: "Chaque sortie enregistrée par le tracker apparaîtra ici avec son analyse : allures, % de la polaire, VMG, virements et empannages. Pour comparer à la polaire, le bateau doit transmettre le vent vrai (girouette-anémomètre NMEA)."
    }

    component SessionRow: Item {
        id: row
        required property perfSessionRow modelData
        implicitWidth: root.regular ? 0 : 250
        implicitHeight: rowContent.implicitHeight + 12
        Accessible.role: Accessible.Button
        Accessible.name: modelData.title
        Accessible.selected: modelData.selected
        Rectangle {
            anchors.fill: parent
            radius: 8
            color: row.modelData.selected ? Qt.alpha(Theme.palette.brand, 0.1) : "transparent"
            border.width: 1
            border.color: row.modelData.selected ? Qt.alpha(Theme.palette.brand, 0.5) : "transparent"
        }
        Row {
            id: rowContent
            x: 6
            y: 6
            width: row.width - 12
            spacing: 8
            PerfTraceThumb {
                width: 56
                height: 42
                anchors.verticalCenter: parent.verticalCenter
                trace: root.model.trace(row.modelData.id)
                active: row.modelData.selected
            }
            Column {
                width: rowContent.width - 64
                anchors.verticalCenter: parent.verticalCenter
                spacing: 2
                Row {
                    width: parent.width
                    spacing: 4
                    Text {
                        id: liveBadge
                        anchors.verticalCenter: parent.verticalCenter
                        visible: row.modelData.live
                        text: "En cours"
                        textFormat: Text.PlainText
                        font: Theme.ui(10, Font.DemiBold)
                        color: Theme.palette.ok
                    }
                    Text {
                        objectName: "sessionTitle"
                        // all the room the badge leaves, so that a day's title shows whole beside it
                        width: parent.width - (liveBadge.visible ? liveBadge.implicitWidth + parent.spacing : 0)
                        text: row.modelData.title
                        textFormat: Text.PlainText
                        font: Theme.ui(13, Font.DemiBold)
                        color: Theme.palette.ink
                        elide: Text.ElideRight
                    }
                }
                Text {
                    width: parent.width
                    text: row.modelData.subtitle
                    textFormat: Text.PlainText
                    font: Theme.ui(11, Font.Normal)
                    color: Theme.palette.inkMuted
                    elide: Text.ElideRight
                }
                Text {
                    width: parent.width
                    text: row.modelData.figures
                    textFormat: Text.PlainText
                    font: Theme.mono(10, Font.Medium)
                    color: Theme.palette.inkMuted
                    elide: Text.ElideRight
                }
            }
        }
        TapHandler {
            onTapped: root.model.select(row.modelData.id)
        }
    }

    PLCard {
        id: rail
        objectName: "sessionsRail"
        visible: !root.model.showsEmpty
        width: root.regular ? 300 : root.width
        title: "Séances"
        systemImage: "list.bullet"
        Text {
            objectName: "sessionsCount"
            text: root.model.countLine
            textFormat: Text.PlainText
            font: Theme.ui(11, Font.Normal)
            color: Theme.palette.inkMuted
        }
        Text {
            objectName: "sessionsError"
            Layout.fillWidth: true
            visible: root.model.storeError !== ""
            text: root.model.storeError
            textFormat: Text.PlainText
            font: Theme.ui(11, Font.Normal)
            color: Theme.palette.warn
            wrapMode: Text.WordWrap
        }
        ListView {
            objectName: "sessionsList"
            Layout.fillWidth: true
            Layout.preferredHeight: root.regular ? Math.min(640, contentHeight) : 110
            orientation: root.regular ? ListView.Vertical : ListView.Horizontal
            spacing: root.regular ? 6 : 8
            clip: true
            model: root.model.rows
            reuseItems: true
            delegate: SessionRow {
                width: root.regular ? ListView.view.width : 250
            }
        }
    }

    Column {
        id: detail
        objectName: "sessionDetail"
        visible: !root.model.showsEmpty
        x: root.regular ? rail.width + 14 : 0
        y: root.regular ? 0 : rail.height + 12
        width: root.regular ? root.width - rail.width - 14 : root.width
        spacing: 12

        PLCard {
            objectName: "sessionHeader"
            width: detail.width
            visible: root.model.hasSelection
            title: root.model.cardTitle
            Text {
                Layout.fillWidth: true
                text: root.model.title
                textFormat: Text.PlainText
                font: Theme.display(20, Font.DemiBold)
                color: Theme.palette.ink
                wrapMode: Text.WordWrap
            }
            Text {
                text: root.model.subtitle
                textFormat: Text.PlainText
                font: Theme.ui(11, Font.Normal)
                color: Theme.palette.inkMuted
            }
            Grid {
                objectName: "summaryTiles"
                Layout.fillWidth: true
                visible: root.model.summaryTiles.length > 0 && blocks.summaryShown
                columns: Math.max(1, Math.min(4, Math.floor(width / 140)))
                spacing: 10
                Repeater {
                    model: root.model.summaryTiles
                    PLStatTile {
                        required property perfTile modelData
                        width: (parent.width - (parent.columns - 1) * 10) / parent.columns
                        label: modelData.label
                        value: modelData.value
                        unit: modelData.unit
                    }
                }
            }
            PLSegmented {
                objectName: "partPicker"
                Layout.fillWidth: true
                visible: root.model.partChoices.length > 0
                Accessible.name: "Sortie analysée"
                options: root.model.partChoices
                selection: root.model.subIndex
                onActivated: value => root.model.subIndex = value
            }
            Flow {
                Layout.fillWidth: true
                visible: root.model.summaryTiles.length > 0
                spacing: 8
                Text {
                    text: "Vitesse fond (GPS) · courant non corrigé"
                    textFormat: Text.PlainText
                    font: Theme.ui(11, Font.Normal)
                    color: Theme.palette.inkMuted
                }
                Text {
                    visible: root.model.sampleLine !== ""
                    text: root.model.sampleLine
                    textFormat: Text.PlainText
                    font: Theme.ui(11, Font.Normal)
                    color: Theme.palette.inkMuted
                }
                PLSecondaryButtonStyle {
                    id: headerPolar
                    objectName: "headerPolar"
                    Layout.fillWidth: false
                    implicitHeight: 30
                    padding: 4
                    font: Theme.ui(12, Font.Medium)
                    text: root.model.polarLabel
                    systemImage: "safari"
                    onClicked: root.openPolar()
                    // a button without a frame: only its focus ring shows around it
                    background: Item {
                        implicitHeight: 30
                    }
                }
                Text {
                    visible: root.model.demo
                    text: "Données simulées"
                    textFormat: Text.PlainText
                    font: Theme.ui(11, Font.Normal)
                    color: Theme.palette.inkMuted
                }
            }
        }
        PLCard {
            objectName: "sessionLoading"
            width: detail.width
            visible: root.model.loading || root.model.analysing
            RowLayout {
                BusyIndicator {
                    running: parent.visible
                    implicitWidth: 20
                    implicitHeight: 20
                }
                Text {
                    text: "Chargement de la trace…"
                    textFormat: Text.PlainText
                    font: Theme.ui(12, Font.Normal)
                    color: Theme.palette.inkMuted
                }
            }
        }
        PLBanner {
            objectName: "sessionFailed"
            width: detail.width
            visible: root.model.loadError !== "" && !root.model.loading
            tone: PLTone.Warn
            systemImage: "exclamationmark.triangle"
            message: root.model.loadError
        }
        PLEmptyState {
            objectName: "sessionTooLittle"
            width: detail.width
            visible: root.model.tooLittle
            systemImage: "wind"
            title: "Trop peu de navigation à analyser"
            message: "Cette sortie compte moins de 5 minutes en mouvement au-dessus de 1,5 kn."
        }
        PerfSessionBlocksView {
            id: blocks
            objectName: "sessionBlocks"
            width: detail.width
            visible: root.model.analysed
            session: root.model.session
            compact: !root.regular
        }
    }
}
