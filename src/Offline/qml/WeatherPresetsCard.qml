import QtQuick
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Offline

// The presets section's content: the explanation, the switch that turns presets on or off, one
// row per preset of the library (its name, what it keeps, edit and delete) and "Créer un
// preset". The list stays editable while presets are off.
ColumnLayout {
    id: root

    required property WeatherDownloadViewModel model

    spacing: 10

    Text {
        Layout.fillWidth: true
        text: "Un moyen rapide de réduire ou d’adapter un bundle sans le modifier. Bundles et presets restent sur cet appareil."
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: Theme.ui(12, Font.Normal)
        color: Theme.palette.inkMuted
    }

    PLSwitch {
        id: enabledSwitch
        objectName: "weatherPresetsEnabled"
        Layout.fillWidth: true
        text: "Activer les presets"
        font: Theme.ui(14, Font.Medium)
        checked: root.model.presetsEnabled
        onToggled: {
            root.model.setPresetsEnabled(enabledSwitch.checked)
            // the switch then shows the library as written
            enabledSwitch.checked = Qt.binding(() => root.model.presetsEnabled)
        }
    }

    Column {
        Layout.fillWidth: true
        spacing: 0
        Repeater {
            model: root.model.presets
            delegate: RowLayout {
                id: presetRow
                required property var modelData
                objectName: "weatherPresetRow"
                width: parent ? parent.width : 0
                height: Math.max(44, presetText.implicitHeight + 8)
                spacing: 8
                ColumnLayout {
                    id: presetText
                    Layout.fillWidth: true
                    spacing: 2
                    Text {
                        objectName: "weatherPresetName"
                        Layout.fillWidth: true
                        text: presetRow.modelData.name
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font: Theme.ui(14, Font.Medium)
                        color: Theme.palette.ink
                    }
                    Text {
                        objectName: "weatherPresetSummary"
                        Layout.fillWidth: true
                        text: presetRow.modelData.summary
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font: Theme.ui(11, Font.Normal)
                        color: Theme.palette.inkMuted
                    }
                }
                PLIconButton {
                    objectName: "weatherPresetEdit"
                    symbol: "pencil"
                    label: "Modifier " + presetRow.modelData.name
                    frameWidth: 32
                    frameHeight: 32
                    onClicked: root.model.editPreset(presetRow.modelData.id)
                }
                PLIconButton {
                    objectName: "weatherPresetDelete"
                    symbol: "trash"
                    label: "Supprimer " + presetRow.modelData.name
                    frameWidth: 32
                    frameHeight: 32
                    onClicked: root.model.deletePreset(presetRow.modelData.id)
                }
            }
        }
    }

    PLSecondaryButtonStyle {
        objectName: "weatherNewPreset"
        text: "Créer un preset"
        systemImage: "plus"
        onClicked: root.model.newPreset()
    }
}
