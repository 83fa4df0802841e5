import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Dashboard

// The tab bar's trailing controls: the new-page menu, the display menu and the add button.
RowLayout {
    id: root

    property DashboardScreenModel model

    spacing: 8

    PLButtonBase {
        objectName: "newPageButton"
        implicitWidth: 40
        implicitHeight: 40
        focusRadius: 8
        text: qsTr("Nouvelle page")
        Accessible.name: text
        onClicked: newPageMenu.popup()
        contentItem: PLSymbol {
            name: "rectangle.grid.2x2"
            size: 16
            color: Theme.palette.ink
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
        Menu {
            id: newPageMenu
            objectName: "newPageMenu"
            title: qsTr("Nouvelle page")
            PLEyebrow {
                objectName: "newPageMenuHeader"
                leftPadding: 12
                topPadding: 6
                bottomPadding: 4
                text: newPageMenu.title
            }
            MenuItem {
                text: qsTr("Page vide")
                onTriggered: root.model.addTemplatePage(0)
            }
            MenuItem {
                text: qsTr("Cadran de vent")
                onTriggered: root.model.addTemplatePage(1)
            }
            MenuItem {
                text: qsTr("Indicateurs des Réglages")
                onTriggered: root.model.addTemplatePage(2)
            }
            MenuItem {
                text: qsTr("Copie de « %1 »").arg(root.model.activePageName)
                onTriggered: root.model.addTemplatePage(3)
            }
        }
    }

    PLButtonBase {
        objectName: "displayButton"
        implicitWidth: 40
        implicitHeight: 40
        focusRadius: 8
        text: qsTr("Affichage")
        Accessible.name: text
        onClicked: displayMenu.popup()
        contentItem: PLSymbol {
            name: root.model.keepAwake ? "sun.max.fill" : "display"
            size: 16
            color: Theme.palette.ink
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
        Menu {
            id: displayMenu
            MenuItem {
                objectName: "keepAwakeItem"
                text: qsTr("Écran toujours allumé")
                checked: root.model.keepAwake
                onTriggered: root.model.keepAwake = !root.model.keepAwake
            }
            MenuItem {
                text: qsTr("Mode cockpit (plein écran)")
                onTriggered: root.model.cockpit = true
            }
        }
    }

    PLButtonBase {
        objectName: "addInstrumentButton"
        implicitWidth: 40
        implicitHeight: 40
        text: qsTr("Ajouter un instrument")
        Accessible.name: text
        onClicked: root.model.showsPicker = true
        background: Rectangle {
            radius: width / 2
            color: Theme.palette.brand
        }
        contentItem: PLSymbol {
            name: "plus"
            size: 18
            color: Theme.palette.onBrand
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
    }
}
