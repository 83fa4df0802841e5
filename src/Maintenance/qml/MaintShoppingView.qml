import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Waypoints
import PelorinLink.Maintenance

// The shopping tab above its rows: the title and count, the switch that shows what was bought,
// and the quick-add card of a free item (name and ticket side by side when they fit, the note,
// the link and "Ajouter"; Return in any field adds too). The rows are the screen list's own.
ColumnLayout {
    id: view

    required property MaintShoppingListModel shopping

    spacing: 12

    RowLayout {
        Layout.fillWidth: true
        spacing: 10
        ColumnLayout {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            spacing: 2
            Text {
                Layout.fillWidth: true
                text: "Achats"
                textFormat: Text.PlainText
                font: Theme.display(22, Font.DemiBold)
                color: Theme.palette.ink
            }
            Text {
                objectName: "shoppingCount"
                Layout.fillWidth: true
                text: view.shopping.countLine
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                font: Theme.ui(12, Font.Normal)
                color: Theme.palette.inkMuted
            }
        }
        PLSecondaryButtonStyle {
            objectName: "shoppingToggleBought"
            Layout.fillWidth: false
            Layout.alignment: Qt.AlignTop
            visible: view.shopping.boughtCount > 0
            implicitHeight: 34
            padding: 8
            horizontalPadding: 12
            font: Theme.ui(13, Font.Medium)
            systemImage: "checkmark"
            text: view.shopping.toggleTitle
            onClicked: view.shopping.showAcquired = !view.shopping.showAcquired
        }
    }

    PLCard {
        id: card
        objectName: "shoppingAddCard"
        // the name and the ticket side by side when both fit at their natural width
        readonly property bool sideBySide: width - 28 >= 2 * 240 + 10
        GridLayout {
            Layout.fillWidth: true
            columns: card.sideBySide ? 2 : 1
            columnSpacing: 10
            rowSpacing: 10
            MaintField {
                label: "Article"
                Layout.preferredWidth: 1
                ZoneTextField {
                    objectName: "shoppingName"
                    width: parent.width
                    placeholder: "Ex. Piles, cordage, produit…"
                    Accessible.name: "Article"
                    text: view.shopping.name
                    onEdited: text => view.shopping.name = text
                    onAccepted: view.shopping.add()
                }
            }
            MaintField {
                label: "Attribuer à un ticket"
                Layout.preferredWidth: 1
                MaintChoiceButton {
                    objectName: "shoppingTicket"
                    width: parent.width
                    accessibleName: "Attribuer à un ticket"
                    choices: view.shopping.ticketChoices
                    keyName: "id"
                    labelName: "title"
                    current: view.shopping.ticketId
                    onChosenKey: key => view.shopping.ticketId = key
                }
            }
        }
        MaintField {
            label: "Description / commentaire (facultatif)"
            ZoneTextField {
                objectName: "shoppingNote"
                width: parent.width
                placeholder: "Référence, quantité, dimensions, où l’acheter…"
                Accessible.name: "Description / commentaire (facultatif)"
                text: view.shopping.note
                onEdited: text => view.shopping.note = text
                onAccepted: view.shopping.add()
            }
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 10
            MaintField {
                label: "Lien d’achat"
                ZoneTextField {
                    objectName: "shoppingLink"
                    width: parent.width
                    placeholder: "https://…"
                    Accessible.name: "Lien d’achat"
                    text: view.shopping.purchaseUrl
                    onEdited: text => view.shopping.purchaseUrl = text
                    onAccepted: view.shopping.add()
                }
            }
            PLPrimaryButtonStyle {
                objectName: "shoppingAdd"
                Layout.fillWidth: false
                Layout.alignment: Qt.AlignBottom
                implicitHeight: 44
                horizontalPadding: 16
                systemImage: "plus"
                text: "Ajouter"
                enabled: view.shopping.canAdd
                onClicked: view.shopping.add()
            }
        }
    }

    Rectangle {
        objectName: "shoppingEmpty"
        Layout.fillWidth: true
        visible: view.shopping.emptyText !== ""
        implicitHeight: emptyText.implicitHeight
        color: Theme.palette.panel
        radius: 6
        border.width: 1
        border.color: Theme.palette.line
        Accessible.role: Accessible.List
        Accessible.name: "Articles à acheter"
        Text {
            id: emptyText
            objectName: "shoppingEmptyText"
            width: parent.width
            padding: 20
            horizontalAlignment: Text.AlignHCenter
            text: view.shopping.emptyText
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            font: Theme.ui(15, Font.Normal)
            color: Theme.palette.inkMuted
        }
    }
}
