import QtQuick
import PelorinLink.Navigation

// A rail button that opens or closes one of the navigation screen's panels: its symbol and
// title come from the screen's state, and it shows whether that panel is the open one.
NavRailIcon {
    required property string panel
    required property NavigationModel railModel
    required property var railState

    objectName: "rail_" + panel
    systemImage: railState.panelSymbol(panel)
    label: railState.panelTitle(panel)
    active: railModel.panel === panel
    onClicked: railModel.togglePanel(panel)
}
