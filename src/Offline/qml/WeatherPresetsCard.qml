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
            delegate: WeatherPresetRow {}
            onItemAdded: (index, item) => {
                const row = item as WeatherPresetRow
                row.edit.connect(id => root.model.editPreset(id))
                row.remove.connect(id => root.model.deletePreset(id))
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
