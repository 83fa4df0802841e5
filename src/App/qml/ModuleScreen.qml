import QtQuick
import PelorinLink.Dashboard
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Instruments
import PelorinLink.Analytics
import PelorinLink.Auth
import PelorinLink.Logbook
import PelorinLink.Maintenance
import PelorinLink.Navigation
import PelorinLink.Navigation.Screen
import PelorinLink.Offline
import PelorinLink.Performance
import PelorinLink.NMEA.UI
import PelorinLink.Routing.UI
import PelorinLink.Regatta.UI
import PelorinLink.Settings
import PelorinLink.App

// The screen of one module. Navigation and routing show their maps, the dashboard its pages,
// instruments its cards (whose link card opens the NMEA console in their place, with a way back),
// the logbook the selected vessel's outings (made again at each visit: the store keeps its lists),
// maintenance the selected vessel's log (made again at each visit too),
// analytics its charts and statistics (made again at each visit too), performance its sessions
// and workspace (made again at each visit: the stores keep the workspace and the list), the offline
// centre its weather, charts and storage (made again at each visit), regatta the account's races
// or the race followed (made again at each visit: the store keeps following), settings the settings
// screen (whose downloads pane asks for the offline centre); a module whose
// screen is not part of the program yet shows the design system's empty state with its title.
// The navigation and routing screens, once made, stay while other modules show, hidden and out of
// the window (a change in a hidden screen would still cost the window a frame): they keep their
// state, and their maps draw nothing; a map hidden for long lets its page go (MapEngine) and
// loads it again when shown.
Item {
    id: root

    property string moduleId
    property string title
    property string systemImage

    readonly property bool showsMap: root.moduleId === "navigation"
    readonly property bool showsInstruments: root.moduleId === "instruments"
    // the console replaces the instruments cards until the user goes back
    property bool consoleOpen: false
    onShowsInstrumentsChanged: root.consoleOpen = false
    readonly property bool showsDashboard: root.moduleId === "dashboard"
    readonly property bool showsLogbook: root.moduleId === "logbook"
    readonly property bool showsMaintenance: root.moduleId === "maintenance"
    readonly property bool showsRouting: root.moduleId === "routing"
    readonly property bool showsAnalytics: root.moduleId === "analytics"
    readonly property bool showsSettings: root.moduleId === "settings"
    readonly property bool showsPerformance: root.moduleId === "performance"
    readonly property bool showsOffline: root.moduleId === "offline"
    readonly property bool showsRegatta: root.moduleId === "regatta"
    property bool routingMade: false
    onShowsRoutingChanged: if (root.showsRouting) root.routingMade = true

    // set once, never bound: the screen stays made whatever shows after
    property bool mapMade: false
    function keepMap() {
        if (root.showsMap)
            root.mapMade = true
    }
    onShowsMapChanged: root.keepMap()
    Component.onCompleted: {
        root.keepMap()
        if (root.showsRouting)
            root.routingMade = true
    }

    Loader {
        objectName: "navigationPlace"
        parent: root.showsMap ? root : null
        width: root.width
        height: root.height
        active: root.mapMade
        visible: root.showsMap
        sourceComponent: NavigationScreen {}
    }

    Loader {
        anchors.fill: parent
        active: root.showsInstruments && !root.consoleOpen
        sourceComponent: InstrumentsScreen {
            objectName: "instrumentsScreen"
            // on the shell's canvas: a second full-window fill would only cost each frame
            color: "transparent"
            model: InstrumentsScreenModel {}
            onConsoleRequested: root.consoleOpen = true
        }
    }

    Loader {
        anchors.fill: parent
        active: root.showsInstruments && root.consoleOpen
        sourceComponent: ColumnLayout {
            spacing: 0
            PLSecondaryButtonStyle {
                objectName: "consoleBack"
                Layout.margins: 10
                text: "‹ Instruments"
                onClicked: root.consoleOpen = false
            }
            NMEAConsoleView {
                objectName: "instrumentsConsole"
                Layout.fillWidth: true
                Layout.fillHeight: true
                model: NMEAConsoleModel {}
                scannerModel: NMEAScannerModel {}
                manualModel: NMEAManualConfigModel {}
            }
        }
    }

    Loader {
        anchors.fill: parent
        active: root.showsDashboard
        sourceComponent: DashboardScreen {}
    }

    Loader {
        anchors.fill: parent
        active: root.showsLogbook
        sourceComponent: LogbookScreen {
            // on the shell's canvas, as the other screens
            color: "transparent"
            screen: LogbookScreenModel {
                vesselId: Account.selectedVesselId
            }
        }
    }

    Loader {
        anchors.fill: parent
        active: root.showsMaintenance
        sourceComponent: MaintenanceScreen {
            // on the shell's canvas, as the other screens
            color: "transparent"
            screen: MaintScreenModel {
                vesselId: Account.selectedVesselId
            }
        }
    }

    Loader {
        anchors.fill: parent
        active: root.showsAnalytics
        sourceComponent: AnalyticsScreen {
            screen: AnalyticsScreenModel {}
        }
    }

    Loader {
        anchors.fill: parent
        active: root.showsPerformance
        sourceComponent: PerformanceScreen {
            objectName: "performanceScreen"
            // on the shell's canvas, as the other screens
            color: "transparent"
            screen: PerformanceScreenModel {
                userId: Account.userId
                vesselId: Account.selectedVesselId
                vesselName: Account.selectedVesselName
            }
        }
    }

    Loader {
        anchors.fill: parent
        active: root.showsOffline
        sourceComponent: OfflineCenterScreen {
            objectName: "offlineCenterScreen"
            // on the shell's canvas, as the other screens
            color: "transparent"
            storage: OfflineStorageModel {}
        }
    }

    Connections {
        target: SettingsPanes
        enabled: root.showsSettings
        function onOfflineCentreRequested() {
            Shell.selectModule("offline")
        }
    }
    Loader {
        anchors.fill: parent
        active: root.showsSettings
        sourceComponent: SettingsScreen {
            // on the shell's canvas, as the other screens
            color: "transparent"
        }
    }

    Loader {
        objectName: "regattaPlace"
        anchors.fill: parent
        active: root.showsRegatta
        sourceComponent: RegattaScreen {
            // on the shell's canvas, as the other screens
            color: "transparent"
        }
    }

    Loader {
        objectName: "routingPlace"
        parent: root.showsRouting ? root : null
        width: root.width
        height: root.height
        active: root.routingMade
        visible: root.showsRouting
        sourceComponent: RoutingScreenView {}
    }

    PLEmptyState {
        objectName: "moduleEmptyState"
        visible: !root.showsMap && !root.showsInstruments && !root.showsDashboard && !root.showsLogbook && !root.showsMaintenance && !root.showsRouting && !root.showsAnalytics && !root.showsSettings && !root.showsPerformance && !root.showsOffline && !root.showsRegatta
        anchors.centerIn: parent
        width: Math.min(parent.width, 420)
        title: root.title
        systemImage: root.systemImage
    }
}
