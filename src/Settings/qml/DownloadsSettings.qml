import QtQuick
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Settings

// The downloads pane: the download presets live in the offline centre, which its button shows
// in the main window.
ColumnLayout {
    id: root
    objectName: "downloadsSettings"

    spacing: 18

    SettingsFormSection {
        footer: "Les presets de téléchargement (modèles, durée, zones côtières) se règlent dans le centre hors ligne, avec vos zones et vos prévisions enregistrées."

        SettingsLinkRow {
            objectName: "openOfflineCentre"
            text: "Ouvrir le centre hors ligne"
            systemImage: "arrow.down.circle"
            onClicked: SettingsPanes.openOfflineCentre()
        }
    }
}
