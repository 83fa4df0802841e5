import QtQuick
import PelorinLink.Design
import PelorinLink.Engine
import PelorinLink.Routing.UI

// The routing module's screen: its own store and map (the engine "routing"), the console
// layout over the palette's canvas (the compact layout for a compact size class, which the
// desktop never reports), and its dialogs. It starts while shown; hidden, it keeps
// its map page loaded. A screen given no `screen` makes the program's own.
Item {
    id: root

    property RoutingScreen screen: ownScreen.createObject(root)

    objectName: "routingScreen"

    Component {
        id: ownScreen
        RoutingScreen {
            engine: MapEngine {
                name: "routing"
                theme: Theme.name
            }
        }
    }
    Binding {
        target: root.screen
        property: "theme"
        value: Theme.name
    }
    Binding {
        target: root.screen
        property: "shown"
        value: root.visible
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.palette.canvas
    }
    Loader {
        anchors.fill: parent
        sourceComponent: root.screen.phoneLayout ? phoneLayout : consoleLayout
    }
    Component {
        id: consoleLayout
        RtConsoleLayout {
            screen: root.screen
        }
    }
    Component {
        id: phoneLayout
        RtPhoneLayout {
            screen: root.screen
        }
    }
    RtDialogs {
        anchors.fill: parent
        screen: root.screen
    }
}
