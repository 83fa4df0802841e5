import QtQuick
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Settings

// The weather styles pane: how each weather field is drawn on the map (particles, coloured
// arrows, barbs or crests, as the field allows), kept in the synced interface state; every
// choice stores the five fields.
ColumnLayout {
    id: root
    objectName: "weatherAppearanceSettings"

    spacing: 18

    SettingsFormSection {
        footer: "Choisissez le style de chaque champ. Sur la carte, le bouton météo affiche ou masque chaque champ d’un clic : vous pouvez en superposer autant que vous voulez."

        Repeater {
            model: SettingsPanes.weatherStyles

            delegate: ColumnLayout {
                id: field

                required property weatherStyleRow modelData

                objectName: "weatherStyle_" + modelData.id
                width: parent.width
                spacing: 6

                RowLayout {
                    Layout.fillWidth: true
                    spacing: 10

                    PLSymbol {
                        name: field.modelData.systemImage
                        size: 15
                        color: Theme.palette.brand
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2

                        Text {
                            Layout.fillWidth: true
                            text: field.modelData.label
                            textFormat: Text.PlainText
                            font: Theme.ui(13, Font.Medium)
                            color: Theme.palette.ink
                        }
                        Text {
                            Layout.fillWidth: true
                            text: field.modelData.detail
                            textFormat: Text.PlainText
                            font: Theme.ui(11, Font.Normal)
                            color: Theme.palette.inkMuted
                            wrapMode: Text.Wrap
                        }
                    }
                }
                PLSegmented {
                    objectName: "weatherStyleModes"
                    Layout.fillWidth: true
                    Accessible.name: field.modelData.label
                    options: field.modelData.modes
                    selection: field.modelData.mode
                    onActivated: value => SettingsPanes.setWeatherStyle(field.modelData.id, value)
                }
            }
        }
    }
}
