import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Kpis
import PelorinLink.Instruments

// The instruments screen: the link, the live readings, the data kinds, the tracker relay and
// the AIS targets as cards, in two columns from 700 wide, else one. Every text comes worked
// out from the screen model, which refreshes itself once a second.
Rectangle {
    id: root

    required property InstrumentsScreenModel model
    readonly property int columns: width >= 700 ? 2 : 1
    /** The link card's "Console": the module shows the NMEA console in place of the cards. */
    signal consoleRequested()

    color: Theme.palette.canvas

    Flickable {
        id: flick
        anchors.fill: parent
        contentWidth: width
        contentHeight: grid.implicitHeight + 14 + 34
        clip: true
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AlwaysOn }

        Grid {
            id: grid
            objectName: "instrumentsGrid"
            x: 14
            y: 14
            columns: root.columns
            columnSpacing: 14
            rowSpacing: 14
            readonly property real cellWidth: (flick.width - 28 - (root.columns - 1) * 14) / root.columns

            PLCard {
                objectName: "linkCard"
                visible: root.model.linkInUse
                width: grid.cellWidth
                title: "Liaison NMEA"
                systemImage: "antenna.radiowaves.left.and.right"

                PLRow {
                    label: "État"
                    RowLayout {
                        spacing: 6
                        PLStatusDot { tone: root.model.linkTone; pulsing: root.model.linkConnected }
                        Text {
                            text: root.model.linkStateLabel
                            textFormat: Text.PlainText
                            font: Theme.ui(15, Font.Medium)
                            color: Theme.palette.ink
                        }
                    }
                }
                Column {
                    Layout.fillWidth: true
                    Repeater {
                        model: root.model.linkRows
                        delegate: PLRow {
                            required property var modelData
                            width: parent ? parent.width : 0
                            label: modelData.label
                            value: modelData.value
                        }
                    }
                }
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 10
                    PLPrimaryButtonStyle {
                        objectName: "reconnectButton"
                        visible: root.model.canReconnect
                        Layout.fillWidth: true
                        tone: PLTone.Brand
                        text: "Reconnecter"
                        onClicked: root.model.reconnect()
                    }
                    PLSecondaryButtonStyle {
                        objectName: "disconnectButton"
                        visible: root.model.canDisconnect
                        Layout.fillWidth: true
                        text: "Déconnecter"
                        onClicked: root.model.disconnectLink()
                    }
                    PLSecondaryButtonStyle {
                        objectName: "consoleButton"
                        Layout.fillWidth: true
                        text: "Console"
                        onClicked: root.consoleRequested()
                    }
                }
            }

            PLCard {
                objectName: "liveCard"
                width: grid.cellWidth
                title: "Instruments en direct"
                systemImage: "gauge.with.dots.needle.67percent"

                Text {
                    visible: root.model.liveIds.length === 0
                    Layout.fillWidth: true
                    wrapMode: Text.WordWrap
                    text: "Aucune donnée pour l’instant. Connectez le réseau NMEA du bateau ou activez la position de l’appareil."
                    font: Theme.ui(13, Font.Normal)
                    color: Theme.palette.inkMuted
                }
                Flow {
                    visible: root.model.liveIds.length > 0
                    Layout.fillWidth: true
                    spacing: 8
                    Repeater {
                        model: root.model.liveIds
                        delegate: Rectangle {
                            required property string modelData
                            width: 118
                            height: Math.max(62, tile.implicitHeight)
                            radius: 12
                            color: Theme.palette.panelAlt
                            KpiTileView {
                                id: tile
                                anchors.fill: parent
                                kpiId: parent.modelData
                                compact: true
                            }
                        }
                    }
                }
                Text {
                    visible: root.model.instrumentsOrigin.length > 0
                    text: root.model.instrumentsOrigin
                    font: Theme.ui(12, Font.Normal)
                    color: Theme.palette.inkMuted
                }
                PLRow {
                    visible: root.model.plotterWaypoint.length > 0
                    label: "Waypoint du traceur"
                    value: root.model.plotterWaypoint
                }
            }

            PLCard {
                objectName: "dataCard"
                visible: root.model.linkInUse
                width: grid.cellWidth
                title: "Données disponibles"
                systemImage: "checklist"

                Grid {
                    Layout.fillWidth: true
                    columns: Math.max(1, Math.floor(width / 170))
                    columnSpacing: 12
                    rowSpacing: 6
                    Repeater {
                        model: root.model.dataKinds
                        delegate: Row {
                            required property var modelData
                            spacing: 6
                            height: 24
                            PLSymbol {
                                anchors.verticalCenter: parent.verticalCenter
                                name: modelData.present ? "checkmark.circle.fill" : "circle"
                                size: 13
                                color: modelData.present ? Theme.palette.ok : Theme.palette.inkMuted
                            }
                            Text {
                                anchors.verticalCenter: parent.verticalCenter
                                text: modelData.label
                                font: Theme.ui(13, Font.Normal)
                                color: modelData.present ? Theme.palette.ink : Theme.palette.inkMuted
                                Accessible.description: modelData.present ? "disponible" : "absent"
                            }
                        }
                    }
                }
                Text {
                    visible: root.model.sentenceLine.length > 0
                    Layout.fillWidth: true
                    wrapMode: Text.WordWrap
                    text: root.model.sentenceLine
                    font: Theme.mono(11, Font.Medium)
                    color: Theme.palette.inkMuted
                }
            }

            PLCard {
                objectName: "relayCard"
                width: grid.cellWidth
                title: "Relais vers PelorinLink"
                systemImage: "icloud.and.arrow.up"

                Text {
                    Layout.fillWidth: true
                    wrapMode: Text.WordWrap
                    text: "Cet appareil remplace le boîtier : il enregistre la trace (position et instruments) et l’envoie au serveur, même écran verrouillé."
                    font: Theme.ui(12, Font.Normal)
                    color: Theme.palette.inkMuted
                }
                PLRow {
                    label: "Suivi"
                    RowLayout {
                        spacing: 6
                        PLStatusDot { tone: root.model.trackingTone; pulsing: root.model.tracking }
                        Text {
                            text: root.model.trackingLabel
                            font: Theme.ui(14, Font.Medium)
                            color: Theme.palette.ink
                        }
                    }
                }
                PLBanner {
                    visible: root.model.degradedMessage.length > 0
                    Layout.fillWidth: true
                    tone: PLTone.Warn
                    systemImage: "exclamationmark.triangle"
                    message: root.model.degradedMessage
                }
                PLRow { label: "En file d’attente"; value: String(root.model.queuedCount) }
                PLRow { label: "Dernier envoi"; value: root.model.lastUpload }
                PLRow { visible: root.model.tracking; label: "Session"; value: root.model.session }
                PLRow {
                    label: root.model.sampleLabel
                    PLSecondaryButtonStyle { text: "−"; onClicked: root.model.stepSampleInterval(false) }
                    PLSecondaryButtonStyle { text: "+"; onClicked: root.model.stepSampleInterval(true) }
                }
                PLRow {
                    label: root.model.sendLabel
                    PLSecondaryButtonStyle { text: "−"; onClicked: root.model.stepSendInterval(false) }
                    PLSecondaryButtonStyle { text: "+"; onClicked: root.model.stepSendInterval(true) }
                }
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 10
                    PLPrimaryButtonStyle {
                        objectName: "trackingButton"
                        Layout.fillWidth: true
                        tone: root.model.tracking ? PLTone.Danger : PLTone.Brand
                        text: root.model.tracking ? "Arrêter" : "Démarrer le suivi"
                        onClicked: root.model.tracking ? root.model.stopTracking() : root.model.startTracking()
                    }
                    PLSecondaryButtonStyle {
                        objectName: "sendButton"
                        Layout.fillWidth: true
                        enabled: root.model.queuedCount > 0
                        text: "Envoyer"
                        onClicked: root.model.sendNow()
                    }
                }
                PLSecondaryButtonStyle {
                    objectName: "clearQueueButton"
                    visible: root.model.canClearQueue
                    Layout.fillWidth: true
                    text: "Vider la file d’envoi"
                    onClicked: root.model.requestClearQueue()
                }
            }

            PLCard {
                objectName: "aisCard"
                visible: root.model.showsAIS
                width: grid.cellWidth
                title: "AIS reçu"
                systemImage: "ferry"

                Text {
                    visible: root.model.aisCount === 0
                    text: "Aucune cible AIS sur le réseau du bord."
                    font: Theme.ui(13, Font.Normal)
                    color: Theme.palette.inkMuted
                }
                PLRow {
                    visible: root.model.aisCount > 0
                    label: "Cibles"
                    value: String(root.model.aisCount)
                }
                Column {
                    Layout.fillWidth: true
                    Repeater {
                        model: root.model.aisRows
                        delegate: RowLayout {
                            required property var modelData
                            width: parent ? parent.width : 0
                            spacing: 8
                            Text {
                                Layout.fillWidth: true
                                elide: Text.ElideRight
                                text: modelData.title
                                font: Theme.ui(13, Font.Medium)
                                color: Theme.palette.ink
                            }
                            Text {
                                visible: modelData.classB
                                text: "B"
                                font: Theme.ui(10, Font.Bold)
                                color: Theme.palette.inkMuted
                            }
                            Text {
                                text: modelData.figures
                                font: Theme.mono(12, Font.Medium)
                                color: Theme.palette.inkMuted
                            }
                        }
                    }
                }
            }
        }
    }

    PLConfirmDialog {
        objectName: "clearQueueDialog"
        isPresented: root.model.confirmingClearQueue
        title: "Vider la file d’envoi"
        message: root.model.clearQueueMessage
        confirmTitle: "Vider"
        confirmTone: PLTone.Danger
        cancelTitle: "Annuler"
        onDismissed: root.model.cancelClearQueue()
        onConfirmed: root.model.confirmClearQueue()
    }
}
