import QtQuick
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Settings

// The session blocks pane: the blocks of the performance outings, each shown unless the
// user hides it here ("hiddenSessionBlocks").
ColumnLayout {
    id: root
    objectName: "sessionBlocksSettings"

    readonly property var hidden: SettingsPanes.hiddenBlocks

    spacing: 18

    SettingsFormSection {
        header: "Blocs affichés dans Séances"
        footer: "Votre sélection est enregistrée et s’applique aux séances live comme aux navigations passées."

        Repeater {
            model: SettingsPanes.sessionBlocks

            delegate: SettingsSwitchRow {
                required property settingsTextRow modelData

                objectName: "blockSwitch_" + modelData.id
                text: modelData.label
                detail: modelData.detail
                value: !root.hidden.includes(modelData.id)
                onFlipped: on => SettingsPanes.setBlockShown(modelData.id, on)
            }
        }
        PLSecondaryButtonStyle {
            objectName: "showAllBlocks"
            width: parent.width
            text: "Afficher tous les blocs"
            enabled: root.hidden.length > 0
            onClicked: SettingsPanes.showAllBlocks()
        }
    }
}
