import QtQuick
import QtQuick.Controls
import PelorinLink.Design
import PelorinLink.App

// The main window: the root view, the "Affichage" menu with one command per module and its
// shortcut, and the settings window on Ctrl+comma.
ApplicationWindow {
    id: window
    objectName: "mainWindow"
    title: "PelorinLink"
    width: 1280
    height: 800
    minimumWidth: 900
    minimumHeight: 600
    visible: true
    color: Theme.palette.canvas

    menuBar: MenuBar {
        ViewMenu {
        }
    }

    RootView {
        anchors.fill: parent
    }

    Instantiator {
        model: Shell.menuModules

        delegate: Shortcut {
            required property var modelData

            sequence: modelData.shortcut
            enabled: modelData.shortcut.length > 0
            onActivated: Shell.selectModule(modelData.id)
        }
    }
    Shortcut {
        objectName: "settingsShortcut"
        sequence: "Ctrl+,"
        onActivated: settingsWindow.showSettings()
    }
    SettingsWindow {
        id: settingsWindow
    }
}
