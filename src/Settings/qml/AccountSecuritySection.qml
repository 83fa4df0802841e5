import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Settings

// "Connexion & sécurité": the address, a masked password and the account's id, with the
// buttons opening the e-mail and password sheet; its sentence lands on the pane's status line.
SettingsFormSection {
    id: root
    objectName: "securitySection"

    required property AccountSettingsModel model

    header: "Connexion & sécurité"
    footer: "Un changement de mot de passe déconnecte vos autres appareils. Vous restez connecté ici."

    component ValueRow: RowLayout {
        property alias label: label.text
        property alias value: value.text
        property alias valueName: value.objectName
        property alias valueFont: value.font
        width: parent ? parent.width : implicitWidth
        spacing: 10
        Text {
            id: label
            Layout.preferredWidth: 150
            textFormat: Text.PlainText
            font: Theme.ui(13, Font.Normal)
            color: Theme.palette.ink
        }
        TextEdit {
            id: value
            Layout.fillWidth: true
            readOnly: true
            selectByMouse: true
            textFormat: TextEdit.PlainText
            font: Theme.ui(13, Font.Normal)
            color: Theme.palette.inkMuted
            selectionColor: Theme.palette.brand
            selectedTextColor: Theme.palette.onBrand
            wrapMode: TextEdit.WrapAnywhere
        }
    }

    ValueRow {
        label: "Adresse e-mail"
        value: root.model.email
        valueName: "accountEmail"
    }
    SettingsLinkRow {
        objectName: "editEmail"
        text: "Modifier l’adresse e-mail"
        onClicked: sheet.openFor("email")
    }
    ValueRow {
        label: "Mot de passe"
        value: "••••••••••"
    }
    SettingsLinkRow {
        objectName: "editPassword"
        text: "Modifier le mot de passe"
        onClicked: sheet.openFor("password")
    }
    ValueRow {
        label: "Identifiant du compte"
        value: root.model.accountId
        valueName: "accountId"
        valueFont: Theme.mono(11, Font.Normal)
    }

    Popup {
        id: sheet
        objectName: "securitySheetPopup"
        property string kind: "email"
        function openFor(kind) {
            sheet.kind = kind
            sheet.open()
        }
        modal: true
        // the keyboard goes into the sheet, not to the page behind it
        focus: true
        closePolicy: Popup.NoAutoClose
        parent: Overlay.overlay
        width: Math.max(420, Math.min(520, parent ? parent.width - 40 : 520))
        height: Math.max(300, Math.min(contentItem.implicitHeight, parent ? parent.height - 40 : 480))
        x: parent ? (parent.width - width) / 2 : 0
        y: parent ? Math.max(0, (parent.height - height) / 2) : 0
        padding: 0
        contentItem: Loader {
            active: sheet.visible
            sourceComponent: SecurityEditorSheet {
                kind: sheet.kind
                onSaved: sentence => root.model.showSaved(sentence)
                onCloseRequested: sheet.close()
            }
        }
    }
}
