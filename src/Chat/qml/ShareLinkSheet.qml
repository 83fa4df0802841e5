import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Chat

// The "Lien de partage" sheet: the vessel's public follow link (checking, active or none),
// its creation, replacement and revocation behind confirmations, copy and share, and what
// people ashore see. The opener makes the model; the sheet reads it once it is shown.
Rectangle {
    id: root

    required property ShareLinkSheetModel model

    signal closeRequested()

    implicitWidth: 480
    implicitHeight: 640
    color: Theme.palette.canvas
    Component.onCompleted: model.load()

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.margins: 14

            Button {
                objectName: "shareCloseButton"
                text: "Fermer"
                flat: true
                onClicked: root.closeRequested()
            }
            Text {
                Layout.fillWidth: true
                text: "Lien de partage"
                textFormat: Text.PlainText
                font: Theme.ui(15, Font.DemiBold)
                color: Theme.palette.ink
                horizontalAlignment: Text.AlignHCenter
            }
            Item {
                implicitWidth: 60
            }
        }
        Flickable {
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentHeight: column.implicitHeight + 32
            clip: true
            ScrollBar.vertical: ScrollBar {
                policy: ScrollBar.AsNeeded
            }

            ColumnLayout {
                id: column
                x: 16
                y: 16
                width: parent.width - 32
                spacing: 14

                PLBanner {
                    objectName: "shareErrorBanner"
                    visible: root.model.error.length > 0
                    tone: PLTone.Danger
                    systemImage: "exclamationmark.triangle"
                    message: root.model.error
                }
                PLCard {
                    objectName: "shareCheckingCard"
                    visible: root.model.display === ShareLinkSheetModel.Loading

                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 10

                        BusyIndicator {
                            running: parent.visible
                            implicitWidth: 20
                            implicitHeight: 20
                        }
                        Text {
                            Layout.fillWidth: true
                            text: "Vérification du lien…"
                            textFormat: Text.PlainText
                            font: Theme.ui(15, Font.Normal)
                            color: Theme.palette.inkMuted
                        }
                    }
                }
                ShareActiveLinkCard {
                    visible: root.model.display === ShareLinkSheetModel.ActiveLink
                    model: root.model
                    onReplaceRequested: replaceConfirm.isPresented = true
                    onRevokeRequested: revokeConfirm.isPresented = true
                }
                PLCard {
                    objectName: "shareNoLinkCard"
                    visible: root.model.display === ShareLinkSheetModel.NoLink
                    title: "Aucun lien"
                    systemImage: "link.badge.plus"

                    Text {
                        Layout.fillWidth: true
                        text: "Personne ne suit ce bateau pour l'instant. Créez un lien, puis envoyez-le à qui vous voulez."
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font: Theme.ui(15, Font.Normal)
                        color: Theme.palette.inkMuted
                    }
                    PLPrimaryButtonStyle {
                        objectName: "shareCreateButton"
                        text: "Créer le lien"
                        tone: PLTone.Brand
                        enabled: root.model.canCreate
                        onClicked: root.model.create()
                    }
                }
                ShareAudienceCard {}
            }
        }
    }
    PLConfirmDialog {
        id: replaceConfirm
        objectName: "shareReplaceConfirm"
        title: "Remplacer le lien ?"
        message: "L'ancien lien cessera aussitôt de fonctionner. Ceux à qui vous l'avez envoyé perdront le suivi et devront recevoir le nouveau."
        confirmTitle: "Remplacer"
        confirmTone: PLTone.Danger
        cancelTitle: "Annuler"
        onDismissed: isPresented = false
        onConfirmed: root.model.create()
    }
    PLConfirmDialog {
        id: revokeConfirm
        objectName: "shareRevokeConfirm"
        title: "Révoquer le lien ?"
        message: "Plus personne ne pourra suivre le bateau ni écrire dans la messagerie depuis la terre."
        confirmTitle: "Révoquer"
        confirmTone: PLTone.Danger
        cancelTitle: "Annuler"
        onDismissed: isPresented = false
        onConfirmed: root.model.revoke()
    }
}
