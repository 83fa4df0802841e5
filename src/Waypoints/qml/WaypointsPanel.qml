import QtQuick
import PelorinLink.Engine
import PelorinLink.Waypoints

// The waypoints panel of the navigation screen's rail: the waypoint library over the
// navigation map's engine, its state made anew each time the panel opens.
WaypointLibraryView {
    id: panel

    property MapEngine engine

    objectName: "waypointsPanel"
    model: WaypointLibraryModel {
        engine: panel.engine
    }
}
