import QtQuick
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Settings

// The about pane: the version, the map page's revision, the server, the safety warning and
// the data sources with their licences.
ColumnLayout {
    id: root
    objectName: "aboutSettings"

    spacing: 18

    // read again at each visit, off the main thread
    Component.onCompleted: SettingsPanes.readEngineRevision()

    SettingsFormSection {
        PLRow {
            objectName: "versionRow"
            width: parent.width
            label: "Version"
            value: SettingsPanes.appVersion
            valueIsIdentifier: true
        }
        PLRow {
            objectName: "engineRow"
            width: parent.width
            label: "Moteur de carte"
            value: SettingsPanes.engineRevision
        }
        PLRow {
            objectName: "serverRow"
            width: parent.width
            label: "Serveur"
            value: SettingsPanes.serverHost()
        }
    }
    SettingsFormSection {
        header: "Avertissement"

        RowLayout {
            width: parent.width
            spacing: 10

            PLSymbol {
                Layout.alignment: Qt.AlignTop
                name: "exclamationmark.triangle"
                size: 15
                color: Theme.palette.warn
            }
            Text {
                objectName: "safetyWarning"
                Layout.fillWidth: true
                text: "Les cartes et les prévisions sont fournies à titre indicatif : elles ne remplacent pas les cartes marines officielles ni la veille. Ne pas utiliser pour la navigation."
                textFormat: Text.PlainText
                font: Theme.ui(13, Font.Normal)
                color: Theme.palette.ink
                wrapMode: Text.Wrap
            }
        }
    }
    SettingsFormSection {
        header: "Sources des données et licences"

        Repeater {
            model: SettingsPanes.dataSources

            delegate: Column {
                id: creditEntry
                required property settingsTextRow modelData

                width: parent.width
                spacing: 2

                Text {
                    width: parent.width
                    text: creditEntry.modelData.label
                    textFormat: Text.PlainText
                    font: Theme.ui(13, Font.Medium)
                    color: Theme.palette.ink
                }
                Text {
                    width: parent.width
                    text: creditEntry.modelData.detail
                    textFormat: Text.PlainText
                    font: Theme.ui(11, Font.Normal)
                    color: Theme.palette.inkMuted
                    wrapMode: Text.Wrap
                }
            }
        }
    }
}
