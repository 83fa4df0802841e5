import QtQuick
import QtQuick.Controls
import PelorinLink.App

// The "Affichage" menu: every module in menu order, whatever the module switches, each with
// its mnemonic and showing its shortcut (the window holds the shortcuts themselves).
Menu {
    id: menu
    objectName: "viewMenu"
    title: "&Affichage"

    Instantiator {
        model: Shell.menuModules
        onObjectAdded: (index, object) => menu.insertItem(index, object)
        onObjectRemoved: (index, object) => menu.removeItem(object)

        delegate: MenuItem {
            id: viewItem
            required property shellModuleRow modelData

            objectName: "viewItem_" + viewItem.modelData.id
            text: viewItem.modelData.mnemonicTitle
            shortcutText: viewItem.modelData.shortcut
            onTriggered: Shell.selectModule(viewItem.modelData.id)
        }
    }
}
