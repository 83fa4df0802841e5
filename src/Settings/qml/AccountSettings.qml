import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Waypoints
import PelorinLink.Settings

// The account pane: names, the vessels' names and the active vessel, the save bar counting
// pending edits, "Connexion & sécurité", "Mes données" and the sign-out behind a confirmation.
// `identityRequested` asks the settings page to push a vessel's identity form.
ColumnLayout {
    id: root
    objectName: "accountSettings"

    readonly property AccountSettingsModel model: account

    signal identityRequested(string vesselId, string vesselName)

    spacing: 18

    AccountSettingsModel {
        id: account
        objectName: "accountModel"
    }

    component Caption: Text {
        width: parent ? parent.width : implicitWidth
        textFormat: Text.PlainText
        font: Theme.ui(13, Font.Normal)
        color: Theme.palette.inkMuted
        wrapMode: Text.Wrap
    }
    component LabelledField: RowLayout {
        id: labelled
        property alias label: label.text
        property alias fieldName: entry.objectName
        property alias value: entry.text
        signal edited(string text)
        width: parent ? parent.width : implicitWidth
        spacing: 10

        Text {
            id: label
            Layout.preferredWidth: 110
            textFormat: Text.PlainText
            font: Theme.ui(13, Font.Normal)
            color: Theme.palette.ink
        }
        ZoneTextField {
            id: entry
            Layout.fillWidth: true
            Accessible.name: label.text
            onEdited: text => labelled.edited(text)
        }
    }

    SettingsFormSection {
        visible: !account.signedIn
        Caption {
            objectName: "accountUnavailable"
            text: "Compte indisponible : connectez-vous pour gérer votre profil."
        }
    }

    SettingsFormSection {
        objectName: "profileSection"
        visible: account.signedIn
        header: "Informations personnelles"
        footer: "Votre identité dans l’application et les classements."

        RowLayout {
            width: parent.width
            Text {
                Layout.preferredWidth: 110
                text: "Compte"
                textFormat: Text.PlainText
                font: Theme.ui(13, Font.Normal)
                color: Theme.palette.ink
            }
            Text {
                objectName: "accountDisplayName"
                Layout.fillWidth: true
                text: account.displayName
                textFormat: Text.PlainText
                font: Theme.ui(13, Font.Normal)
                color: Theme.palette.inkMuted
                elide: Text.ElideRight
            }
        }
        LabelledField {
            label: "Prénom"
            fieldName: "firstNameField"
            value: account.firstName
            onEdited: text => account.firstName = text
        }
        LabelledField {
            label: "Nom"
            fieldName: "lastNameField"
            value: account.lastName
            onEdited: text => account.lastName = text
        }
    }

    SettingsFormSection {
        objectName: "vesselsSection"
        visible: account.signedIn
        header: "Les bateaux de votre compte"
        footer: "Leur nom apparaît sur la carte de suivi et dans les classements."

        Caption {
            objectName: "noVessel"
            visible: account.vesselCount === 0
            text: "Aucun bateau associé"
        }
        Text {
            visible: account.vesselCount >= 2
            text: "Bateau actif"
            textFormat: Text.PlainText
            font: Theme.ui(13, Font.DemiBold)
            color: Theme.palette.ink
        }
        SettingsChoiceList {
            objectName: "activeVesselPicker"
            visible: account.vesselCount >= 2
            namePrefix: "activeVessel"
            Accessible.name: "Bateau actif"
            options: {
                const rows = []
                for (let i = 0; i < account.vesselCount && account.revision >= 0; ++i) {
                    const v = account.vessel(i)
                    rows.push({ value: v.id, label: v.storedName, systemImage: "sailboat" })
                }
                return rows
            }
            selection: account.selectedVesselId
            onActivated: value => account.selectVessel(value)
        }
        Repeater {
            // driven by the count: a store write does not rebuild the field being typed in
            model: account.vesselCount
            delegate: AccountVesselRow {
                required property int index
                width: parent ? parent.width : 0
                model: account
                row: index
                onIdentityRequested: (id, name) => root.identityRequested(id, name)
            }
        }
    }

    SettingsFormSection {
        objectName: "saveBar"
        visible: account.signedIn

        Text {
            objectName: "accountStatus"
            width: parent.width
            visible: account.hasStatus
            text: account.statusText
            textFormat: Text.PlainText
            font: Theme.ui(12, Font.Medium)
            color: account.statusOk ? Theme.palette.ok : Theme.palette.warn
            wrapMode: Text.Wrap
        }
        RowLayout {
            width: parent.width
            spacing: 8

            Text {
                objectName: "changeSummary"
                Layout.fillWidth: true
                text: account.changeSummary
                textFormat: Text.PlainText
                font: Theme.ui(11, Font.Normal)
                color: Theme.palette.inkMuted
                wrapMode: Text.Wrap
            }
            Button {
                objectName: "cancelEdits"
                visible: account.changeCount >= 1 && account.signedIn
                text: "Annuler"
                flat: true
                onClicked: account.cancelEdits()
            }
            PLPrimaryButtonStyle {
                objectName: "saveEdits"
                Layout.fillWidth: false
                font: Theme.ui(13, Font.DemiBold)
                text: account.saving ? "Enregistrement…" : "Enregistrer les modifications"
                enabled: !account.saving && account.changeCount > 0
                onClicked: account.save()
            }
        }
    }

    AccountSecuritySection {
        visible: account.signedIn
        model: account
    }
    AccountDataSection {
        visible: account.signedIn
        model: account
    }

    SettingsFormSection {
        visible: account.signedIn
        SettingsLinkRow {
            objectName: "signOut"
            text: "Se déconnecter"
            systemImage: "rectangle.portrait.and.arrow.right"
            onClicked: signOutConfirm.isPresented = true
        }
    }

    PLConfirmSheet {
        id: signOutConfirm
        dialogName: "signOutDialog"
        title: "Se déconnecter ?"
        message: "Le suivi s’arrête et les données hors ligne de ce compte sont retirées de l’appareil."
        confirmTitle: "Se déconnecter"
        confirmTone: PLTone.Danger
        cancelTitle: "Annuler"
        onDismissed: signOutConfirm.isPresented = false
        onConfirmed: account.logout()
    }
}
