import QtQuick
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Auth

// The new-password screen: the token it was given (or a field for a pasted link or code),
// the new password twice, and the reset; after it, the way back to sign-in.
ColumnLayout {
    id: root

    required property AuthFlow flow
    property string initialToken

    spacing: 14

    PasswordResetForm {
        id: form
        initialToken: root.initialToken
    }

    AuthBrand {
        title: form.done ? "Mot de passe changé." : "Choisissez un nouveau mot de passe."
        subtitle: form.done ? "Vous pouvez vous connecter avec votre nouveau mot de passe. Par sécurité, toutes vos sessions ouvertes ont été fermées, sur tous vos appareils."
                            : "Ce lien ne fonctionne qu’une fois. Dix caractères minimum."
    }
    AuthField {
        objectName: "resetTokenField"
        visible: !form.done && root.initialToken.length === 0
        label: "Lien ou code reçu"
        contentType: "code"
        text: form.token
        onTextChanged: form.token = text
    }
    AuthField {
        objectName: "resetPasswordField"
        visible: !form.done
        label: "Nouveau mot de passe"
        placeholder: "10 caractères minimum"
        contentType: "newPassword"
        text: form.password
        onTextChanged: form.password = text
    }
    AuthField {
        objectName: "resetConfirmationField"
        visible: !form.done
        label: "Confirmez le mot de passe"
        contentType: "newPassword"
        text: form.confirmation
        onTextChanged: form.confirmation = text
        onAccepted: form.submit()
    }
    Text {
        visible: !form.done && form.mismatch
        text: "Les deux mots de passe ne correspondent pas."
        textFormat: Text.PlainText
        font: Theme.ui(12, Font.Normal)
        color: Theme.palette.warn
    }
    PLBanner {
        visible: !form.done && form.error.length > 0
        tone: PLTone.Danger
        systemImage: "exclamationmark.triangle"
        message: form.error
    }
    RequestButton {
        objectName: "changePasswordButton"
        visible: !form.done
        title: "Changer mon mot de passe"
        busy: form.busy
        enabled: form.canSubmit
        isDefault: visible
        onClicked: form.submit()
    }
    LinkButton {
        visible: !form.done
        text: "Lien expiré ? En demander un nouveau"
        onClicked: root.flow.showForgot()
    }
    PLPrimaryButtonStyle {
        visible: form.done
        text: "Se connecter"
        onClicked: root.flow.showLogin()
    }
    LinkButton {
        text: "Revenir à la connexion"
        onClicked: root.flow.showLogin()
    }
}
