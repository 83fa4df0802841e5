import QtQuick
import PelorinLink.Design
import PelorinLink.Engine

// The screen of one module. Navigation shows its map; a module whose screen is not part of the
// program yet shows the design system's empty state with its title.
Item {
    id: root

    property string moduleId
    property string title
    property string systemImage

    readonly property bool showsMap: root.moduleId === "navigation"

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
        }
    }

    PLEmptyState {
        objectName: "moduleEmptyState"
        visible: !root.showsMap
        anchors.centerIn: parent
        width: Math.min(parent.width, 420)
        title: root.title
        systemImage: root.systemImage
    }
}
