import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Waypoints
import PelorinLink.Logbook

// The sheet in which a navigation window is created or edited: its name, start and end, the
// chosen duration and the store's message; "Annuler" and the confirming button, both off while
// the window is being saved. The draft is the editor model's own until a save succeeds.
Rectangle {
    id: sheet

    required property LogbookNavigationEditorModel editor

    objectName: "logbookNavigationEditor"
    implicitWidth: 440
    implicitHeight: 420
    color: Theme.palette.canvas
    // the sheet's edge stays visible over the dimmed screen in the dark themes
    border.width: 1
    border.color: Theme.palette.line

    /** Gives the keyboard to the name, the sheet's first box. */
    function focusFirst() {
        nameField.focusInput()
    }

    component Caption: Text {
        Layout.fillWidth: true
        textFormat: Text.PlainText
        font: Theme.ui(11, Font.DemiBold)
        color: Theme.palette.inkMuted
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.margins: 12
            spacing: 8
            Button {
                objectName: "logbookEditorCancel"
                text: "Annuler"
                enabled: !sheet.editor.saving
                onClicked: sheet.editor.cancel()
            }
            Text {
                objectName: "logbookEditorTitle"
                Layout.fillWidth: true
                text: sheet.editor.title
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignHCenter
                elide: Text.ElideRight
                font: Theme.ui(13, Font.DemiBold)
                color: Theme.palette.ink
            }
            Button {
                objectName: "logbookEditorConfirm"
                text: sheet.editor.confirmLabel
                enabled: !sheet.editor.saving
                onClicked: sheet.editor.save()
            }
        }
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: Theme.palette.line
        }

        ColumnLayout {
            Layout.fillWidth: true
            Layout.margins: 16
            spacing: 10

            PLCard {
                Layout.fillWidth: true

                Caption {
                    text: "Nom de la navigation"
                }
                ZoneTextField {
                    id: nameField
                    objectName: "logbookEditorName"
                    Layout.fillWidth: true
                    text: sheet.editor.name
                    placeholder: "La Rochelle → Brest"
                    Accessible.name: "Nom de la navigation"
                    onEdited: text => {
                        sheet.editor.name = text
                        if (sheet.editor.name !== text)
                            nameField.input.text = sheet.editor.name
                    }
                }
                Caption {
                    text: "Début"
                }
                PLDateTimePicker {
                    objectName: "logbookEditorStart"
                    accessibleName: "Début"
                    value: sheet.editor.start
                    onCommitted: value => sheet.editor.start = value
                }
                Caption {
                    text: "Fin"
                }
                PLDateTimePicker {
                    objectName: "logbookEditorEnd"
                    accessibleName: "Fin"
                    value: sheet.editor.end
                    onCommitted: value => sheet.editor.end = value
                }
            }
            Text {
                Layout.fillWidth: true
                text: "La période peut traverser plusieurs jours. Les KPI et la carte suivront exactement ces bornes."
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: Theme.ui(11, Font.Normal)
                color: Theme.palette.inkMuted
            }
            RowLayout {
                objectName: "logbookEditorDuration"
                visible: sheet.editor.durationLine.length > 0
                spacing: 6
                PLSymbol {
                    name: "clock"
                    size: 12
                    color: Theme.palette.inkMuted
                }
                Text {
                    objectName: "logbookEditorDurationText"
                    text: sheet.editor.durationLine
                    textFormat: Text.PlainText
                    font: Theme.ui(12, Font.Normal)
                    color: Theme.palette.ink
                }
            }
            Text {
                objectName: "logbookEditorError"
                visible: text.length > 0
                Layout.fillWidth: true
                text: sheet.editor.error
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: Theme.ui(12, Font.Normal)
                color: Theme.palette.danger
            }
        }
        Item {
            Layout.fillHeight: true
        }
    }
}
