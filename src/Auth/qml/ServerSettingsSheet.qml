import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Auth

// The "Serveur" sheet: edit and test the server address, save it (which signs out) or go
// back to the built-in default. Its state starts afresh from the stored address each time
// it opens; "Fermer" discards the field.
Popup {
    id: root

    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(520, parent ? parent.width - 40 : 520)
    height: Math.min(640, parent ? parent.height - 40 : 640)
    modal: true
    padding: 0
    // Escape is the sheet's own shortcut below: it closes the sheet wherever the focus is.
    closePolicy: Popup.NoAutoClose

    background: Rectangle {
        radius: 12
        color: Theme.palette.canvas
        border.width: 1
        border.color: Theme.palette.line
    }
    contentItem: Loader {
        // A new form each time the sheet opens.
        active: root.visible
        sourceComponent: ColumnLayout {
            spacing: 0

            ServerSettingsForm {
                id: form
                onDismissRequested: root.close()
            }
            Shortcut {
                sequences: [StandardKey.Cancel]
                context: Qt.WindowShortcut
                onActivated: root.close()
            }
            RowLayout {
                Layout.fillWidth: true
                Layout.margins: 14

                Button {
                    objectName: "serverCloseButton"
                    text: "Fermer"
                    flat: true
                    onClicked: root.close()
                }
                Text {
                    Layout.fillWidth: true
                    text: "Serveur"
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
                contentHeight: column.implicitHeight + 28
                clip: true
                ScrollBar.vertical: ScrollBar {
                    policy: ScrollBar.AsNeeded
                }

                ColumnLayout {
                    id: column
                    x: 14
                    y: 14
                    width: parent.width - 28
                    spacing: 12

                    ServerAddressCard {
                        form: form
                    }
                    PLBanner {
                        tone: PLTone.Warn
                        systemImage: "exclamationmark.triangle"
                        message: "Changer de serveur ferme la session en cours et arrête le suivi. Il faudra vous reconnecter avec un compte de ce serveur."
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 8

                        RequestButton {
                            objectName: "serverSaveButton"
                            title: "Enregistrer et se déconnecter"
                            busy: form.isSaving
                            text: title
                            enabled: form.hasChanged && !form.isSaving
                            onClicked: form.save()
                        }
                        PLSecondaryButtonStyle {
                            objectName: "serverDefaultButton"
                            text: "Rétablir la valeur par défaut"
                            enabled: !form.isDefault && !form.isSaving
                            onClicked: form.restoreDefault()
                        }
                    }
                    PLCard {
                        title: "Serveur actuel"

                        PLRow {
                            label: "Adresse"
                            value: form.currentAddress
                        }
                        PLRow {
                            label: "Racine API"
                            value: form.apiRootPath
                        }
                    }
                }
            }
        }
    }
}
