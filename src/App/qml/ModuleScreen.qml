import QtQuick
import PelorinLink.Dashboard
import PelorinLink.Design
import PelorinLink.Navigation
import PelorinLink.NMEA.UI

// The screen of one module. Navigation shows its map, the dashboard its pages, instruments the
// NMEA console; a module whose screen is not part of the program yet shows the design system's
// empty state with its title.
// The navigation screen, once made, stays while other modules show, hidden: its map page stays
// loaded and drawn, so coming back shows the boat at once.
Item {
    id: root

    property string moduleId
    property string title
    property string systemImage

    readonly property bool showsMap: root.moduleId === "navigation"
    readonly property bool showsConsole: root.moduleId === "instruments"
    readonly property bool showsDashboard: root.moduleId === "dashboard"

    // set once, never bound: the screen stays made whatever shows after
    property bool mapMade: false
    function keepMap() {
        if (root.showsMap)
            root.mapMade = true
    }
    onShowsMapChanged: root.keepMap()
    Component.onCompleted: root.keepMap()

    Loader {
        objectName: "navigationPlace"
        anchors.fill: parent
        active: root.mapMade
        visible: root.showsMap
        sourceComponent: NavigationScreen {}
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

    Loader {
        anchors.fill: parent
        active: root.showsDashboard
        sourceComponent: DashboardScreen {}
    }

    PLEmptyState {
        objectName: "moduleEmptyState"
        visible: !root.showsMap && !root.showsConsole && !root.showsDashboard
        anchors.centerIn: parent
        width: Math.min(parent.width, 420)
        title: root.title
        systemImage: root.systemImage
    }
}
