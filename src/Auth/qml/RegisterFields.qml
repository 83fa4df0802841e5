import QtQuick
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Auth

// The sign-up form of a good invitation: names side by side when they fit, the invited
// address locked, the new password with its length hint, the store's error, the terms
// sentence and "Créer mon espace".
ColumnLayout {
    id: root

    required property RegisterForm form

    Layout.fillWidth: true
    spacing: 14

    GridLayout {
        // Side by side while each field keeps a usable width, else one above the other.
        Layout.fillWidth: true
        columns: width >= 2 * 160 + 10 ? 2 : 1
        columnSpacing: 10
        rowSpacing: 14

        AuthField {
            objectName: "firstNameField"
            Layout.preferredWidth: 1
            label: "Prénom"
            contentType: "givenName"
            text: root.form.firstName
            onTextChanged: root.form.firstName = text
        }
        AuthField {
            objectName: "lastNameField"
            Layout.preferredWidth: 1
            label: "Nom"
            contentType: "familyName"
            text: root.form.lastName
            onTextChanged: root.form.lastName = text
        }
    }
    AuthField {
        objectName: "inviteEmailField"
        label: "Adresse e-mail"
        contentType: "email"
        disabled: true
        text: root.form.email
    }
    AuthField {
        objectName: "newPasswordField"
        label: "Mot de passe"
        placeholder: "10 caractères minimum"
        contentType: "newPassword"
        text: root.form.password
        onTextChanged: root.form.password = text
        onAccepted: root.form.submit()
    }
    Text {
        visible: root.form.showsPasswordHint
        text: "10 caractères minimum"
        textFormat: Text.PlainText
        font: Theme.ui(12, Font.Normal)
        color: Theme.palette.warn
    }
    PLBanner {
        objectName: "registerErrorBanner"
        visible: Account.lastError.length > 0
        tone: PLTone.Danger
        systemImage: "exclamationmark.triangle"
        message: Account.lastError
    }
    Text {
        Layout.fillWidth: true
        text: "En créant votre espace, vous acceptez les conditions d’utilisation et la politique de confidentialité de PelorinLink."
        textFormat: Text.PlainText
        font: Theme.ui(12, Font.Normal)
        color: Theme.palette.inkMuted
        wrapMode: Text.Wrap
    }
    RequestButton {
        objectName: "registerButton"
        title: "Créer mon espace"
        busy: Account.isWorking
        enabled: root.form.canSubmit
        isDefault: root.visible
        onClicked: root.form.submit()
    }
}
