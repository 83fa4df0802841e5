import QtQuick
import PelorinLink.Design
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
