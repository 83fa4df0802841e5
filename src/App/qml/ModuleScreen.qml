import QtQuick
import QtQuick.Controls
import PelorinLink.Design
import PelorinLink.Anchor
import PelorinLink.Auth
import PelorinLink.Carnet
import PelorinLink.Engine
import PelorinLink.NMEA.UI
import PelorinLink.Waypoints

// The screen of one module. Navigation shows its map, instruments the NMEA console; a module
// whose screen is not part of the program yet shows the design system's empty state with its title.
Item {
    id: root

    property string moduleId
    property string title
    property string systemImage

    readonly property bool showsMap: root.moduleId === "navigation"
    readonly property bool showsConsole: root.moduleId === "instruments"

    Loader {
        anchors.fill: parent
        active: root.showsMap
        sourceComponent: Item {
            objectName: "navigationMap"

            MapEngine {
                id: navigationEngine
                name: "navigation"
                theme: Theme.name
            }
            MapEngineView {
                anchors.fill: parent
                engine: navigationEngine
            }
            // the boat followed on this map, its AIS targets, and the waypoints, zones and
            // active routes drawn and edited on it
            NavigationMapModel {
                id: navigationMap
                engine: navigationEngine
                Component.onCompleted: start(Theme.name)
                Component.onDestruction: stop()
            }
            Connections {
                target: Theme
                function onPaletteChanged() { navigationMap.start(Theme.name) }
            }
            NavLongPressCard {
                anchors.left: parent.left
                anchors.bottom: parent.bottom
                anchors.margins: 16
                model: navigationMap
            }
            // a zone started on the map (its long press) is named and saved in the zones
            // panel, shown beside the map while the zone is drawn
            ExclusionZonesPanel {
                id: zonesPanel
                objectName: "navigationZonesPanel"
                visible: zonesPanel.model.hasDraft
                anchors.top: parent.top
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                width: Math.min(360, parent.width / 2)
                engine: navigationEngine
            }
            // the selected vessel's moments on the map; a tap on one opens its detail
            CarnetMapModel {
                id: carnetMap
                engine: navigationEngine
                vesselId: Account.selectedVesselId
                onHasSelectionChanged: {
                    if (hasSelection)
                        momentPopup.open()
                    else
                        momentPopup.close()
                }
            }
            // the moments drawer beside the map
            Rectangle {
                id: carnetToggle
                objectName: "carnetToggle"
                property bool open: false
                anchors.top: parent.top
                anchors.right: carnetDrawer.open ? carnetDrawer.left : parent.right
                anchors.margins: 16
                visible: Account.selectedVesselId.length > 0
                width: toggleRow.implicitWidth + 24
                height: 36
                radius: 18
                color: Theme.palette.panel
                border.color: Theme.palette.line
                border.width: 1
                Accessible.role: Accessible.Button
                Accessible.name: "Carnet"

                Row {
                    id: toggleRow
                    anchors.centerIn: parent
                    spacing: 6
                    PLSymbol {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "book.closed"
                        size: 13
                        color: Theme.palette.brand
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: "Carnet"
                        textFormat: Text.PlainText
                        font: Theme.ui(13, Font.DemiBold)
                        color: Theme.palette.ink
                    }
                }
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: carnetDrawer.open = !carnetDrawer.open
                }
            }
            Rectangle {
                id: carnetDrawer
                objectName: "carnetDrawer"
                property bool open: false
                anchors.top: parent.top
                anchors.bottom: parent.bottom
                // the shell's chat button keeps the lower trailing corner
                anchors.bottomMargin: 76
                anchors.right: parent.right
                width: Math.min(440, parent.width * 0.5)
                visible: open && Account.selectedVesselId.length > 0
                color: Theme.palette.canvas
                border.color: Theme.palette.line

                Loader {
                    anchors.fill: parent
                    active: carnetDrawer.visible
                    sourceComponent: CarnetView {
                        model: CarnetListModel {
                            vesselId: Account.selectedVesselId
                        }
                    }
                }
            }
            // The anchor watch drawn on this map, and its panel beside the map (opened here
            // until the screen's rail shows it).
            AnchorMapLayer {
                engine: navigationEngine
            }
            Rectangle {
                id: anchorPanelToggle
                objectName: "anchorPanelToggle"
                property bool open: false
                anchors.top: parent.top
                anchors.left: anchorPanelArea.visible ? anchorPanelArea.right : parent.left
                anchors.margins: 16
                visible: Account.selectedVesselId.length > 0
                width: 36
                height: 36
                radius: 18
                color: open ? Theme.palette.brand : Theme.palette.panel
                border.color: Theme.palette.line
                border.width: 1
                Accessible.role: Accessible.Button
                Accessible.name: "Mouillage"

                PLSymbol {
                    anchors.centerIn: parent
                    name: "anchor"
                    size: 15
                    color: anchorPanelToggle.open ? Theme.palette.onBrand : Theme.palette.brand
                }
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: anchorPanelToggle.open = !anchorPanelToggle.open
                }
            }
            Item {
                id: anchorPanelArea
                objectName: "anchorPanelArea"
                anchors.top: parent.top
                anchors.left: parent.left
                anchors.bottom: parent.bottom
                width: Math.min(360, parent.width / 2)
                visible: anchorPanelToggle.open && Account.selectedVesselId.length > 0

                Loader {
                    anchors.fill: parent
                    active: anchorPanelArea.visible
                    sourceComponent: AnchorPanel {
                        engine: navigationEngine
                    }
                }
                Rectangle {
                    anchors.top: parent.top
                    anchors.bottom: parent.bottom
                    anchors.right: parent.right
                    width: 1
                    color: Theme.palette.line
                }
            }
            Popup {
                id: momentPopup
                objectName: "momentPopup"
                modal: true
                parent: Overlay.overlay
                x: parent ? (parent.width - width) / 2 : 0
                y: parent ? Math.max(0, (parent.height - height) / 2) : 0
                width: 560
                height: parent ? Math.min(620, parent.height - 40) : 620
                padding: 0
                onClosed: carnetMap.closeDetail()

                // made once shown, so the medium is drawn at the sheet's own size
                contentItem: Loader {
                    active: momentPopup.opened
                    sourceComponent: MomentDetailSheet {
                        model: carnetMap
                    }
                }
            }
        }
    }

    Loader {
        anchors.fill: parent
        active: root.showsConsole
        sourceComponent: NMEAConsoleView {
            objectName: "instrumentsConsole"
            model: NMEAConsoleModel {}
            scannerModel: NMEAScannerModel {}
            manualModel: NMEAManualConfigModel {}
        }
    }

    PLEmptyState {
        objectName: "moduleEmptyState"
        visible: !root.showsMap && !root.showsConsole
        anchors.centerIn: parent
        width: Math.min(parent.width, 420)
        title: root.title
        systemImage: root.systemImage
    }
}
