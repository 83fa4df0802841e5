import QtQuick
import QtQuick.Controls
import PelorinLink.Design
import PelorinLink.Maintenance

// The context menu of a ticket, in a row or a card: edit, advance the status, log an
// intervention, the priority, delete.
Menu {
    id: menu

    required property MaintTicketListModel tickets
    required property string ticketId
    required property string priority
    required property string nextStatusText
    signal edit()
    signal log()
    signal remove()

    objectName: "ticketContextMenu"

    MenuItem { objectName: "ctxEdit"; text: "Modifier"; icon.name: "pencil"; onTriggered: menu.edit() }
    MenuItem {
        objectName: "ctxAdvance"
        text: menu.nextStatusText
        icon.name: "arrow.right.circle"
        onTriggered: menu.tickets.advance(menu.ticketId)
    }
    MenuItem { text: "Consigner une intervention"; icon.name: "clock.badge.checkmark"; onTriggered: menu.log() }
    Menu {
        id: priorities
        title: "Priorité"
        Instantiator {
            model: MaintViews.priorities
            delegate: MenuItem {
                required property var modelData
                text: modelData.label
                exclusive: true
                checked: modelData.key === menu.priority
                onTriggered: menu.tickets.setPriority(menu.ticketId, modelData.key)
            }
            onObjectAdded: (index, object) => priorities.insertItem(index, object)
            onObjectRemoved: (index, object) => priorities.removeItem(object)
        }
    }
    MenuSeparator {}
    MenuItem {
        objectName: "ctxDelete"
        text: "Supprimer"
        icon.name: "trash"
        destructive: true
        onTriggered: menu.remove()
    }
}
