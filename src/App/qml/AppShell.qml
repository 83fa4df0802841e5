import QtQuick
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Auth
import PelorinLink.App

// The signed-in shell: the toolbar with the brand, the module bar and the trailing controls,
// and below it the screen of the module on display. Starts the session for the selected
// vessel when shown and again whenever the vessel changes.
Rectangle {
    id: root
    objectName: "appShell"

    readonly property bool wide: content.width > 1240

    color: Theme.palette.canvas

    ShellToolbar {
        id: toolbar
        anchors.left: parent.left
        anchors.right: parent.right
        wide: root.wide
    }
    Loader {
        id: content
        objectName: "moduleScreen"
        anchors.top: toolbar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        // A new screen each time the module changes.
        sourceComponent: Shell.moduleId.length > 0 ? screen : null
        onLoaded: item.moduleId = Qt.binding(() => Shell.moduleId)
    }
    Component {
        id: screen
        ModuleScreen {
            title: Shell.moduleTitle
            systemImage: Shell.moduleSymbol
        }
    }

    property string vesselId: Account.selectedVesselId
    onVesselIdChanged: Shell.startSession()
    Component.onCompleted: Shell.startSession()

    Connections {
        target: Shell
        function onModuleChanged() {
            content.active = false
            content.active = true
        }
    }
}
