import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Chat

// "Modifier le message": the text of one message, kept to 2000 characters, saved through the
// store; a refused save keeps the sheet open with the store's error.
Item {
    id: root

    required property ChatConversationModel model

    objectName: "chatEditSheet"

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 16
        spacing: 12

        RowLayout {
            Layout.fillWidth: true

            Button {
                objectName: "editCancel"
                flat: true
                text: "Annuler"
                onClicked: root.model.cancelEdit()
            }
            Text {
                Layout.fillWidth: true
                text: "Modifier le message"
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignHCenter
                font: Theme.ui(15, Font.DemiBold)
                color: Theme.palette.ink
            }
            Button {
                objectName: "editSave"
                flat: true
                text: "Enregistrer"
                enabled: root.model.canSaveEdit
                onClicked: root.model.save()
            }
        }
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: Math.max(3 * 21, Math.min(edit.implicitHeight, 8 * 21)) + 20
            radius: 5
            color: Theme.palette.panelAlt
            border.width: 1
            border.color: Theme.palette.line

            Flickable {
                id: editFlick
                anchors.fill: parent
                anchors.margins: 10
                contentHeight: edit.implicitHeight
                clip: true

                TextEdit {
                    id: edit
                    objectName: "editField"
                    width: editFlick.width
                    wrapMode: TextEdit.Wrap
                    textFormat: TextEdit.PlainText
                    font: Theme.ui(15, Font.Normal)
                    color: Theme.palette.ink
                    selectionColor: Theme.palette.brand
                    selectedTextColor: Theme.palette.onBrand
                    selectByMouse: true
                    text: root.model.editDraft
                    onTextChanged: {
                        if (text !== root.model.editDraft)
                            root.model.editDraft = text
                    }
                    Connections {
                        target: root.model
                        function onEditChanged() {
                            if (edit.text !== root.model.editDraft)
                                edit.text = root.model.editDraft
                        }
                    }
                    Component.onCompleted: forceActiveFocus()
                    Text {
                        visible: edit.text.length === 0
                        text: "Message"
                        textFormat: Text.PlainText
                        font: edit.font
                        color: Theme.palette.inkMuted
                    }
                }
            }
        }
        PLBanner {
            objectName: "editError"
            visible: root.model.bannerText.length > 0
            Layout.fillWidth: true
            tone: PLTone.Warn
            systemImage: "exclamationmark.triangle"
            message: root.model.bannerText
        }
        Item {
            Layout.fillHeight: true
        }
    }
}
