import QtQuick
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Auth

// The forgotten-password screen: asks the server for a reset link, then offers to paste the
// link or code received, which leads to the new-password screen.
ColumnLayout {
    id: root

    required property AuthFlow flow

    spacing: 14

    PasswordForgotForm {
        id: form
    }

    AuthBrand {
        title: form.sent ? "Vérifiez votre boîte mail." : "Mot de passe oublié ?"
        subtitle: form.sent ? "Le lien est valable trente minutes. Pensez à regarder dans les indésirables."
                            : "Indiquez l’adresse de votre espace. Nous vous envoyons un lien pour en choisir un nouveau."
    }
    AuthField {
        objectName: "forgotEmailField"
        visible: !form.sent
        label: "Adresse e-mail"
        placeholder: "marin@exemple.fr"
        contentType: "email"
        text: form.email
        onTextChanged: form.email = text
        onAccepted: form.submit()
    }
    PLBanner {
        objectName: "forgotError"
        visible: !form.sent && form.error.length > 0
        tone: PLTone.Danger
        systemImage: "exclamationmark.triangle"
        message: form.error
    }
    RequestButton {
        objectName: "sendLinkButton"
        visible: !form.sent
        title: "Envoyer le lien"
        busy: form.busy
        enabled: form.canRequest
        isDefault: visible
        onClicked: form.submit()
    }
    LinkButton {
        visible: !form.sent
        text: "J’ai déjà un lien"
        onClicked: form.markSent()
    }
    PLCard {
        visible: form.sent
        title: "Lien reçu"

        Text {
            Layout.fillWidth: true
            text: "Ouvrez le lien de l’e‑mail sur cet appareil, ou collez-le ici pour choisir votre nouveau mot de passe."
            textFormat: Text.PlainText
            font: Theme.ui(13, Font.Normal)
            color: Theme.palette.inkMuted
            wrapMode: Text.Wrap
        }
        AuthField {
            objectName: "pastedLinkField"
            label: "Lien ou code reçu"
            placeholder: "https://…/nouveau-mot-de-passe?token=…"
            contentType: "code"
            text: form.pastedLink
            onTextChanged: form.pastedLink = text
        }
        PLPrimaryButtonStyle {
            objectName: "continueButton"
            text: "Continuer"
            enabled: form.pastedToken.length > 0
            onClicked: root.flow.showReset(form.pastedLink)
        }
    }
    LinkButton {
        text: "Revenir à la connexion"
        onClicked: root.flow.showLogin()
    }
    LegalFooter {
    }
}
