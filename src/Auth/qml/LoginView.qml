import QtQuick
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Auth

// The sign-in screen: e-mail and password through the account store, with the store's
// notice, the offline state and the last error as banners; leads to password recovery,
// sign-up by invitation, the waiting list and the server settings.
ColumnLayout {
    id: root

    required property AuthFlow flow

    spacing: 14

    LoginForm {
        id: form
    }

    AuthBrand {
        Layout.bottomMargin: 6
        title: "Retrouvez votre bateau."
        subtitle: "Reprenez exactement là où vous vous étiez arrêté."
    }
    PLBanner {
        objectName: "noticeBanner"
        visible: Account.notice.length > 0
        tone: PLTone.Warn
        systemImage: "clock.badge.exclamationmark"
        message: Account.notice
    }
    PLBanner {
        objectName: "offlineBanner"
        visible: !Account.isOnline
        tone: PLTone.Warn
        systemImage: "antenna.radiowaves.left.and.right.slash"
        message: "Aucune connexion réseau. La première connexion à un compte exige du réseau ; ensuite, l’app fonctionne hors ligne."
    }
    AuthField {
        objectName: "emailField"
        label: "Adresse e-mail"
        placeholder: "marin@exemple.fr"
        contentType: "email"
        text: form.email
        onTextChanged: form.email = text
    }
    AuthField {
        objectName: "passwordField"
        label: "Mot de passe"
        placeholder: "Votre mot de passe"
        contentType: "currentPassword"
        text: form.password
        onTextChanged: form.password = text
        onAccepted: form.submit()
    }
    PLBanner {
        objectName: "errorBanner"
        visible: Account.lastError.length > 0
        tone: PLTone.Danger
        systemImage: "exclamationmark.triangle"
        message: Account.lastError
    }
    RequestButton {
        objectName: "signInButton"
        title: "Se connecter"
        busy: Account.isWorking
        enabled: form.canSubmit
        isDefault: !serverSheet.visible && !invitePaste.visible
        onClicked: form.submit()
    }
    LinkButton {
        objectName: "forgotButton"
        text: "Mot de passe oublié ?"
        onClicked: root.flow.showForgot()
    }
    InvitationCard {
        Layout.topMargin: 8
        onPasteRequested: invitePaste.open()
    }
    ServerLink {
        id: serverLink
        host: Account.serverLabel()
        onClicked: serverSheet.open()
    }
    LegalFooter {
    }

    InvitePasteDialog {
        id: invitePaste
        onContinued: pasted => root.flow.showRegister(pasted)
    }
    ServerSettingsSheet {
        id: serverSheet
        // The stored address is read again once the sheet is closed.
        onClosed: serverLink.host = Account.serverLabel()
    }
}
