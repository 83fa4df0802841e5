import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Auth

// The invitation sign-up screen: checks the invitation it is given, then shows the sign-up
// form (a good one) or the waiting-list banner (a bad one).
ColumnLayout {
    id: root

    required property AuthFlow flow
    property string initialToken

    spacing: 14

    RegisterForm {
        id: form
        initialToken: root.initialToken
    }

    AuthBrand {
        Layout.bottomMargin: 6
        title: "Créez votre espace."
        subtitle: "Vos préférences, vos routages et vos traces resteront attachés à ce compte."
    }
    RowLayout {
        objectName: "inviteChecking"
        visible: form.state === RegisterForm.Checking
        spacing: 8

        BusyIndicator {
            running: parent.visible
            implicitWidth: 16
            implicitHeight: 16
        }
        Text {
            text: "Vérification de votre invitation…"
            textFormat: Text.PlainText
            font: Theme.ui(14, Font.Normal)
            color: Theme.palette.inkMuted
        }
    }
    PLBanner {
        objectName: "inviteInvalid"
        visible: form.state === RegisterForm.Invalid
        tone: PLTone.Warn
        systemImage: "envelope.badge"
        message: "Ce lien d’invitation est invalide ou a expiré. Rejoignez la liste d’attente pour en recevoir un nouveau."
    }
    PLPrimaryButtonStyle {
        visible: form.state === RegisterForm.Invalid
        tone: PLTone.Brand
        text: "Rejoindre la liste d’attente"
        onClicked: Account.openLegal("waitlist")
    }
    RegisterFields {
        visible: form.state === RegisterForm.Valid
        form: form
    }
    LinkButton {
        objectName: "backToLoginButton"
        text: "Déjà un compte ? Se connecter"
        onClicked: root.flow.showLogin()
    }
    LegalFooter {
    }
}
