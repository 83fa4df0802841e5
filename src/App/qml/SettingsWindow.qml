import QtQuick
import QtQuick.Window
import PelorinLink.Design

// The settings window: its own window, at least 640 × 520, holding the settings screen;
// Ctrl+W and Escape close it.
Window {
    id: root
    objectName: "settingsWindow"

    function showSettings() {
        show()
        raise()
        requestActivate()
    }

    title: "Réglages"
    width: 720
    height: 560
    minimumWidth: 640
    minimumHeight: 520
    color: Theme.palette.canvas

    ModuleScreen {
        anchors.fill: parent
        moduleId: "settings"
        title: "Réglages"
        systemImage: "gearshape" // the settings module's symbol
    }
    Shortcut {
        sequences: ["Ctrl+W", "Escape"]
        onActivated: root.close()
    }
}
