import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Regatta.UI

// The followed race's public link: asked of the server as the sheet shows, then its address,
// "Copier le lien" ("Copié" for a moment) and "Envoyer le lien" (a mail carrying it), the status
// line, and for the race's owner "Supprimer le lien public". `model` is a RaceShareSheetModel.
Rectangle {
    id: root

    required property RaceShareSheetModel model

    signal closeRequested()

    objectName: "regattaShareSheet"
    implicitWidth: 420
    implicitHeight: 360
    color: Theme.palette.canvas
    Component.onCompleted: model.create()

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
                objectName: "shareTitle"
                Layout.fillWidth: true
                text: root.model.title
                textFormat: Text.PlainText
                elide: Text.ElideRight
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
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {
                policy: ScrollBar.AsNeeded
            }

            ColumnLayout {
                id: column
                x: 16
                y: 16
                width: parent.width - 32
                spacing: 14

                PLCard {
                    objectName: "shareLinkCard"
                    Layout.fillWidth: true
                    title: "Lien public"
                    systemImage: "link"

                    Rectangle {
                        visible: root.model.url.length > 0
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
                            text: root.model.url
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
                    RowLayout {
                        visible: root.model.url.length > 0
                        Layout.fillWidth: true
                        spacing: 10

                        PLSecondaryButtonStyle {
                            objectName: "shareCopyButton"
                            text: root.model.copied ? "Copié" : "Copier le lien"
                            onClicked: root.model.copy()
                        }
                        PLPrimaryButtonStyle {
                            objectName: "shareSendButton"
                            text: "Envoyer le lien"
                            systemImage: "square.and.arrow.up"
                            tone: PLTone.Brand
                            onClicked: root.model.share()
                        }
                    }
                    Text {
                        objectName: "shareStatus"
                        visible: root.model.status.length > 0
                        Layout.fillWidth: true
                        text: root.model.status
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font: Theme.ui(14, Font.Normal)
                        color: Theme.palette.inkMuted
                    }
                    Text {
                        objectName: "shareFooter"
                        Layout.fillWidth: true
                        text: "Toute personne disposant du lien suit la régate et son chat, sans compte."
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font: Theme.ui(12, Font.Normal)
                        color: Theme.palette.inkMuted
                    }
                }
                PLPrimaryButtonStyle {
                    objectName: "shareDeleteButton"
                    visible: root.model.canDelete && root.model.url.length > 0
                    text: "Supprimer le lien public"
                    tone: PLTone.Danger
                    onClicked: root.model.remove()
                }
            }
        }
    }
}
