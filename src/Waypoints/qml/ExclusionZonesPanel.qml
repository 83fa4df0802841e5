import QtQuick
import PelorinLink.Engine
import PelorinLink.Waypoints

// The exclusion zones as a panel of the navigation map: the zones view with its own header
// and background, counted as an open panel of the map's data layer while on screen. The host
// may follow `compactHeight` (true while a zone is being drawn) to leave the map free.
ExclusionZonesView {
    id: panel

    property MapEngine engine
    readonly property bool compactHeight: panel.model.compactHeight

    objectName: "exclusionZonesPanel"
    model: ExclusionZonesModel {
        engine: panel.engine
        standalone: true
    }
}
