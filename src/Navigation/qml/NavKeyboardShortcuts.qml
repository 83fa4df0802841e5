import QtQuick
import QtQml.Models
import PelorinLink.Navigation

// The navigation screen's keyboard shortcuts, registered on the window so that they work
// while the map's web view has the keyboard focus; they live as long as the screen does.
// Which keys do what is the screen state's table; each key runs its `perform`. They are off
// while the screen is hidden behind another module.
Item {
    id: root

    required property var screenState
    property bool active: true

    objectName: "navKeyboardShortcuts"
    width: 0
    height: 0
    visible: false

    Instantiator {
        model: root.screenState.shortcuts
        delegate: Shortcut {
            id: shortcut
            required property navShortcutRow modelData
            sequence: shortcut.modelData.sequence
            context: Qt.WindowShortcut
            enabled: root.active
            onActivated: root.screenState.perform(shortcut.modelData.id)
        }
    }
}
