import QtQuick
import QtQuick.Controls
import PelorinLink.Design
import PelorinLink.Auth
import PelorinLink.App

// The account menu: the vessels to switch between (two or more), the account's name,
// "Réglages…" and "Se déconnecter".
ToolbarIconButton {
    id: control
    objectName: "accountMenu"

    systemImage: "person.crop.circle"
    tooltip: "Compte"
    onClicked: menu.open()

    Menu {
        id: menu
        objectName: "accountMenuPopup"
        y: control.height

        MenuItem {
            visible: Account.vessels.length >= 2
            height: visible ? implicitHeight : 0
            text: "Bateau"
            enabled: false
        }
        Repeater {
            model: Account.vessels.length >= 2 ? Account.vessels : []

            delegate: MenuItem {
                id: vesselItem
                required property accountVesselRow modelData

                text: vesselItem.modelData.name
                exclusive: true
                checked: Account.selectedVesselId === vesselItem.modelData.id
                onTriggered: Account.selectVessel(vesselItem.modelData.id)
            }
        }
        MenuSeparator {
            visible: Account.vessels.length >= 2
            height: visible ? implicitHeight : 0
        }
        MenuItem {
            visible: Account.hasUser
            height: visible ? implicitHeight : 0
            text: Account.displayName
            enabled: false
        }
        MenuItem {
            text: "&Réglages…"
            onTriggered: Shell.selectModule("settings")
        }
        MenuSeparator {
        }
        MenuItem {
            objectName: "logoutItem"
            text: Account.isSigningOut ? "Déconnexion…" : "Se &déconnecter"
            enabled: !Account.isSigningOut
            destructive: true
            onTriggered: Account.logout()
        }
    }
}
