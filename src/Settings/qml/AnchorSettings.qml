import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Settings

// The anchor alarm pane: the extra addresses warned besides the account holder
// ("anchorAlertEmails", written on Return and when the field loses the focus), the delay
// without position before the alarm ("anchorGpsLostMin") and the watch log step
// ("anchorLogStepMin"), the keys the anchor watch reads when it arms and while it runs.
ColumnLayout {
    id: root
    objectName: "anchorSettings"

    function commit() {
        emails.text = SettingsPanes.commitAlertEmails(emails.text)
    }

    spacing: 18

    SettingsFormSection {
        header: "Prévenir aussi par e-mail"
        footer: "3 adresses au plus. Le titulaire du compte est toujours prévenu. Ces réglages s’appliquent à toutes vos veilles, y compris celle en cours ; le cercle et le seuil de vent se règlent dans le panneau Mouillage de la carte."

        TextArea {
            id: emails
            objectName: "alertEmailsField"
            width: parent.width
            placeholderText: "equipier@exemple.fr, terre@exemple.fr"
            Accessible.name: "Adresses e-mail à prévenir"
            Component.onCompleted: text = SettingsPanes.alertEmailsText()
            Keys.onReturnPressed: root.commit()
            Keys.onEnterPressed: root.commit()
            onActiveFocusChanged: {
                if (!activeFocus)
                    root.commit()
            }
        }
        Text {
            objectName: "alertEmailsNote"
            width: parent.width
            visible: SettingsPanes.alertEmailsDropSome(emails.text)
            text: "Une adresse invalide ou en trop sera ignorée."
            textFormat: Text.PlainText
            font: Theme.ui(11, Font.Normal)
            color: Theme.palette.warn
            wrapMode: Text.Wrap
        }
    }
    SettingsFormSection {
        footer: "Si le bateau ne donne plus de position pendant ce délai (traceur éteint, sans réseau ou sans GPS), l’alarme sonne."

        Text {
            width: parent.width
            text: "Alarme « plus de position » après"
            textFormat: Text.PlainText
            font: Theme.ui(13, Font.DemiBold)
            color: Theme.palette.ink
            wrapMode: Text.Wrap
        }
        SettingsChoiceList {
            objectName: "gpsLostChoices"
            namePrefix: "gpsLost"
            Accessible.name: "Alarme « plus de position » après"
            options: SettingsPanes.gpsLostChoices
            selection: SettingsPanes.anchorGpsLostMin
            onActivated: value => SettingsPanes.setDouble("anchorGpsLostMin", value)
        }
    }
    SettingsFormSection {
        footer: "Chaque relevé garde le vent et la distance à l’ancre dans le journal de la veille, pour revoir la nuit au réveil."

        Text {
            width: parent.width
            text: "Journal de veille : un relevé toutes les"
            textFormat: Text.PlainText
            font: Theme.ui(13, Font.DemiBold)
            color: Theme.palette.ink
            wrapMode: Text.Wrap
        }
        SettingsChoiceList {
            objectName: "logStepChoices"
            namePrefix: "logStep"
            Accessible.name: "Journal de veille : un relevé toutes les"
            options: SettingsPanes.logStepChoices
            selection: SettingsPanes.anchorLogStepMin
            onActivated: value => SettingsPanes.setDouble("anchorLogStepMin", value)
        }
    }
}
