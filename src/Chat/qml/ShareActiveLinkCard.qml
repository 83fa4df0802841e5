import QtQuick
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Chat

// The active link: its address, share and copy, when it was made and last opened, and the
// replace and revoke buttons, whose confirmations the sheet shows.
PLCard {
    id: root

    required property ShareLinkSheetModel model

    signal replaceRequested()
    signal revokeRequested()

    objectName: "shareActiveCard"
    title: "Lien actif"
    systemImage: "link"

    Rectangle {
        Layout.fillWidth: true
        implicitHeight: address.implicitHeight + 20
        radius: 5
        color: Theme.palette.panelAlt
        border.width: 1
        border.color: Theme.palette.line

        TextEdit {
            id: address
            objectName: "shareAddress"
            anchors.fill: parent
            anchors.margins: 10
            text: root.model.shareURL
            textFormat: TextEdit.PlainText
            readOnly: true
            selectByMouse: true
            wrapMode: TextEdit.WrapAnywhere
            font: Theme.mono(12, Font.Medium)
            color: Theme.palette.ink
            selectionColor: Theme.palette.brand
            selectedTextColor: Theme.palette.onBrand
        }
    }
    PLPrimaryButtonStyle {
        objectName: "shareSendButton"
        visible: root.model.shareURL.length > 0
        text: "Envoyer le lien"
        tone: PLTone.Brand
        onClicked: root.model.share()
    }
    PLSecondaryButtonStyle {
        objectName: "shareCopyButton"
        text: root.model.copied ? "Copié" : "Copier le lien"
        onClicked: root.model.copy()
    }
    Rectangle {
        Layout.fillWidth: true
        implicitHeight: 1
        color: Theme.palette.line
    }
    PLRow {
        objectName: "shareCreatedRow"
        label: "Créé"
        value: root.model.createdText
    }
    PLRow {
        objectName: "shareLastUsedRow"
        label: "Dernière consultation"
        value: root.model.lastUsedText
    }
    RowLayout {
        Layout.fillWidth: true
        spacing: 10
        enabled: !root.model.isWorking

        PLSecondaryButtonStyle {
            objectName: "shareReplaceButton"
            text: "Remplacer"
            onClicked: root.replaceRequested()
        }
        PLPrimaryButtonStyle {
            objectName: "shareRevokeButton"
            text: "Révoquer"
            tone: PLTone.Danger
            onClicked: root.revokeRequested()
        }
    }
}
