import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Waypoints
import PelorinLink.Maintenance

// The ticket sheet: title and description, importance, status and domain, the due day and the
// engine-hours threshold, effort and cost, then the material list, one row per article with
// its bought box and purchase link. The rows are the list's own items, made as they scroll in,
// so a ticket of hundreds of articles opens at once and a keystroke redraws its row alone.
MaintSheetChrome {
    id: sheet

    required property MaintTicketFormModel form

    title: form.sheetTitle
    busy: form.busy
    canSave: form.canSave
    saveTitle: form.saveTitle
    onCancelled: form.cancel()
    onSaved: form.save()

    ListView {
        id: list
        objectName: "ticketFormList"
        anchors.fill: parent
        model: sheet.form.items
        clip: true
        cacheBuffer: 320
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        header: Item {
            width: ListView.view.width
            implicitHeight: top.implicitHeight + 28
            height: implicitHeight

            ColumnLayout {
                id: top
                x: 20
                y: 16
                width: parent.width - 40
                spacing: 16

                MaintErrorRow { messageText: sheet.form.error }

                MaintSection {
                    header: "Titre et description"
                    ZoneTextField {
                        objectName: "ticketTitle"
                        Layout.fillWidth: true
                        placeholder: "Ex. Vidange moteur + filtres"
                        Accessible.name: "Titre"
                        text: sheet.form.title
                        onEdited: text => sheet.form.title = text
                    }
                    ZoneTextField {
                        objectName: "ticketDescription"
                        Layout.fillWidth: true
                        multiline: true
                        minLines: 3
                        maxLines: 8
                        placeholder: "Ce qu’il faut contrôler ou réparer…"
                        Accessible.name: "Description"
                        text: sheet.form.description
                        onEdited: text => sheet.form.description = text
                    }
                }

                MaintSection {
                    header: "Organisation"
                    footer: "Priorité, planification et moyens."
                    MaintField {
                        label: "Importance"
                        PLSegmented {
                            objectName: "ticketPriority"
                            width: parent.width
                            options: MaintViews.priorities.map(p => ({ value: p.key, label: p.label }))
                            selection: sheet.form.priority
                            onActivated: value => sheet.form.priority = value
                        }
                    }
                    MaintField {
                        label: "Statut"
                        PLSegmented {
                            objectName: "ticketStatus"
                            width: parent.width
                            options: MaintViews.statuses.map(s => ({ value: s.key, label: s.label }))
                            selection: sheet.form.status
                            onActivated: value => sheet.form.status = value
                        }
                    }
                    MaintLabeledRow {
                        label: "Catégorie"
                        MaintChoiceButton {
                            objectName: "ticketCategory"
                            accessibleName: "Catégorie"
                            choices: MaintViews.categories
                            current: sheet.form.category
                            onChosenKey: key => sheet.form.category = key
                        }
                    }
                }

                MaintSection {
                    header: "Planification"
                    PLSwitch {
                        objectName: "ticketHasDue"
                        Layout.fillWidth: true
                        text: "Échéance"
                        font: Theme.ui(13, Font.Normal)
                        checked: sheet.form.hasDueDate
                        onToggled: sheet.form.hasDueDate = checked
                    }
                    MaintLabeledRow {
                        visible: sheet.form.hasDueDate
                        label: "Date d’échéance"
                        RowLayout {
                            spacing: 8
                            Text {
                                objectName: "ticketUnreadableDue"
                                visible: sheet.form.unreadableDue.length > 0
                                Layout.maximumWidth: 160
                                text: "« " + sheet.form.unreadableDue + " »"
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                font: Theme.mono(12, Font.Medium)
                                color: Theme.palette.danger
                            }
                            PLDateTimePicker {
                                objectName: "ticketDuePicker"
                                dateOnly: true
                                accessibleName: "Date d’échéance"
                                day: sheet.form.dueDay
                                onCommitted: sheet.form.dueDay = day
                            }
                        }
                    }
                    MaintLabeledRow {
                        label: "Heures moteur"
                        MaintNumberField {
                            objectName: "ticketEngineHours"
                            placeholder: "620"
                            Accessible.name: "Heures moteur"
                            text: sheet.form.dueEngineHours
                            onEdited: text => sheet.form.dueEngineHours = text
                        }
                    }
                    MaintLabeledRow {
                        label: "Effort estimé (h)"
                        MaintNumberField {
                            objectName: "ticketHours"
                            placeholder: "3"
                            Accessible.name: "Effort estimé (h)"
                            text: sheet.form.estimatedHours
                            onEdited: text => sheet.form.estimatedHours = text
                        }
                    }
                    MaintLabeledRow {
                        label: "Coût estimé (€)"
                        MaintNumberField {
                            objectName: "ticketCost"
                            placeholder: "185"
                            Accessible.name: "Coût estimé (€)"
                            text: sheet.form.estimatedCost
                            onEdited: text => sheet.form.estimatedCost = text
                        }
                    }
                    MaintLabeledRow {
                        visible: sheet.form.actualHoursText.length > 0
                        label: "Temps réel passé"
                        Text {
                            objectName: "ticketActualHours"
                            text: sheet.form.actualHoursText
                            textFormat: Text.PlainText
                            font: Theme.mono(13, Font.Medium)
                            color: Theme.palette.ink
                        }
                    }
                }

                Text {
                    text: "MATÉRIEL NÉCESSAIRE"
                    textFormat: Text.PlainText
                    font: Theme.ui(11, Font.DemiBold)
                    color: Theme.palette.inkMuted
                    Layout.leftMargin: 4
                    Layout.bottomMargin: -10
                }
            }
        }

        delegate: Item {
            id: row

            required property int index
            required property string itemId
            required property string name
            required property bool acquired
            required property string purchaseUrl

            objectName: "materialRow" + index
            width: ListView.view.width
            height: 92

            Rectangle {
                x: 20
                width: parent.width - 40
                height: parent.height
                color: Theme.palette.panel
                Rectangle { width: 1; height: parent.height; color: Theme.palette.line }
                Rectangle { x: parent.width - 1; width: 1; height: parent.height; color: Theme.palette.line }
                Rectangle { x: 12; y: parent.height - 1; width: parent.width - 24; height: 1; color: Theme.palette.line }
            }
            ColumnLayout {
                x: 32
                width: parent.width - 64
                anchors.verticalCenter: parent.verticalCenter
                spacing: 6
                RowLayout {
                    spacing: 6
                    PLCheckBox {
                        objectName: "materialBought"
                        look: "square"
                        checked: row.acquired
                        Accessible.name: "Matériel disponible : " + row.name
                        onToggled: sheet.form.items.setAcquired(row.index, checked)
                    }
                    ZoneTextField {
                        objectName: "materialName"
                        Layout.fillWidth: true
                        placeholder: "Ex. Filtre à huile"
                        Accessible.name: "Article"
                        text: row.name
                        onEdited: text => sheet.form.items.setName(row.index, text)
                    }
                    ToolButton {
                        objectName: "materialRemove"
                        implicitWidth: 32
                        implicitHeight: 32
                        Accessible.name: "Retirer " + row.name
                        onClicked: sheet.form.items.remove(row.index)
                        contentItem: PLSymbol {
                            name: "trash"
                            size: 15
                            color: Theme.palette.danger
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                        }
                        background: Item {}
                    }
                }
                RowLayout {
                    spacing: 6
                    ZoneTextField {
                        objectName: "materialLink"
                        Layout.fillWidth: true
                        Layout.leftMargin: 34
                        implicitHeight: 30
                        font: Theme.ui(13, Font.Normal)
                        placeholder: "Lien pour acheter cet article"
                        Accessible.name: "Lien d’achat de " + row.name
                        text: row.purchaseUrl
                        onEdited: text => sheet.form.items.setPurchaseUrl(row.index, text)
                    }
                    MaintLinkButton {
                        objectName: "materialOpen"
                        urlString: row.purchaseUrl
                        label: "Acheter " + row.name
                    }
                }
            }
        }

        footer: Item {
            width: ListView.view.width
            implicitHeight: bottom.implicitHeight + 24
            height: implicitHeight

            ColumnLayout {
                id: bottom
                x: 20
                width: parent.width - 40
                spacing: 16

                Rectangle {
                    Layout.fillWidth: true
                    implicitHeight: addColumn.implicitHeight + 20
                    color: Theme.palette.panel
                    border.width: 1
                    border.color: Theme.palette.line
                    radius: 0
                    ColumnLayout {
                        id: addColumn
                        x: 12
                        y: 10
                        width: parent.width - 24
                        spacing: 8
                        Text {
                            objectName: "materialEmpty"
                            visible: sheet.form.items.count === 0
                            text: "Aucun matériel ajouté."
                            textFormat: Text.PlainText
                            font: Theme.ui(13, Font.Normal)
                            color: Theme.palette.inkMuted
                        }
                        Button {
                            objectName: "materialAdd"
                            text: "Ajouter"
                            flat: true
                            onClicked: {
                                sheet.form.items.add();
                                list.positionViewAtIndex(sheet.form.items.count - 1, ListView.Contain);
                            }
                        }
                    }
                }
                Text {
                    objectName: "materialToBuy"
                    Layout.leftMargin: 4
                    Layout.topMargin: -10
                    text: sheet.form.items.toBuyText
                    textFormat: Text.PlainText
                    font: Theme.ui(11, Font.Normal)
                    color: Theme.palette.inkMuted
                }
                PLPrimaryButtonStyle {
                    objectName: "ticketDelete"
                    visible: sheet.form.editing
                    tone: PLTone.Danger
                    systemImage: "trash"
                    text: "Supprimer le ticket"
                    enabled: !sheet.form.busy
                    onClicked: sheet.form.requestDelete()
                }
            }
        }
    }
}
