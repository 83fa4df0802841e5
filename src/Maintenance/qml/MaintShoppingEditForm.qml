import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Waypoints
import PelorinLink.Maintenance

// The sheet of a free shopping item: name, note, purchase link (with its button when it is a
// web link) and the ticket it serves, saved together; then marking it bought or back, and
// deleting it at once, both of which close the sheet.
MaintSheetChrome {
    id: sheet

    required property MaintShoppingEditFormModel form
    firstField: itemNameField

    title: form.sheetTitle
    busy: form.busy
    canSave: form.canSave
    saveTitle: form.saveTitle
    onCancelled: form.cancel()
    onSaved: form.save()

    Flickable {
        id: flick
        objectName: "shoppingFormScroll"
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.implicitHeight + 32
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: column
            x: 20
            y: 16
            width: flick.width - 40
            spacing: 16

            MaintErrorRow { messageText: sheet.form.error }

            MaintSection {
                MaintField {
                    label: "Article"
                    ZoneTextField {
                        id: itemNameField
                        objectName: "itemName"
                        width: parent.width
                        placeholder: "Article"
                        Accessible.name: "Article"
                        text: sheet.form.name
                        onEdited: text => sheet.form.name = text
                    }
                }
                ZoneTextField {
                    objectName: "itemNote"
                    Layout.fillWidth: true
                    multiline: true
                    minLines: 2
                    maxLines: 6
                    placeholder: "Référence, quantité, dimensions, remarque…"
                    Accessible.name: "Référence, quantité, dimensions, remarque…"
                    text: sheet.form.note
                    onEdited: text => sheet.form.note = text
                }
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 8
                    ZoneTextField {
                        objectName: "itemLink"
                        Layout.fillWidth: true
                        placeholder: "Lien d’achat (https://…)"
                        Accessible.name: "Lien d’achat"
                        text: sheet.form.purchaseUrl
                        onEdited: text => sheet.form.purchaseUrl = text
                    }
                    MaintLinkButton {
                        objectName: "itemLinkButton"
                        urlString: sheet.form.purchaseUrl
                        label: "Acheter"
                    }
                }
                MaintLabeledRow {
                    label: "Attribuer à un ticket"
                    MaintChoiceButton {
                        objectName: "itemTicket"
                        accessibleName: "Attribuer à un ticket"
                        choices: sheet.form.ticketChoices
                        keyName: "id"
                        labelName: "title"
                        current: sheet.form.ticketId
                        onChosenKey: key => sheet.form.ticketId = key
                    }
                }
            }

            MaintSection {
                PLSecondaryButtonStyle {
                    objectName: "itemToggleBought"
                    systemImage: "checkmark.circle"
                    text: sheet.form.boughtTitle
                    onClicked: sheet.form.toggleBought()
                }
                PLPrimaryButtonStyle {
                    objectName: "itemDelete"
                    tone: PLTone.Danger
                    systemImage: "trash"
                    text: "Supprimer l’article"
                    onClicked: sheet.form.remove()
                }
            }
        }
    }
}
