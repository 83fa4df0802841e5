import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Logbook

// The analysis page of one outing: the header with the replay, the error row, the map beside
// the key figures, the charts beside the wind radar, then the journal. From 700 wide the cards
// stand two by two (the right one 380 wide), below that one above the other. The page's tasks
// run while it is visible; without a vessel it shows the logbook's empty state only.
Rectangle {
    id: root

    required property LogbookDetailModel page
    readonly property bool regular: width >= 700
    readonly property var tones: ({
            "brand": PLTone.Brand,
            "neutral": PLTone.Neutral,
            "ok": PLTone.Ok,
            "warn": PLTone.Warn
        })

    objectName: "logbookDetail"
    color: Theme.palette.canvas

    Binding {
        target: root.page
        property: "shown"
        value: root.visible
    }

    Shortcut {
        sequences: ["Ctrl+P"]
        enabled: root.page.canReplay
        onActivated: root.page.replay()
    }

    PLEmptyState {
        objectName: "logbookDetailNoVessel"
        visible: !root.page.hasVessel
        anchors.centerIn: parent
        width: Math.min(parent.width - 32, 420)
        systemImage: "book.closed"
        title: "Aucun bateau"
        message: "Choisissez un bateau pour ouvrir son livre de bord."
    }

    ColumnLayout {
        id: bar
        anchors.left: parent.left
        anchors.right: parent.right
        spacing: 0

        // The toolbar: the page's one action.
        RowLayout {
            Layout.fillWidth: true
            Layout.margins: 8
            Item {
                Layout.fillWidth: true
            }
            Button {
                objectName: "logbookDetailToolbarReplay"
                text: "Lancer le replay"
                enabled: root.page.canReplay
                onClicked: root.page.replay()
            }
        }
    }

    ScrollView {
        id: scroll
        visible: root.page.hasVessel
        anchors.top: bar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        contentWidth: availableWidth
        ScrollBar.vertical.policy: ScrollBar.AlwaysOn

        ColumnLayout {
            id: column
            readonly property real margin: root.regular ? 28 : 16
            x: Math.max(margin, (scroll.availableWidth - width) / 2)
            width: Math.min(1280, scroll.availableWidth - 2 * margin)
            spacing: 16

            Item {
                Layout.preferredHeight: column.margin - 16
            }

            // Header.
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 6
                Label {
                    text: "Analyse de la sortie"
                    textFormat: Text.PlainText
                    font: Theme.ui(10, Font.DemiBold)
                    color: Theme.palette.brand
                }
                Label {
                    objectName: "logbookDetailTitle"
                    Layout.fillWidth: true
                    text: root.page.title
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font: Theme.display(26, Font.DemiBold)
                    color: Theme.palette.ink
                }
                Label {
                    objectName: "logbookDetailSubtitle"
                    Layout.fillWidth: true
                    text: root.page.subtitle
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font: Theme.ui(13, Font.Normal)
                    color: Theme.palette.inkMuted
                }
                PLPrimaryButtonStyle {
                    objectName: "logbookDetailReplay"
                    Layout.fillWidth: false
                    Layout.maximumWidth: 260
                    Layout.preferredWidth: 260
                    tone: PLTone.Brand
                    text: "Lancer le replay"
                    enabled: root.page.canReplay
                    onClicked: root.page.replay()
                }
            }

            RowLayout {
                objectName: "logbookDetailError"
                visible: root.page.error.length > 0
                Layout.fillWidth: true
                spacing: 10
                PLBanner {
                    Layout.fillWidth: true
                    tone: PLTone.Danger
                    systemImage: "exclamationmark.triangle"
                    message: root.page.error
                }
                Button {
                    objectName: "logbookDetailRetry"
                    Layout.maximumWidth: 140
                    text: "Réessayer"
                    onClicked: root.page.retry()
                }
            }

            GridLayout {
                objectName: "logbookDetailFirstRow"
                Layout.fillWidth: true
                columns: root.regular ? 2 : 1
                columnSpacing: 16
                rowSpacing: 16

                PLCard {
                    objectName: "logbookDetailMapCard"
                    Layout.fillWidth: true
                    Layout.alignment: Qt.AlignTop
                    title: "Trace de la journée"
                    systemImage: "map"
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 10
                        RowLayout {
                            Layout.fillWidth: true
                            Label {
                                text: "Carte de navigation"
                                textFormat: Text.PlainText
                                font: Theme.display(17, Font.DemiBold)
                                color: Theme.palette.ink
                            }
                            Item {
                                Layout.fillWidth: true
                            }
                            Label {
                                objectName: "logbookDetailPositions"
                                text: root.page.positions
                                textFormat: Text.PlainText
                                font: Theme.ui(12, Font.Normal)
                                color: Theme.palette.inkMuted
                            }
                        }
                        LogbookTraceMap {
                            objectName: "logbookDetailMap"
                            Layout.fillWidth: true
                            Layout.preferredHeight: root.regular ? 360 : 290
                            history: root.page.history
                            journal: root.page.journal
                            scrollTarget: scroll.contentItem
                            clip: true
                        }
                    }
                }

                PLCard {
                    objectName: "logbookDetailStatsCard"
                    Layout.fillWidth: !root.regular
                    Layout.preferredWidth: root.regular ? 380 : -1
                    Layout.alignment: Qt.AlignTop
                    title: "Bilan global"
                    systemImage: "gauge"
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 12
                        Label {
                            text: "Chiffres clés"
                            textFormat: Text.PlainText
                            font: Theme.display(17, Font.DemiBold)
                            color: Theme.palette.ink
                        }
                        // Two equal columns, whatever the figures' own widths.
                        Grid {
                            id: figures
                            Layout.fillWidth: true
                            columns: 2
                            rowSpacing: 12
                            columnSpacing: 12
                            Repeater {
                                model: root.page.tiles
                                PLStatTile {
                                    id: figureTile
                                    required property logbookTileRow modelData
                                    objectName: "logbookDetailTile"
                                    width: (figures.width - figures.columnSpacing) / 2
                                    label: figureTile.modelData.label
                                    value: figureTile.modelData.value
                                    unit: figureTile.modelData.unit
                                    tone: root.tones[figureTile.modelData.tone]
                                }
                            }
                        }
                        Label {
                            objectName: "logbookDetailWind"
                            Layout.fillWidth: true
                            text: root.page.windDirection
                            textFormat: Text.PlainText
                            font: Theme.ui(12, Font.Normal)
                            color: Theme.palette.inkMuted
                        }
                        RowLayout {
                            objectName: "logbookDetailLoading"
                            visible: root.page.loading
                            spacing: 6
                            // A small indeterminate bar.
                            Item {
                                Layout.preferredWidth: 36
                                Layout.preferredHeight: 4
                                clip: true
                                Accessible.role: Accessible.ProgressBar
                                Accessible.name: "Chargement des courbes détaillées"
                                Rectangle {
                                    anchors.fill: parent
                                    radius: 2
                                    color: Theme.palette.line
                                }
                                Rectangle {
                                    id: sweep
                                    width: parent.width / 3
                                    height: parent.height
                                    radius: 2
                                    color: Theme.palette.brand
                                    NumberAnimation on x {
                                        from: -sweep.width
                                        to: sweep.parent.width
                                        duration: 1200
                                        loops: Animation.Infinite
                                        running: sweep.visible && root.page.loading && !Theme.reduceMotion
                                    }
                                }
                            }
                            Label {
                                text: "Chargement des courbes détaillées…"
                                textFormat: Text.PlainText
                                font: Theme.ui(12, Font.Normal)
                                color: Theme.palette.inkMuted
                            }
                        }
                    }
                }
            }

            GridLayout {
                objectName: "logbookDetailSecondRow"
                Layout.fillWidth: true
                columns: root.regular ? 2 : 1
                columnSpacing: 16
                rowSpacing: 16
                LogbookChartsCard {
                    Layout.fillWidth: true
                    Layout.alignment: Qt.AlignTop
                    history: root.page.history
                }
                LogbookRadarCard {
                    Layout.fillWidth: !root.regular
                    Layout.preferredWidth: root.regular ? 380 : -1
                    Layout.alignment: Qt.AlignTop
                    history: root.page.history
                }
            }

            LogbookJournalSectionView {
                objectName: "logbookDetailJournal"
                Layout.fillWidth: true
                Layout.preferredHeight: 900
                section: root.page.section
            }

            Item {
                Layout.preferredHeight: column.margin - 16
            }
        }
    }
}
