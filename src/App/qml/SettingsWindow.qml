import QtQuick
import QtQuick.Window
import PelorinLink.Design
import PelorinLink.App
import PelorinLink.Settings

// The settings window: its own window, at least 640 × 520, holding the settings screen;
// Ctrl+W and Escape close it. A pane that asks for the offline centre gets it in the main
// window, brought forward.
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

    SettingsScreen {
        anchors.fill: parent
    }
    Connections {
        target: SettingsPanes
        enabled: root.visible
        function onOfflineCentreRequested() {
            Shell.selectModule("offline")
            if (root.transientParent) {
                root.transientParent.raise()
                root.transientParent.requestActivate()
            }
        }
    }
    Shortcut {
        sequences: ["Ctrl+W", "Escape"]
        onActivated: root.close()
    }
}
