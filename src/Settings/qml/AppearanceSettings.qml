import QtQuick
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Settings

// The appearance pane: the interface language (chosen in the system), the theme of every
// window and the style of the panels over the navigation map.
ColumnLayout {
    id: root
    objectName: "appearanceSettings"

    spacing: 18

    SettingsFormSection {
        header: "Langue"
        footer: "La langue de l’application suit celle choisie pour cet ordinateur, dans les réglages de langue et région du bureau."

        PLRow {
            objectName: "languageRow"
            width: parent.width
            label: "Langue de l’interface"
            value: SettingsPanes.languageName
        }
    }
    SettingsFormSection {
        header: "Thème de l’interface"
        footer: "Choisissez le thème adapté à votre environnement et à votre confort de lecture."

        SettingsChoiceList {
            objectName: "themeChoices"
            namePrefix: "theme"
            Accessible.name: "Thème"
            options: SettingsPanes.themes
            selection: SettingsPanes.theme
            onActivated: value => SettingsPanes.setTheme(value)
        }
    }
    SettingsFormSection {
        header: "Panneaux de la carte"
        footer: "Le style de tout ce qui flotte sur la carte de navigation : barre d’outils, indicateurs, cartes météo, frise et menus."

        SettingsChoiceList {
            objectName: "panelStyleChoices"
            namePrefix: "panelStyle"
            Accessible.name: "Style des panneaux de la carte"
            options: SettingsPanes.mapPanelStyles
            // read again at each change of the preferences
            selection: SettingsPanes.revision >= 0 ? SettingsPanes.stringValue("mapPanelStyle", "glass") : ""
            onActivated: value => SettingsPanes.setString("mapPanelStyle", value)
        }
    }
}
