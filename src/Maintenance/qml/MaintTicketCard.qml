import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Maintenance

// One ticket in the narrow list: the priority and status chips, then the subject, its
// description and facts (domain, due day, effort, money), then the material still to buy. A
// click on the body opens the ticket, a secondary click anywhere its context menu.
Rectangle {
    id: card

    required property MaintTicketListModel tickets
    required property string ticketId
    required property string title
    required property string cardDescription
    required property string priority
    required property string priorityLabel
    required property string status
    required property string statusLabel
    required property string category
    required property string categoryLabel
    required property string categoryImage
    required property string dueText
    required property bool overdue
    required property string cardEffortText
    required property string cardMoneyText
    required property string itemsText
    required property bool itemsReady
    required property string nextStatusText

    signal edit()
    signal log()
    signal remove()

    implicitHeight: column.implicitHeight + 24
    radius: 6
    color: Theme.palette.panel
    border.width: 1
    border.color: Theme.palette.line
    Accessible.role: Accessible.Grouping
    Accessible.name: title

    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.RightButton
        onClicked: contextLoader.open()
    }

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: 12
        spacing: 8

        RowLayout {
            Layout.fillWidth: true
            MaintChipMenu {
                objectName: "priorityChip"
                title: "Priorité"
                options: MaintViews.priorities
                current: card.priority
                text: card.priorityLabel
                color: MaintTint.priority(card.priority)
                accessibleName: "Modifier la priorité de " + card.title
                onChosen: key => card.tickets.setPriority(card.ticketId, key)
            }
            Item { Layout.fillWidth: true }
            MaintChipMenu {
                objectName: "statusChip"
                title: "Statut"
                options: MaintViews.statuses
                current: card.status
                text: card.statusLabel
                color: MaintTint.status(card.status)
                accessibleName: "Modifier le statut de " + card.title
                onChosen: key => card.tickets.setStatus(card.ticketId, key)
            }
        }

        // the body: a click opens the ticket
        Item {
            objectName: "cardBody"
            Layout.fillWidth: true
            implicitHeight: body.implicitHeight
            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: card.edit()
            }
            RowLayout {
                id: body
                anchors.left: parent.left
                anchors.right: parent.right
                spacing: 4
                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.alignment: Qt.AlignTop
                    spacing: 6
                    Text {
                        Layout.fillWidth: true
                        text: card.title
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font: Theme.ui(15, Font.DemiBold)
                        color: Theme.palette.ink
                    }
                    Text {
                        Layout.fillWidth: true
                        visible: card.cardDescription !== ""
                        text: card.cardDescription
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        maximumLineCount: 2
                        elide: Text.ElideRight
                        font: Theme.ui(12, Font.Normal)
                        color: Theme.palette.inkMuted
                    }
                    // the facts side by side while they fit, else one under the other
                    Flow {
                        id: facts
                        Layout.fillWidth: true
                        readonly property bool fits: chipFact.implicitWidth + dueFact.implicitWidth + effortFact.implicitWidth
                                                     + moneyFact.implicitWidth + 18 <= width
                        flow: Flow.LeftToRight
                        spacing: fits ? 6 : 4
                        MaintChip {
                            id: chipFact
                            width: facts.fits ? implicitWidth : Math.min(implicitWidth, facts.width)
                            text: card.categoryLabel
                            color: MaintTint.chip(card.category)
                            systemImage: card.categoryImage
                        }
                        Fact { id: dueFact; text: card.dueText; color: card.overdue ? Theme.palette.danger : Theme.palette.inkMuted }
                        Fact { id: effortFact; text: card.cardEffortText }
                        Fact { id: moneyFact; text: card.cardMoneyText }
                    }
                }
                PLSymbol {
                    Layout.alignment: Qt.AlignVCenter
                    name: "chevron.right"
                    size: 11
                    color: Theme.palette.inkMuted
                }
            }
        }

        RowLayout {
            visible: card.itemsText !== ""
            spacing: 4
            PLSymbol {
                name: card.itemsReady ? "checkmark.circle" : "cart"
                size: 12
                color: card.itemsReady ? Theme.palette.ok : Theme.palette.warn
            }
            Text {
                text: card.itemsText
                textFormat: Text.PlainText
                font: Theme.ui(12, Font.Normal)
                color: card.itemsReady ? Theme.palette.ok : Theme.palette.warn
            }
        }
    }

    // made at the first secondary click
    Loader {
        id: contextLoader
        active: false
        function open() {
            active = true
            item.popup()
        }
        sourceComponent: MaintTicketContextMenu {
            tickets: card.tickets
            ticketId: card.ticketId
            priority: card.priority
            nextStatusText: card.nextStatusText
            onEdit: card.edit()
            onLog: card.log()
            onRemove: card.remove()
        }
    }

    component Fact: Text {
        width: facts.fits ? implicitWidth : facts.width
        height: 22
        verticalAlignment: Text.AlignVCenter
        textFormat: Text.PlainText
        elide: Text.ElideRight
        font: Theme.ui(13, Font.Normal)
        color: Theme.palette.inkMuted
    }
}
