import QtQuick
import PelorinLink.Design
import PelorinLink.Anchor
import PelorinLink.Auth
import PelorinLink.Waypoints
import PelorinLink.Navigation

// The one place that turns a rail panel into the view shown inside it, for both frames (the
// floating panel and the compact sheet). Every view gets the navigation map's own engine.
// A panel whose view is not part of the program yet shows the empty state with its title.
Loader {
    id: root

    required property NavigationModel model
    required property var screenState
    required property string panel

    /** The view's name (NavigationScreenState.contentView): the key of the switch below. */
    readonly property string view: root.screenState.contentView(root.panel)
    /**
     * The view scrolls on its own and keeps its controls at its foot (the chat's message box):
     * the frame gives it its whole height instead of scrolling it.
     */
    readonly property bool fillsHeight: root.view === "CommunicationDrawer"

    objectName: "panelContent"
    sourceComponent: {
        switch (root.view) {
        case "ExclusionZonesPanel":
            return zonesView
        case "WaypointsPanel":
            return waypointsView
        case "AnchorPanel":
            return anchorView
        case "CommunicationDrawer":
            return communicationView
        case "LayersPanel":
            return layersView
        case "OfflineShortcut":
            return offlineView
        case "WeatherPanel":
            return weatherView
        case "MeasurementCard":
            return measureView
        case "RoutesPanel":
            return routesView
        default:
            return emptyView
        }
    }

    Component {
        id: zonesView
        ExclusionZonesPanel {
            objectName: "panelView_ExclusionZonesPanel"
            engine: root.model.engine
            implicitHeight: 420
        }
    }
    Component {
        id: waypointsView
        WaypointsPanel {
            objectName: "panelView_WaypointsPanel"
            engine: root.model.engine
            implicitHeight: 520
        }
    }
    Component {
        id: routesView
        NavigationRoutesView {
            objectName: "panelView_RoutesPanel"
            engine: root.model.engine
            implicitHeight: 520
        }
    }
    Component {
        id: anchorView
        AnchorPanel {
            objectName: "panelView_AnchorPanel"
            implicitHeight: 620
        }
    }
    Component {
        id: communicationView
        CommunicationDrawer {
            objectName: "panelView_CommunicationDrawer"
            communication: CommunicationLayer
            vesselId: Account.selectedVesselId
            vesselName: Account.selectedVesselName
            implicitHeight: 560
        }
    }
    Component {
        id: layersView
        LayersPanel {
            objectName: "panelView_LayersPanel"
            model: root.model
        }
    }
    Component {
        id: offlineView
        OfflineShortcut {
            objectName: "panelView_OfflineShortcut"
            model: root.model
        }
    }
    Component {
        id: weatherView
        WeatherPanel {
            objectName: "panelView_WeatherPanel"
            model: root.model
        }
    }
    Component {
        id: emptyView
        PLEmptyState {
            objectName: "panelEmptyState"
            title: root.screenState.panelTitle(root.panel)
            systemImage: root.screenState.panelSymbol(root.panel)
        }
    }
    Component {
        id: measureView
        MeasurementCard {
            objectName: "panelView_MeasurementCard"
            model: root.model
        }
    }
}
