import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Auth

// The "Lien d'invitation" alert: a field for the pasted link, "Continuer" and "Annuler". Both
// close it and empty the field; "Continuer" first emits `continued(text)`.
Popup {
    id: root

    signal continued(string pasted)

    parent: Overlay.overlay
    anchors.centerIn: parent
    width: 340
    modal: true
    padding: 20
    closePolicy: Popup.CloseOnEscape
    focus: true
    onOpened: field.input.forceActiveFocus()
    onClosed: field.text = ""

    background: Rectangle {
        radius: 12
        color: Theme.palette.panel
        border.width: 1
        border.color: Theme.palette.line
    }
    contentItem: ColumnLayout {
        spacing: 12

        Text {
            Layout.fillWidth: true
            text: "Lien d’invitation"
            textFormat: Text.PlainText
            font: Theme.display(17, Font.DemiBold)
            color: Theme.palette.ink
            horizontalAlignment: Text.AlignHCenter
        }
        Text {
            Layout.fillWidth: true
            text: "Collez le lien reçu par e-mail : l’adresse e-mail de l’invitation sera reprise automatiquement."
            textFormat: Text.PlainText
            font: Theme.ui(13, Font.Normal)
            color: Theme.palette.inkMuted
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }
        AuthField {
            id: field
            objectName: "invitePasteField"
            placeholder: Account.webAppAddress() + "/inscription?invite=…"
            contentType: "code"
            onAccepted: continueButton.clicked()
        }
        PLPrimaryButtonStyle {
            id: continueButton
            objectName: "inviteContinueButton"
            text: "Continuer"
            onClicked: {
                const pasted = field.text
                root.close()
                root.continued(pasted)
            }
        }
        PLSecondaryButtonStyle {
            text: "Annuler"
            onClicked: root.close()
        }
    }
}
