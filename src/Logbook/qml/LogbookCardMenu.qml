import QtQuick
import QtQuick.Controls
import PelorinLink.Logbook

// An outing card's context menu: open its analysis, and for a navigation window edit or delete
// it. Made by the card at its first secondary click, from this file: named in the card, its
// types would be loaded and the menu made with every card of the list.
Menu {
    id: menu
    required property LogbookOutingCard card

    MenuItem {
        objectName: "logbookCardMenuOpen"
        text: "Ouvrir l’analyse de la sortie"
        onTriggered: menu.card.clicked()
    }
    MenuItem {
        objectName: "logbookCardMenuEdit"
        text: "Modifier"
        visible: menu.card.navigation
        height: visible ? implicitHeight : 0
        onTriggered: menu.card.edit()
    }
    MenuItem {
        objectName: "logbookCardMenuDelete"
        text: "Supprimer"
        destructive: true
        visible: menu.card.navigation
        height: visible ? implicitHeight : 0
        onTriggered: menu.card.remove()
    }
}
