import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Waypoints
import PelorinLink.Maintenance

// The intervention sheet: title, domain, day and linked ticket, the engine hours, time spent
// and cost, the switch that closes the ticket (a new intervention on a ticket), the notes.
MaintSheetChrome {
    id: sheet

    required property MaintEventFormModel form
    firstField: eventTitleField

    title: form.sheetTitle
    busy: form.busy
    canSave: form.canSave
    saveTitle: form.saveTitle
    onCancelled: form.cancel()
    onSaved: form.save()

    Flickable {
        id: flick
        objectName: "eventFormScroll"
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
                footer: "Mettez à jour les informations de l’opération."
                MaintField {
                    label: "Titre"
                    ZoneTextField {
                        id: eventTitleField
                        objectName: "eventTitle"
                        width: parent.width
                        Accessible.name: "Titre"
                        text: sheet.form.title
                        onEdited: text => sheet.form.title = text
                    }
                }
                MaintLabeledRow {
                    label: "Catégorie"
                    MaintChoiceButton {
                        objectName: "eventCategory"
                        accessibleName: "Catégorie"
                        choices: MaintViews.categories
                        current: sheet.form.category
                        onChosenKey: key => sheet.form.category = key
                    }
                }
                MaintLabeledRow {
                    label: "Date"
                    PLDateTimePicker {
                        objectName: "eventDay"
                        dateOnly: true
                        accessibleName: "Date"
                        day: sheet.form.performedDay
                        onCommitted: sheet.form.performedDay = day
                    }
                }
                MaintLabeledRow {
                    label: "Ticket lié"
                    MaintChoiceButton {
                        objectName: "eventTicket"
                        accessibleName: "Ticket lié"
                        choices: sheet.form.ticketChoices
                        keyName: "id"
                        labelName: "title"
                        current: sheet.form.ticketId
                        onChosenKey: key => sheet.form.ticketId = key
                    }
                }
            }

            MaintSection {
                MaintLabeledRow {
                    label: "Compteur moteur"
                    MaintNumberField {
                        objectName: "eventEngineHours"
                        Accessible.name: "Compteur moteur"
                        text: sheet.form.engineHours
                        onEdited: text => sheet.form.engineHours = text
                    }
                }
                MaintLabeledRow {
                    label: "Temps passé (h)"
                    MaintNumberField {
                        objectName: "eventLabor"
                        Accessible.name: "Temps passé (h)"
                        text: sheet.form.laborHours
                        onEdited: text => sheet.form.laborHours = text
                    }
                }
                MaintLabeledRow {
                    label: "Coût (€)"
                    MaintNumberField {
                        objectName: "eventCost"
                        Accessible.name: "Coût (€)"
                        text: sheet.form.cost
                        onEdited: text => sheet.form.cost = text
                    }
                }
                PLSwitch {
                    objectName: "eventCompleteTicket"
                    visible: sheet.form.showsCompleteTicket
                    Layout.fillWidth: true
                    text: "Clôturer le ticket après cette intervention"
                    font: Theme.ui(13, Font.Normal)
                    checked: sheet.form.completeTicket
                    onToggled: sheet.form.completeTicket = checked
                }
            }

            MaintSection {
                header: "Notes"
                ZoneTextField {
                    objectName: "eventNotes"
                    Layout.fillWidth: true
                    multiline: true
                    minLines: 3
                    maxLines: 10
                    placeholder: "Notes"
                    Accessible.name: "Notes"
                    text: sheet.form.notes
                    onEdited: text => sheet.form.notes = text
                }
            }

            PLPrimaryButtonStyle {
                objectName: "eventDelete"
                visible: sheet.form.editing
                tone: PLTone.Danger
                systemImage: "trash"
                text: "Supprimer l’intervention"
                enabled: !sheet.form.busy
                onClicked: sheet.form.requestDelete()
            }
        }
    }
}
