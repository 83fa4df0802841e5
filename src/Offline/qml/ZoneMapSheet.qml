import QtQuick
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Engine
import PelorinLink.Offline

// "Zones de téléchargement": a map of its own on which zones are drawn, selected, resized and
// moved, with the zone hint bar over it. "Terminé", Escape and the backdrop close it.
Item {
    id: root

    readonly property ZoneMapSheetModel sheet: sheetModel
    readonly property bool shown: sheetModel.shown

    // the map is made on the first opening and kept for the sheet's life
    property bool mapMade: false

    // drawing at once when no zone is active
    function open() {
        root.mapMade = true
        sheetModel.present()
    }
    function close() {
        sheetModel.hide()
    }

    objectName: "zoneMapSheet"
    visible: shown
    Keys.forwardTo: [sheetKeys]

    SheetKeys {
        id: sheetKeys
        sheet: root
        shown: root.shown
        onEscaped: root.close()
    }

    ZoneMapSheetModel {
        id: sheetModel
        engine: mapLoader.item ? (mapLoader.item as MapEngineView).engine : null
        // zones are framed below the hint bar, their corner handles within reach
        hintCover: hintBar.y + hintBar.height
    }

    Rectangle {
        anchors.fill: parent
        color: "#000000"
        opacity: 0.35
        MouseArea {
            anchors.fill: parent
            onClicked: root.close()
        }
    }

    Rectangle {
        objectName: "zoneMapCard"
        anchors.centerIn: parent
        width: Math.max(Math.min(parent.width - 32, 960), Math.min(parent.width, 720))
        height: Math.max(Math.min(parent.height - 32, 720), Math.min(parent.height, 520))
        radius: 12
        color: Theme.palette.panel
        border.color: Theme.palette.line
        clip: true
        MouseArea { anchors.fill: parent } // keeps taps on the card

        ColumnLayout {
            anchors.fill: parent
            spacing: 0

            RowLayout {
                Layout.fillWidth: true
                Layout.margins: 10
                spacing: 8
                PLIconButton {
                    objectName: "zoneMapDraw"
                    symbol: "plus.viewfinder"
                    label: "Tracer une zone"
                    help: label
                    showsText: false
                    frameWidth: 36
                    frameHeight: 36
                    tint: Theme.palette.brand
                    onClicked: sheetModel.drawZone()
                }
                Text {
                    Layout.fillWidth: true
                    text: "Zones de téléchargement"
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignHCenter
                    font: Theme.ui(15, Font.DemiBold)
                    color: Theme.palette.ink
                }
                PLIconButton {
                    objectName: "zoneMapDone"
                    text: "Terminé"
                    label: "Terminé"
                    font: Theme.ui(14, Font.DemiBold)
                    tint: Theme.palette.brand
                    onClicked: root.close()
                }
            }

            Item {
                Layout.fillWidth: true
                Layout.fillHeight: true

                Loader {
                    id: mapLoader
                    anchors.fill: parent
                    active: root.mapMade
                    sourceComponent: MapEngineView {
                        objectName: "zoneMapView"
                        engine: MapEngine {
                            name: "offline-zones"
                            theme: Theme.name
                        }
                        Accessible.name: "Carte des zones"
                    }
                }
                ZoneHintBar {
                    id: hintBar
                    anchors.top: parent.top
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.margins: 12
                    visible: sheetModel.editor !== null && sheetModel.editor.hint !== ""
                    hint: sheetModel.editor ? sheetModel.editor.hint : ""
                    drawing: sheetModel.editor ? sheetModel.editor.drawing : false
                    onDone: sheetModel.editor.stopEditing()
                }
            }
        }
    }
}
