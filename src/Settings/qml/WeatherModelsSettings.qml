import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Settings

// The weather models pane: the account server's catalogue, fetched each time the pane is shown,
// one switch per model in its family; the hidden models ("pelorin-weather-models-v1") filter the
// map's model pickers. The last shown model of a family stays on.
ColumnLayout {
    id: root
    objectName: "weatherModelsSettings"

    spacing: 18

    Component.onCompleted: SettingsPanes.loadWeatherModels()
    Component.onDestruction: SettingsPanes.forgetWeatherModels()

    SettingsFormSection {
        Text {
            width: parent.width
            text: "Gardez uniquement les modèles utiles dans les sélecteurs de la carte. Une maille plus fine décrit davantage de détails locaux ; un modèle régional couvre une zone limitée, un modèle mondial permet de poursuivre au large."
            textFormat: Text.PlainText
            font: Theme.ui(12, Font.Normal)
            color: Theme.palette.inkMuted
            wrapMode: Text.Wrap
        }
    }
    SettingsFormSection {
        objectName: "weatherModelsError"
        visible: SettingsPanes.weatherModelsError.length > 0

        Text {
            width: parent.width
            text: SettingsPanes.weatherModelsError
            textFormat: Text.PlainText
            font: Theme.ui(13, Font.Normal)
            color: Theme.palette.warn
            wrapMode: Text.Wrap
        }
        PLSecondaryButtonStyle {
            objectName: "weatherModelsRetry"
            text: "Réessayer"
            onClicked: SettingsPanes.loadWeatherModels()
        }
    }
    SettingsFormSection {
        objectName: "weatherModelsLoading"
        visible: SettingsPanes.weatherModelsError.length === 0 && !SettingsPanes.weatherModelsLoaded

        RowLayout {
            width: parent.width
            spacing: 10

            BusyIndicator {
                running: parent.visible
                Layout.preferredWidth: 20
                Layout.preferredHeight: 20
            }
            Text {
                text: "Chargement des modèles…"
                textFormat: Text.PlainText
                font: Theme.ui(13, Font.Normal)
                color: Theme.palette.inkMuted
            }
        }
    }
    Column {
        Layout.fillWidth: true
        spacing: 18

        Repeater {
            model: SettingsPanes.weatherModelsError.length === 0 && SettingsPanes.weatherModelsLoaded
                   ? SettingsPanes.weatherModelGroups : []

            delegate: SettingsFormSection {
                id: family

                required property weatherModelFamily modelData

                width: parent.width
                objectName: "weatherModelFamily_" + modelData.id
                header: modelData.title + " · " + modelData.count
                footer: modelData.detail

                Text {
                    width: parent.width
                    visible: family.modelData.rows.length === 0
                    text: "Aucun modèle publié pour cette famille actuellement."
                    textFormat: Text.PlainText
                    font: Theme.ui(12, Font.Normal)
                    color: Theme.palette.inkMuted
                    wrapMode: Text.Wrap
                }
                Repeater {
                    model: family.modelData.rows

                    delegate: SettingsSwitchRow {
                        required property weatherModelSwitch modelData
                        required property int index

                        objectName: "weatherModelSwitch_" + family.modelData.id + "_" + index
                        text: modelData.name
                        detail: modelData.note.length > 0 ? modelData.details + "\n" + modelData.note : modelData.details
                        value: modelData.on
                        enabled: modelData.enabled
                        ToolTip.visible: hovered && modelData.help.length > 0
                        ToolTip.text: modelData.help
                        onFlipped: on => SettingsPanes.setWeatherModelShown(family.modelData.id, modelData.id, on)
                    }
                }
            }
        }
    }
}
