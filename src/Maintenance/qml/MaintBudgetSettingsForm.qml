import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Waypoints
import PelorinLink.Maintenance

// The sheet "Budget & prévisions" of a year: the global budget, then one envelope per family
// beside what it already spent, each saved by its own button; an amount that does not read,
// or a refused save, shows under its own row. "Terminer" closes at any time.
MaintSheetChrome {
    id: sheet

    required property MaintBudgetSettingsFormModel form
    firstField: budgetAmountField

    title: form.sheetTitle
    busy: form.busy
    hasSave: false
    doneTitle: "Terminer"
    onCancelled: form.cancel()
    onDone: form.done()

    Flickable {
        id: flick
        objectName: "budgetFormScroll"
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
                header: sheet.form.budgetHeader
                footer: "Plafond annuel de toutes les dépenses."
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 10
                    MaintNumberField {
                        id: budgetAmountField
                        objectName: "budgetAmount"
                        Layout.fillWidth: true
                        Layout.maximumWidth: 100000
                        placeholder: "6500"
                        Accessible.name: "Budget global annuel"
                        text: sheet.form.budget
                        onEdited: text => sheet.form.budget = text
                        onAccepted: if (!sheet.form.busy) sheet.form.saveBudget()
                    }
                    Button {
                        objectName: "budgetSave"
                        text: "Enregistrer"
                        enabled: !sheet.form.busy
                        onClicked: sheet.form.saveBudget()
                    }
                }
                Text {
                    objectName: "budgetRowError"
                    Layout.fillWidth: true
                    visible: sheet.form.budgetError.length > 0
                    text: sheet.form.budgetError
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font: Theme.ui(12, Font.Normal)
                    color: Theme.palette.danger
                }
            }

            MaintSection {
                header: sheet.form.familiesHeader
                footer: "Une enveloppe annuelle pour chaque type de dépense."
                Column {
                    Layout.fillWidth: true
                    spacing: 10
                    // the six families stay put while their texts change (a field keeps its focus)
                    Repeater {
                        model: MaintViews.families
                        delegate: ColumnLayout {
                            id: familyRow
                            required property int index
                            readonly property maintBudgetFamilyRow modelData: sheet.form.rows[index]
                            objectName: "familyRow_" + modelData.family
                            width: parent.width
                            spacing: 4
                            RowLayout {
                                Layout.fillWidth: true
                                spacing: 10
                                ColumnLayout {
                                    Layout.fillWidth: true
                                    spacing: 2
                                    Text {
                                        Layout.fillWidth: true
                                        text: familyRow.modelData.label
                                        textFormat: Text.PlainText
                                        elide: Text.ElideRight
                                        font: Theme.ui(13, Font.Normal)
                                        color: Theme.palette.ink
                                    }
                                    Text {
                                        objectName: "familySpentText"
                                        Layout.fillWidth: true
                                        text: familyRow.modelData.spent
                                        textFormat: Text.PlainText
                                        elide: Text.ElideRight
                                        font: Theme.ui(12, Font.Normal)
                                        color: Theme.palette.inkMuted
                                    }
                                }
                                MaintNumberField {
                                    objectName: "familyAmount"
                                    Layout.preferredWidth: 120
                                    Layout.maximumWidth: 120
                                    implicitWidth: 120
                                    placeholder: "0"
                                    Accessible.name: "Budget " + familyRow.modelData.label
                                    text: familyRow.modelData.text
                                    onEdited: text => sheet.form.setFamilyText(familyRow.modelData.family, text)
                                    onAccepted: if (!sheet.form.busy) sheet.form.saveFamily(familyRow.modelData.family)
                                }
                                Button {
                                    objectName: "familySave"
                                    text: "OK"
                                    enabled: !sheet.form.busy
                                    Accessible.name: "Enregistrer le budget " + familyRow.modelData.label
                                    onClicked: sheet.form.saveFamily(familyRow.modelData.family)
                                }
                            }
                            Text {
                                objectName: "familyRowError"
                                Layout.fillWidth: true
                                visible: familyRow.modelData.error.length > 0
                                text: familyRow.modelData.error
                                textFormat: Text.PlainText
                                wrapMode: Text.Wrap
                                font: Theme.ui(12, Font.Normal)
                                color: Theme.palette.danger
                            }
                        }
                    }
                }
            }
        }
    }
}
