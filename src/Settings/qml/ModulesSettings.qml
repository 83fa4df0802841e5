import QtQuick
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Settings

// The modules pane: one switch per module the module bar can hide, on the same preferences
// the bar reads.
ColumnLayout {
    id: root
    objectName: "modulesSettings"

    spacing: 18

    SettingsFormSection {
        footer: "La vue Navigation reste toujours accessible : c’est elle qui s’affiche quand un module est masqué."

        Repeater {
            model: SettingsPanes.modules

            delegate: SettingsSwitchRow {
                required property settingsModuleRow modelData

                objectName: "moduleSwitch_" + modelData.id
                text: modelData.title
                detail: modelData.detail
                systemImage: modelData.systemImage
                // read again at each change of the preferences
                value: SettingsPanes.revision >= 0 && SettingsPanes.moduleEnabled(modelData.id)
                onFlipped: on => SettingsPanes.setBool(modelData.key, on)
            }
        }
    }
}
