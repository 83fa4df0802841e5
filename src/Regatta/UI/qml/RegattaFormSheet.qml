import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Regatta
import PelorinLink.Regatta.UI
import PelorinLink.Waypoints

// The race form: name, start, the optional end (its picker starting a minute after the start,
// a refused end told under it), the instructions, the course drawn on its map, the store's
// error, and in editing the closing of the race behind a confirmation. `model` is a RaceFormSheetModel; `closeRequested` asks the
// opener to take the sheet away ("Annuler", or a write that succeeded).
Rectangle {
    id: root

    required property RaceFormSheetModel model

    signal closeRequested()

    objectName: "regattaFormSheet"
    implicitWidth: 620
    implicitHeight: 640
    color: Theme.palette.canvas
    Component.onCompleted: {
        root.model.prefill()
        // the first keys typed land in the name
        nameField.focusInput()
    }

    Connections {
        target: root.model
        function onDismissRequested() {
            root.closeRequested()
        }
    }

    component SectionTitle: Text {
        Layout.fillWidth: true
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: Theme.ui(12, Font.DemiBold)
        color: Theme.palette.inkMuted
    }
    component Footer: Text {
        Layout.fillWidth: true
        wrapMode: Text.Wrap
        font: Theme.ui(11, Font.Normal)
        color: Theme.palette.inkMuted
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.margins: 14
            spacing: 10

            Button {
                objectName: "formCancelButton"
                text: "Annuler"
                flat: true
                onClicked: root.closeRequested()
            }
            Text {
                objectName: "formTitle"
                Layout.fillWidth: true
                text: root.model.title
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font: Theme.ui(15, Font.DemiBold)
                color: Theme.palette.ink
                horizontalAlignment: Text.AlignHCenter
            }
            PLPrimaryButtonStyle {
                objectName: "formSubmitButton"
                text: root.model.submitLabel
                tone: PLTone.Brand
                enabled: root.model.canSubmit
                onClicked: root.model.submit()
            }
        }
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: Theme.palette.line
        }
        Flickable {
            id: scroller
            objectName: "formScroller"
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentHeight: column.implicitHeight + 32
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            // the course map keeps its drags and its wheel while the pointer is on it
            interactive: !courseEditor.holdsPointer
            ScrollBar.vertical: ScrollBar {
                policy: ScrollBar.AsNeeded
            }

            ColumnLayout {
                id: column
                x: 16
                y: 16
                width: scroller.width - 32
                spacing: 14

                PLCard {
                    Layout.fillWidth: true

                    ZoneTextField {
                        id: nameField
                        objectName: "formName"
                        Layout.fillWidth: true
                        placeholder: "Ex. Régate des Pertuis"
                        Accessible.name: "Nom de la régate"
                        text: root.model.name
                        onEdited: text => {
                            root.model.name = text
                            if (input.text !== root.model.name)
                                input.text = root.model.name
                        }
                    }
                    RowLayout {
                        Layout.fillWidth: true
                        Text {
                            Layout.fillWidth: true
                            text: "Date et heure du départ"
                            textFormat: Text.PlainText
                            font: Theme.ui(13, Font.Normal)
                            color: Theme.palette.ink
                        }
                        PLDateTimePicker {
                            objectName: "formStartPicker"
                            accessibleName: "Date et heure du départ"
                            value: root.model.startsAt
                            onCommitted: value => root.model.startsAt = value
                        }
                    }
                    PLSwitch {
                        objectName: "formHasEnd"
                        Layout.fillWidth: true
                        text: "Fin de la régate (facultatif)"
                        font: Theme.ui(13, Font.Normal)
                        checked: root.model.hasEnd
                        onToggled: root.model.hasEnd = checked
                    }
                    RowLayout {
                        visible: root.model.hasEnd
                        Layout.fillWidth: true
                        Text {
                            Layout.fillWidth: true
                            text: "Date et heure de fin de la régate"
                            textFormat: Text.PlainText
                            font: Theme.ui(13, Font.Normal)
                            color: Theme.palette.ink
                        }
                        PLDateTimePicker {
                            objectName: "formEndPicker"
                            accessibleName: "Date et heure de fin de la régate"
                            minimum: root.model.endMinimum
                            value: root.model.endsAt
                            onCommitted: value => root.model.endsAt = value
                        }
                    }
                    Text {
                        objectName: "formDatesError"
                        visible: root.model.datesError.length > 0
                        Layout.fillWidth: true
                        text: root.model.datesError
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font: Theme.ui(12, Font.DemiBold)
                        color: Theme.palette.warn
                    }
                    Footer {
                        textFormat: Text.PlainText
                        text: "Par défaut, départ + 48 h. Après la fin, les positions des participants ne sont plus partagées."
                    }
                }

                SectionTitle {
                    text: "Instructions de course (facultatif)"
                }
                PLCard {
                    Layout.fillWidth: true

                    ZoneTextField {
                        objectName: "formNotice"
                        Layout.fillWidth: true
                        multiline: true
                        minLines: 5
                        maxLines: 10
                        Accessible.name: "Instructions de course"
                        text: root.model.notice
                        onEdited: text => root.model.notice = text
                    }
                    Footer {
                        objectName: "formNoticeFooter"
                        // each « » quote holds together on one line
                        textFormat: Text.StyledText
                        text: "Départ, parcours, marques à contourner, canal VHF, consignes de sécurité… Mise en forme : <b>gras</b>, lignes «&nbsp;-⁠&nbsp;» ou «&nbsp;1.&nbsp;» pour les listes."
                    }
                }

                SectionTitle {
                    text: "Parcours"
                }
                PLCard {
                    Layout.fillWidth: true

                    RegattaCourseEditor {
                        id: courseEditor
                        Layout.fillWidth: true
                        editor: root.model.courseEditor
                    }
                }

                PLCard {
                    visible: root.model.error.length > 0
                    Layout.fillWidth: true

                    Text {
                        objectName: "formError"
                        Layout.fillWidth: true
                        text: root.model.error
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font: Theme.ui(13, Font.Normal)
                        color: Theme.palette.warn
                    }
                }

                PLCard {
                    visible: root.model.editing
                    Layout.fillWidth: true

                    PLPrimaryButtonStyle {
                        objectName: "formCloseRaceButton"
                        text: root.model.closeLabel
                        tone: PLTone.Danger
                        enabled: root.model.canClose
                        onClicked: confirm.isPresented = true
                    }
                }
            }
        }
    }

    PLConfirmDialog {
        id: confirm
        objectName: "formCloseConfirm"
        title: "Clôturer la régate ?"
        message: "Clôturer la régate maintenant ? Les positions ne seront plus partagées et le lien public sera supprimé."
        confirmTitle: "Clôturer"
        confirmTone: PLTone.Danger
        cancelTitle: "Annuler"
        onDismissed: confirm.isPresented = false
        onConfirmed: {
            confirm.isPresented = false
            root.model.closeRace()
        }
    }
}
