import QtQuick
import QtQuick.Controls
import PelorinLink.Design
import PelorinLink.App

// The main window: the root view, the application menu ("Réglages…", "Quitter") and the
// "Affichage" menu with one command per module and its shortcut, and the settings window.
// Alt pressed alone, or F10, opens the first menu for the keyboard.
ApplicationWindow {
    id: mainWindow
    objectName: "mainWindow"
    title: "PelorinLink"
    width: 1280
    height: 800
    minimumWidth: 900
    minimumHeight: 600
    visible: true

    function openMenuBar() {
        const first = menuBar.itemAt(0)
        if (first && !first.highlighted)
            first.triggered()
    }

    menuBar: MenuBar {
        objectName: "menuBar"

        Menu {
            objectName: "applicationMenu"
            title: "&PelorinLink"

            MenuItem {
                objectName: "settingsItem"
                text: "&Réglages…"
                shortcutText: "Ctrl+,"
                onTriggered: settingsWindow.showSettings()
            }
            MenuSeparator {
            }
            MenuItem {
                objectName: "quitItem"
                text: "&Quitter"
                shortcutText: "Ctrl+Q"
                onTriggered: Qt.quit()
            }
        }
        ViewMenu {
        }
    }

    RootView {
        anchors.fill: parent
        // the window itself is cleared to the canvas: a full-window fill over it would only cost each frame
        color: "transparent"
    }

    AltTapFilter {
        window: mainWindow
        onTapped: mainWindow.openMenuBar()
    }
    Shortcut {
        sequence: "F10"
        onActivated: mainWindow.openMenuBar()
    }
    Instantiator {
        model: Shell.menuModules

        delegate: Shortcut {
            id: moduleShortcut
            required property shellModuleRow modelData

            sequence: moduleShortcut.modelData.shortcut
            enabled: moduleShortcut.modelData.shortcut.length > 0
            onActivated: Shell.selectModule(moduleShortcut.modelData.id)
        }
    }
    Shortcut {
        objectName: "settingsShortcut"
        sequence: "Ctrl+,"
        onActivated: settingsWindow.showSettings()
    }
    Shortcut {
        sequence: "Ctrl+Q"
        onActivated: Qt.quit()
    }
    SettingsWindow {
        id: settingsWindow
    }
}
