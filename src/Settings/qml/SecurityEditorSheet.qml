import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Waypoints
import PelorinLink.Settings

// The e-mail or password sheet: the current password always, the new address or the new
// password twice, the mismatch line, the last failure in orange, "Annuler" and "Enregistrer".
Rectangle {
    id: root
    objectName: "securityEditorSheet"

    property alias kind: editor.kind
    readonly property SecurityEditorModel model: editor

    signal saved(string sentence)
    signal closeRequested()

    implicitWidth: 420
    implicitHeight: column.implicitHeight + 32
    color: Theme.palette.canvas
    radius: 10
    border.width: 1
    border.color: Theme.palette.line
    Accessible.role: Accessible.Dialog
    Accessible.name: editor.title
    // the first keys typed land in the sheet's first box
    Component.onCompleted: (editor.kind === "email" ? emailEntry : currentEntry).focusInput()

    SecurityEditorModel {
        id: editor
        onSaved: sentence => root.saved(sentence)
        onFinished: root.closeRequested()
    }

    component Entry: ZoneTextField {
        width: parent ? parent.width : implicitWidth
        Accessible.name: placeholder
    }

    ColumnLayout {
        id: column
        x: 16
        y: 16
        width: root.width - 32
        spacing: 14

        RowLayout {
            Layout.fillWidth: true
            Button {
                objectName: "securityCancel"
                text: "Annuler"
                flat: true
                enabled: !editor.saving
                onClicked: root.closeRequested()
            }
            Text {
                objectName: "securityTitle"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: editor.title
                textFormat: Text.PlainText
                font: Theme.ui(14, Font.DemiBold)
                color: Theme.palette.ink
                elide: Text.ElideRight
            }
            Button {
                objectName: "securitySave"
                text: editor.saving ? "Enregistrement…" : "Enregistrer"
                flat: true
                enabled: editor.valid && !editor.saving
                onClicked: editor.save()
            }
        }
        SettingsFormSection {
            footer: editor.footer

            Entry {
                id: emailEntry
                objectName: "newEmailField"
                visible: editor.kind === "email"
                placeholder: "Nouvelle adresse e-mail"
                text: editor.email
                onEdited: text => editor.email = text
            }
            Entry {
                id: currentEntry
                objectName: "currentPasswordField"
                placeholder: "Mot de passe actuel"
                echoMode: TextInput.Password
                text: editor.current
                onEdited: text => editor.current = text
            }
            Entry {
                objectName: "newPasswordField"
                visible: editor.kind === "password"
                placeholder: "Nouveau mot de passe"
                echoMode: TextInput.Password
                text: editor.password
                onEdited: text => editor.password = text
            }
            Entry {
                objectName: "confirmPasswordField"
                visible: editor.kind === "password"
                placeholder: "Confirmer le nouveau mot de passe"
                echoMode: TextInput.Password
                text: editor.confirmation
                onEdited: text => editor.confirmation = text
            }
            Text {
                objectName: "passwordMismatch"
                width: parent.width
                visible: editor.mismatch
                text: "Les deux mots de passe ne correspondent pas."
                textFormat: Text.PlainText
                font: Theme.ui(12, Font.Normal)
                color: Theme.palette.warn
                wrapMode: Text.Wrap
            }
        }
        SettingsFormSection {
            visible: editor.error.length > 0
            Text {
                objectName: "securityError"
                width: parent.width
                text: editor.error
                textFormat: Text.PlainText
                font: Theme.ui(12, Font.Normal)
                color: Theme.palette.warn
                wrapMode: Text.Wrap
            }
        }
    }
}
