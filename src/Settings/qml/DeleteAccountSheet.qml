import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Waypoints
import PelorinLink.Settings

// The account deletion sheet: the warning, the password and the typed "SUPPRIMER", the last
// failure in orange and the one destructive button; nothing closes it while it deletes.
Rectangle {
    id: root
    objectName: "deleteAccountSheet"

    readonly property DeleteAccountModel model: deletion

    signal closeRequested()

    implicitWidth: 440
    implicitHeight: column.implicitHeight + 32
    color: Theme.palette.canvas
    radius: 10
    border.width: 1
    border.color: Theme.palette.line
    Accessible.role: Accessible.Dialog
    Accessible.name: "Supprimer mon compte"
    // the first keys typed land in the password
    Component.onCompleted: passwordEntry.focusInput()

    DeleteAccountModel {
        id: deletion
        onFinished: root.closeRequested()
    }

    ColumnLayout {
        id: column
        x: 16
        y: 16
        width: root.width - 32
        spacing: 14

        RowLayout {
            Layout.fillWidth: true
            Button {
                objectName: "deleteCancel"
                text: "Annuler"
                flat: true
                enabled: !deletion.saving
                onClicked: root.closeRequested()
            }
            Text {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: "Supprimer mon compte"
                textFormat: Text.PlainText
                font: Theme.ui(14, Font.DemiBold)
                color: Theme.palette.ink
            }
            Item {
                implicitWidth: 60
            }
        }
        SettingsFormSection {
            RowLayout {
                width: parent.width
                spacing: 8
                PLSymbol {
                    Layout.alignment: Qt.AlignTop
                    name: "exclamationmark.triangle"
                    size: 15
                    color: Theme.palette.danger
                }
                Text {
                    objectName: "deleteWarning"
                    Layout.fillWidth: true
                    text: "Suppression définitive du compte, de ses bateaux et de tout ce qui leur est rattaché : traces, livre de bord, entretien, chat, mouillages, routes enregistrées. Exportez vos données avant si vous souhaitez les garder."
                    textFormat: Text.PlainText
                    font: Theme.ui(12, Font.Normal)
                    color: Theme.palette.danger
                    wrapMode: Text.Wrap
                }
            }
        }
        SettingsFormSection {
            ZoneTextField {
                id: passwordEntry
                objectName: "deletePasswordField"
                width: parent.width
                placeholder: "Mot de passe"
                Accessible.name: placeholder
                echoMode: TextInput.Password
                text: deletion.password
                onEdited: text => deletion.password = text
            }
            ZoneTextField {
                objectName: "deleteWordField"
                width: parent.width
                placeholder: "Tapez SUPPRIMER pour confirmer"
                Accessible.name: placeholder
                text: deletion.word
                onEdited: text => deletion.word = text
            }
        }
        SettingsFormSection {
            visible: deletion.error.length > 0
            Text {
                objectName: "deleteError"
                width: parent.width
                text: deletion.error
                textFormat: Text.PlainText
                font: Theme.ui(12, Font.Normal)
                color: Theme.palette.warn
                wrapMode: Text.Wrap
            }
        }
        PLPrimaryButtonStyle {
            objectName: "deleteConfirm"
            tone: PLTone.Danger
            text: deletion.saving ? "Suppression…" : "Supprimer définitivement"
            enabled: deletion.canDelete
            onClicked: deletion.remove()
        }
        BusyIndicator {
            Layout.alignment: Qt.AlignHCenter
            visible: deletion.saving
            running: deletion.saving
        }
    }
}
