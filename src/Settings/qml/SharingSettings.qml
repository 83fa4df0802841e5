import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Settings

// "Partage du suivi": the selected vessel's public follow link (state, dates, the address with
// its copy and e-mail buttons), its creation or replacement, and its revocation behind a
// confirmation. Read when the pane comes on screen.
ColumnLayout {
    id: root
    objectName: "sharingSettings"

    readonly property SharingSettingsModel model: sharing

    spacing: 18

    SharingSettingsModel {
        id: sharing
    }
    Component.onCompleted: sharing.load()

    component ValueRow: RowLayout {
        property alias label: label.text
        property alias value: value.text
        property alias valueName: value.objectName
        property alias valueColor: value.color
        width: parent ? parent.width : implicitWidth
        spacing: 10
        Text {
            id: label
            Layout.fillWidth: true
            textFormat: Text.PlainText
            font: Theme.ui(13, Font.Normal)
            color: Theme.palette.ink
        }
        Text {
            id: value
            textFormat: Text.PlainText
            font: Theme.ui(13, Font.Normal)
            color: Theme.palette.inkMuted
        }
    }

    SettingsFormSection {
        visible: !sharing.hasVessel
        Text {
            objectName: "sharingNoVessel"
            width: parent.width
            text: "Associez un bateau à votre compte pour partager sa navigation."
            textFormat: Text.PlainText
            font: Theme.ui(13, Font.Normal)
            color: Theme.palette.inkMuted
            wrapMode: Text.Wrap
        }
    }

    SettingsFormSection {
        objectName: "sharingSection"
        visible: sharing.hasVessel
        header: "Lien de suivi public"
        footer: "Une page en lecture seule montrant la navigation en cours, à envoyer à qui vous voulez. Toute personne disposant de ce lien peut suivre la navigation, sans compte. Le remplacer en crée un nouveau et met aussitôt l’ancien hors service."

        ValueRow {
            label: "État"
            value: sharing.statusText
            valueName: "sharingStatus"
            valueColor: sharing.active ? Theme.palette.ok : Theme.palette.inkMuted
        }
        ValueRow {
            visible: sharing.showsCreated
            label: "Créé le"
            value: sharing.createdText
            valueName: "sharingCreated"
        }
        ValueRow {
            visible: sharing.active
            label: "Dernier accès"
            value: sharing.lastUsedText
            valueName: "sharingLastUsed"
        }
        Column {
            width: parent.width
            visible: sharing.linkText.length > 0
            spacing: 6
            Text {
                objectName: "sharingLinkCaption"
                text: sharing.linkCaption
                textFormat: Text.PlainText
                font: Theme.ui(11, Font.Normal)
                color: Theme.palette.inkMuted
            }
            TextEdit {
                objectName: "sharingLink"
                width: parent.width
                text: sharing.linkText
                readOnly: true
                selectByMouse: true
                textFormat: TextEdit.PlainText
                font: Theme.mono(12, Font.Normal)
                color: Theme.palette.ink
                selectionColor: Theme.palette.brand
                selectedTextColor: Theme.palette.onBrand
                wrapMode: TextEdit.WrapAnywhere
            }
        }
        RowLayout {
            width: parent.width
            visible: sharing.linkText.length > 0
            spacing: 8
            Button {
                objectName: "sharingCopy"
                text: sharing.copyText
                flat: true
                onClicked: sharing.copy()
            }
            Item {
                Layout.fillWidth: true
            }
            Button {
                objectName: "sharingMail"
                text: "Envoyer par e-mail"
                flat: true
                enabled: sharing.active
                onClicked: sharing.mail()
            }
        }
        Text {
            objectName: "sharingError"
            width: parent.width
            visible: sharing.errorText.length > 0
            text: sharing.errorText
            textFormat: Text.PlainText
            font: Theme.ui(12, Font.Medium)
            color: Theme.palette.warn
            wrapMode: Text.Wrap
        }
        PLPrimaryButtonStyle {
            objectName: "sharingCreate"
            font: Theme.ui(13, Font.DemiBold)
            text: sharing.mainButtonText
            enabled: !sharing.busy
            onClicked: sharing.create()
        }
        PLSecondaryButtonStyle {
            objectName: "sharingRevoke"
            visible: sharing.active
            text: sharing.revokeButtonText
            destructive: true
            enabled: !sharing.busy
            onClicked: revokeConfirm.isPresented = true
        }
    }

    PLConfirmSheet {
        id: revokeConfirm
        dialogName: "sharingRevokeDialog"
        title: "Révoquer le lien ?"
        message: "Les personnes qui l’ont reçu ne pourront plus suivre la navigation."
        confirmTitle: "Révoquer"
        confirmTone: PLTone.Danger
        cancelTitle: "Annuler"
        onDismissed: revokeConfirm.isPresented = false
        onConfirmed: sharing.revoke()
    }
}
