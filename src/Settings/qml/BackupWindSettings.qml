import QtQuick
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Settings

// The backup wind pane: the switch that lets the weather model's wind stand in for a missing
// boat wind, with a status line that follows the boat's live wind.
ColumnLayout {
    id: root
    objectName: "backupWindSettings"

    spacing: 18

    SettingsFormSection {
        header: "Vent météo si le vent du bateau manque"
        footer: "Le modèle disponible de meilleure résolution à la position du bateau fournit alors le vent vrai à toute l’application. Le serveur enregistre ce vent toutes les minutes, même interface fermée. Ce mode remplace uniquement un couple TWS/TWD absent."

        SettingsSwitchRow {
            objectName: "windFallbackSwitch"
            text: "Secours par le fichier météo"
            detail: SettingsPanes.windStatus
            value: SettingsPanes.windFallback
            onFlipped: on => SettingsPanes.setBool("weatherWindFallbackEnabled", on)
        }
    }
}
