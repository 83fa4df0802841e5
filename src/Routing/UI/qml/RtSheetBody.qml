import QtQuick
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Routing
import PelorinLink.Routing.UI

// The sheet's scrolling body: the compact form (a hint instead while a calculation runs), the
// selected route's tabs (forecast, analysis, routes) or the routes list, each with the notices
// and the error where they belong.
ColumnLayout {
    id: root

    required property RoutingScreen screen
    readonly property string mode: root.screen.sheetMode
    readonly property string tab: root.screen.sheetTab

    objectName: "sheetBody"
    spacing: 12

    // the form
    RtHint {
        objectName: "sheetCalculationHint"
        visible: root.mode === "planner" && root.screen.loading
        text: "Chargement de la grille météo puis exploration des isochrones. Suivez la recherche sur la carte ; le résultat s’ouvre dès la fin du calcul."
    }
    RoutingErrorNotice {
        objectName: "sheetFormError"
        Layout.fillWidth: true
        visible: root.mode === "planner" && !root.screen.loading && !!notice && notice.hasError
        notice: root.screen.notices ? root.screen.notices.error : null
    }
    RtOfflineRoutingNotice {
        visible: root.mode === "planner" && !root.screen.loading && !!notices && notices.offlineShown
        notices: root.screen.notices
    }
    RoutingPlannerView {
        id: planner
        objectName: "sheetPlanner"
        visible: root.mode === "planner" && !root.screen.loading
        Layout.fillWidth: true
        model: root.screen.store
        compact: true
        onPreferencesSheetChanged: root.screen.screenState.preferences = planner.preferencesSheet
        Connections {
            target: root.screen.screenState
            function onPreferencesChanged() {
                planner.preferencesSheet = root.screen.screenState.preferences
            }
        }
    }

    // the selected route
    PLSegmented {
        objectName: "sheetTabs"
        visible: root.mode === "result"
        Layout.fillWidth: true
        Accessible.name: "Détails du routage"
        options: [
            { value: "forecast", label: "Prévision" },
            { value: "analysis", label: "Analyse" },
            { value: "routes", label: root.screen.routesTabTitle }
        ]
        selection: root.tab
        onActivated: (value) => root.screen.sheetTab = value
    }
    RoutingErrorNotice {
        objectName: "sheetResultError"
        Layout.fillWidth: true
        visible: root.mode === "result" && !!notice && notice.hasError
        notice: root.screen.notices ? root.screen.notices.error : null
    }
    RtRoutePlaybackDetails {
        objectName: "sheetForecast"
        visible: root.mode === "result" && root.tab === "forecast"
        Layout.fillWidth: true
        playback: root.screen.playback
    }
    RtRouteAnalysisPanel {
        objectName: "sheetAnalysis"
        visible: root.mode === "result" && root.tab === "analysis" && root.screen.routeSelected
        Layout.fillWidth: true
        analysis: root.screen.analysis
        showActions: false
    }

    // the routes list, in its tab or on its own
    RoutingNotices {
        objectName: "sheetListNotices"
        visible: root.mode === "list" && !!notices
                 && (notices.modelNotice.length > 0 || notices.warnings.length > 0)
        notices: root.screen.notices
    }
    RoutingErrorNotice {
        objectName: "sheetListError"
        Layout.fillWidth: true
        visible: root.mode === "list" && !!notice && notice.hasError
        notice: root.screen.notices ? root.screen.notices.error : null
    }
    RoutingRoutesList {
        objectName: "sheetRoutesList"
        visible: (root.mode === "result" && root.tab === "routes") || (root.mode === "list" && root.screen.listRows > 0)
        Layout.fillWidth: true
        list: root.screen.routesList
    }
    RtNewRoutingButton {
        objectName: "sheetNewRouting"
        visible: root.mode === "result" && root.tab === "routes"
        Layout.fillWidth: true
        Layout.minimumHeight: 44
        screen: root.screen
    }
    RoutingNotices {
        objectName: "sheetResultNotices"
        visible: root.mode === "result" && !!notices
                 && (notices.modelNotice.length > 0 || notices.warnings.length > 0)
        notices: root.screen.notices
    }
}
