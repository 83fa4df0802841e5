import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Waypoints
import PelorinLink.Maintenance

// The invoice sheet: the budget family and domain, supplier, number, day and amount, the ticket
// and intervention it belongs to, its document (PDF, JPEG or PNG, picked in the file-open panel)
// and a comment.
MaintSheetChrome {
    id: sheet

    required property MaintInvoiceFormModel form
    firstField: invoiceVendorField

    title: form.sheetTitle
    busy: form.busy
    saveTitle: form.saveTitle
    onCancelled: form.cancel()
    onSaved: form.save()

    Flickable {
        id: flick
        objectName: "invoiceFormScroll"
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
                header: "Imputation budgétaire"
                footer: "Exemple : une facture affectée à « Port » est comptabilisée dans le budget Port."
                MaintLabeledRow {
                    label: "Famille de dépense"
                    MaintChoiceButton {
                        objectName: "invoiceFamily"
                        accessibleName: "Famille de dépense"
                        choices: MaintViews.families
                        current: sheet.form.family
                        onChosenKey: key => sheet.form.family = key
                    }
                }
                MaintLabeledRow {
                    label: "Domaine technique"
                    MaintChoiceButton {
                        objectName: "invoiceCategory"
                        accessibleName: "Domaine technique"
                        choices: MaintViews.categories
                        current: sheet.form.category
                        onChosenKey: key => sheet.form.category = key
                    }
                }
            }

            MaintSection {
                ZoneTextField {
                    id: invoiceVendorField
                    objectName: "invoiceVendor"
                    Layout.fillWidth: true
                    placeholder: "Fournisseur ou chantier"
                    Accessible.name: "Fournisseur ou chantier"
                    text: sheet.form.vendor
                    onEdited: text => sheet.form.vendor = text
                }
                ZoneTextField {
                    objectName: "invoiceNumber"
                    Layout.fillWidth: true
                    placeholder: "Numéro de facture (ex. FAC-2026-042)"
                    Accessible.name: "Numéro de facture"
                    text: sheet.form.invoiceNumber
                    onEdited: text => sheet.form.invoiceNumber = text
                }
                MaintLabeledRow {
                    label: "Date"
                    PLDateTimePicker {
                        objectName: "invoiceDay"
                        dateOnly: true
                        accessibleName: "Date"
                        day: sheet.form.invoiceDay
                        onCommitted: sheet.form.invoiceDay = day
                    }
                }
                MaintLabeledRow {
                    label: "Montant TTC (€)"
                    MaintNumberField {
                        objectName: "invoiceAmount"
                        placeholder: "0,00"
                        Accessible.name: "Montant TTC (€)"
                        text: sheet.form.amount
                        onEdited: text => sheet.form.amount = text
                    }
                }
                MaintLabeledRow {
                    label: "Ticket lié"
                    MaintChoiceButton {
                        objectName: "invoiceTicket"
                        accessibleName: "Ticket lié"
                        choices: sheet.form.ticketChoices
                        keyName: "id"
                        labelName: "title"
                        current: sheet.form.ticketId
                        onChosenKey: key => sheet.form.ticketId = key
                    }
                }
                MaintLabeledRow {
                    label: "Intervention liée"
                    MaintChoiceButton {
                        objectName: "invoiceEvent"
                        accessibleName: "Intervention liée"
                        choices: sheet.form.eventChoices
                        keyName: "id"
                        labelName: "title"
                        current: sheet.form.eventId
                        onChosenKey: key => sheet.form.eventId = key
                    }
                }
            }

            MaintSection {
                header: "Fichier de la facture"
                footer: "PDF, JPEG ou PNG · 12 Mo maximum. Le fichier est stocké de façon privée sur le serveur."
                Button {
                    objectName: "invoicePick"
                    text: sheet.form.hasFile ? "Remplacer le fichier" : "Choisir un fichier"
                    enabled: !sheet.form.busy && !sheet.form.reading
                    onClicked: sheet.form.pickFile()
                }
                RowLayout {
                    objectName: "invoiceFileRow"
                    visible: sheet.form.hasFile
                    Layout.fillWidth: true
                    spacing: 8
                    PLSymbol {
                        name: "doc"
                        size: 15
                        color: Theme.palette.brand
                    }
                    Text {
                        objectName: "invoiceFileName"
                        Layout.fillWidth: true
                        text: sheet.form.fileName
                        textFormat: Text.PlainText
                        elide: Text.ElideMiddle
                        maximumLineCount: 1
                        font: Theme.ui(13, Font.Normal)
                        color: Theme.palette.ink
                    }
                    Text {
                        objectName: "invoiceFileSize"
                        text: sheet.form.fileSizeText
                        textFormat: Text.PlainText
                        font: Theme.mono(12, Font.Medium)
                        color: Theme.palette.inkMuted
                    }
                    ToolButton {
                        objectName: "invoiceRemoveFile"
                        implicitWidth: 32
                        implicitHeight: 32
                        Accessible.name: "Retirer le fichier"
                        onClicked: sheet.form.removeFile()
                        contentItem: PLSymbol {
                            name: "xmark.circle.fill"
                            size: 15
                            color: Theme.palette.inkMuted
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                        }
                        background: Item {}
                    }
                }
                Button {
                    objectName: "invoiceOpenCurrent"
                    visible: sheet.form.showsCurrentDocument
                    flat: true
                    text: "Ouvrir la facture actuelle"
                    onClicked: sheet.form.openCurrentDocument()
                }
            }

            MaintSection {
                header: "Commentaire"
                ZoneTextField {
                    objectName: "invoiceNotes"
                    Layout.fillWidth: true
                    multiline: true
                    minLines: 2
                    maxLines: 8
                    placeholder: "Commentaire, détail de la dépense…"
                    Accessible.name: "Commentaire"
                    text: sheet.form.notes
                    onEdited: text => sheet.form.notes = text
                }
            }

            PLPrimaryButtonStyle {
                objectName: "invoiceDelete"
                visible: sheet.form.editing
                tone: PLTone.Danger
                systemImage: "trash"
                text: "Supprimer la facture"
                enabled: !sheet.form.busy
                onClicked: sheet.form.requestDelete()
            }
        }
    }
}
