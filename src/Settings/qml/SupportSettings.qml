import QtQuick
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Settings

// The support pane: a mail to the support, the privacy policy and the terms of use.
ColumnLayout {
    id: root
    objectName: "supportSettings"

    spacing: 18

    SettingsFormSection {
        footer: "Les comptes PelorinLink sont ouverts sur invitation pendant la bêta. Pour demander un accès, rejoignez la liste d’attente sur " + SettingsPanes.siteDomain + "."

        SettingsLinkRow {
            objectName: "writeToSupport"
            text: "Écrire au support"
            systemImage: "envelope"
            value: SettingsPanes.supportAddress
            onClicked: SettingsPanes.openLegal("support")
        }
        SettingsLinkRow {
            objectName: "privacyLink"
            text: "Politique de confidentialité"
            systemImage: "hand.raised"
            onClicked: SettingsPanes.openLegal("privacy")
        }
        SettingsLinkRow {
            objectName: "termsLink"
            text: "Conditions d’utilisation"
            systemImage: "doc.text"
            onClicked: SettingsPanes.openLegal("terms")
        }
    }
}
