import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.App

// The "Affichage" menu: every module in menu order, whatever the module switches, each
// showing its shortcut (the window holds the shortcuts themselves).
Menu {
    id: menu
    objectName: "viewMenu"
    title: "Affichage"

    Instantiator {
        model: Shell.menuModules
        onObjectAdded: (index, object) => menu.insertItem(index, object)
        onObjectRemoved: (index, object) => menu.removeItem(object)

        delegate: MenuItem {
            id: item

            required property var modelData

            text: modelData.title
            onTriggered: Shell.selectModule(modelData.id)

            contentItem: RowLayout {
                spacing: 16

                Text {
                    Layout.fillWidth: true
                    text: item.text
                    textFormat: Text.PlainText
                    font: Theme.ui(13, Font.Normal)
                    color: Theme.palette.ink
                }
                Text {
                    text: item.modelData.shortcut
                    textFormat: Text.PlainText
                    font: Theme.ui(12, Font.Normal)
                    color: Theme.palette.inkMuted
                }
            }
        }
    }
}
