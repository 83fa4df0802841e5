import QtQuick
import QtQuick.Layouts
import PelorinLink.Design

// The pre-launch card of the sign-in screen: sign-up is by invitation; paste a link or join
// the waiting list. The two buttons stand side by side when the card is wide enough.
PLCard {
    id: root

    signal pasteRequested()

    title: "Prélancement · Bêta"
    systemImage: "envelope.badge"

    Text {
        Layout.fillWidth: true
        text: "L’inscription est sur invitation."
        textFormat: Text.PlainText
        font: Theme.ui(15, Font.DemiBold)
        color: Theme.palette.ink
        wrapMode: Text.Wrap
    }
    Text {
        Layout.fillWidth: true
        text: "PelorinLink ouvre progressivement. Aucun compte ne se crée sans invitation : si vous en avez reçu une, ouvrez le lien de l’e‑mail sur cet appareil ou collez-le ici. Sinon, rejoignez la liste d’attente."
        textFormat: Text.PlainText
        font: Theme.ui(13, Font.Normal)
        color: Theme.palette.inkMuted
        wrapMode: Text.Wrap
    }
    GridLayout {
        id: buttons

        readonly property bool fits: width >= pasteButton.implicitWidth + waitlistButton.implicitWidth + columnSpacing

        Layout.fillWidth: true
        columns: fits ? 2 : 1
        columnSpacing: 8
        rowSpacing: 8

        PLSecondaryButtonStyle {
            id: pasteButton
            objectName: "invitePasteButton"
            text: "J’ai un lien d’invitation"
            onClicked: root.pasteRequested()
        }
        PLSecondaryButtonStyle {
            id: waitlistButton
            text: "Rejoindre la liste d’attente"
            onClicked: Account.openLegal("waitlist")
        }
    }
}
