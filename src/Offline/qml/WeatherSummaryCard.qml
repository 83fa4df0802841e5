import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Offline

// "Récapitulatif", then "Téléchargement" while one runs: the optional preset, what the next
// download fetches once the preset is applied, its estimate, why it cannot start, the network
// warnings, and the download button; while downloading, the progress and its cancel button.
PLCard {
    id: root

    required property WeatherDownloadViewModel model
    required property weatherSummaryText summary

    objectName: "weatherSummaryCard"
    title: root.summary.title
    systemImage: "arrow.down.circle"

    component Muted: Text {
        Layout.fillWidth: true
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
        font: Theme.ui(11, Font.Normal)
        color: Theme.palette.inkMuted
    }

    ColumnLayout {
        objectName: "weatherPresetPicker"
        Layout.fillWidth: true
        visible: root.summary.presets.length > 0
        spacing: 6
        PLEyebrow { text: "Preset facultatif" }
        Flow {
            Layout.fillWidth: true
            spacing: 6
            Repeater {
                model: root.summary.presets
                delegate: PLChip {
                    id: presetChip
                    required property weatherPresetChip modelData
                    objectName: "weatherPreset"
                    text: presetChip.modelData.label
                    enabled: !root.summary.downloading
                    selected: root.summary.presetId === presetChip.modelData.id
                    onClicked: root.model.choosePreset(presetChip.modelData.id)
                }
            }
        }
    }

    RowLayout {
        objectName: "weatherSummaryTiles"
        Layout.fillWidth: true
        visible: root.summary.hasSettings
        spacing: 8
        PLStatTile { objectName: "weatherTileZones"; Layout.fillWidth: true; label: "Zones"; value: root.summary.zones }
        PLStatTile { objectName: "weatherTileModels"; Layout.fillWidth: true; label: "Modèles"; value: root.summary.models }
        PLStatTile { objectName: "weatherTileHours"; Layout.fillWidth: true; label: "Prévision"; value: root.summary.hours; unit: "h" }
    }
    Muted {
        objectName: "weatherSummaryLine"
        visible: root.summary.hasSettings
        text: root.summary.line
        font: Theme.ui(12, Font.Normal)
    }
    Muted {
        objectName: "weatherPresetNote"
        visible: text !== ""
        text: root.summary.presetNote
        font: Theme.ui(12, Font.Normal)
    }

    PLRow {
        objectName: "weatherVolume"
        visible: root.summary.hasEstimate
        label: "Volume estimé"
        value: root.summary.volume
    }
    Muted {
        objectName: "weatherFiles"
        visible: root.summary.hasEstimate
        text: root.summary.files
    }
    Column {
        Layout.fillWidth: true
        spacing: 6
        Repeater {
            model: root.summary.warnings
            delegate: PLBanner {
                id: estimateWarning
                required property string modelData
                width: parent ? parent.width : 0
                tone: PLTone.Warn
                systemImage: "exclamationmark.triangle"
                message: estimateWarning.modelData
            }
        }
    }
    BusyIndicator {
        objectName: "weatherEstimating"
        visible: root.summary.estimating
        running: visible
        implicitWidth: 18
        implicitHeight: 18
    }
    Text {
        objectName: "weatherBlockReason"
        Layout.fillWidth: true
        visible: text !== ""
        text: root.summary.blockReason
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: Theme.ui(13, Font.Normal)
        color: Theme.palette.inkMuted
    }
    DownloadWarnings {
        Layout.fillWidth: true
        bytes: root.model.estimateBytes
    }

    ColumnLayout {
        objectName: "weatherProgressBlock"
        Layout.fillWidth: true
        visible: root.summary.downloading
        spacing: 6
        PLProgressBar {
            objectName: "weatherProgress"
            Layout.fillWidth: true
            value: root.summary.fraction
            tone: PLTone.Brand
        }
        RowLayout {
            Layout.fillWidth: true
            Text {
                objectName: "weatherPercent"
                Layout.fillWidth: true
                text: root.summary.percent
                font: Theme.mono(14, Font.Medium)
                color: Theme.palette.ink
            }
            Text {
                objectName: "weatherReceived"
                text: root.summary.received
                font: Theme.mono(13, Font.Medium)
                color: Theme.palette.inkMuted
            }
        }
        Muted {
            objectName: "weatherProgressNote"
            text: root.summary.note
        }
        PLSecondaryButtonStyle {
            objectName: "weatherCancel"
            text: "Annuler le téléchargement"
            systemImage: "xmark.circle"
            onClicked: root.model.cancelDownload()
        }
    }
    PLPrimaryButtonStyle {
        objectName: "weatherDownload"
        visible: !root.summary.downloading
        text: root.summary.downloadTitle
        systemImage: "arrow.down.to.line"
        tone: PLTone.Brand
        enabled: root.summary.canDownload
        onClicked: root.model.download()
    }
    Muted {
        text: "Trait de côte © OpenStreetMap (ODbL), emporté avec chaque zone pour le routage hors ligne."
    }
}
