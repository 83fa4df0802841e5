import QtQuick
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Offline

// One archive of the chart catalogue: its name, kind, zooms and size, its navigation and terms
// lines, the buttons of its state (on this computer: delete; downloading: pause; else extract,
// download or resume, and abandon when paused), its progress, the regional extracts cut from it,
// the extracts being cut (with cancel) and those that failed.
// Everything comes from the list's model, which acts on the chart store. Catalogue texts and
// extract names are shown as they are written, never read as markup.
ColumnLayout {
    id: root

    required property chartArchiveRow row
    required property ChartDownloadsModel model

    objectName: "archiveRow"
    spacing: 6

    Component.onCompleted: root.model.requestSize(root.row.id)

    RowLayout {
        Layout.fillWidth: true
        spacing: 8

        ColumnLayout {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            spacing: 2
            Text {
                objectName: "archiveHeading"
                Layout.fillWidth: true
                text: root.row.heading
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font: Theme.ui(14, Font.Medium)
                color: Theme.palette.ink
            }
            Text {
                objectName: "archiveDetails"
                Layout.fillWidth: true
                text: root.row.details
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font: Theme.ui(11, Font.Normal)
                color: Theme.palette.inkMuted
            }
            Text {
                objectName: "archiveReference"
                visible: root.row.referenceOnly
                text: "Référence seulement · non certifiée pour la navigation"
                font: Theme.ui(11, Font.Medium)
                color: Theme.palette.warn
            }
            Text {
                objectName: "archiveTerms"
                visible: root.row.terms !== ""
                text: root.row.terms
                textFormat: Text.PlainText
                font: Theme.ui(11, Font.Normal)
                color: Theme.palette.inkMuted
            }
        }

        RowLayout {
            objectName: "archiveActions"
            spacing: 4
            Layout.alignment: Qt.AlignVCenter

            PLSymbol {
                objectName: "archiveOnDevice"
                visible: root.row.state === "downloaded"
                name: "checkmark.circle.fill"
                size: 20
                color: Theme.palette.ok
                Accessible.name: "Sur l’appareil"
            }
            PLIconButton {
                objectName: "archiveDelete"
                visible: root.row.state === "downloaded"
                symbol: "trash"
                label: "Supprimer " + root.row.title
                symbolSize: 20
                tint: Theme.palette.brand
                frameWidth: 44
                frameHeight: 44
                onClicked: root.model.requestDelete(root.row.id)
            }
            PLIconButton {
                objectName: "archivePause"
                visible: root.row.state === "running"
                symbol: "pause.circle"
                label: "Mettre en pause"
                symbolSize: 20
                tint: Theme.palette.brand
                frameWidth: 44
                frameHeight: 44
                onClicked: root.model.pause(root.row.id)
            }
            PLIconButton {
                objectName: "archiveExtract"
                visible: root.row.canExtract && (root.row.state === "idle" || root.row.state === "paused")
                symbol: "crop"
                label: "Extraire une zone de " + root.row.title
                symbolSize: 20
                tint: Theme.palette.brand
                frameWidth: 44
                frameHeight: 44
                onClicked: root.model.extract(root.row.id)
            }
            PLIconButton {
                objectName: "archiveDownload"
                visible: root.row.state === "idle" || root.row.state === "paused"
                symbol: root.row.state === "paused" ? "play.circle" : "arrow.down.circle"
                label: root.row.state === "paused" ? "Reprendre" : "Télécharger toute la carte"
                symbolSize: 20
                tint: Theme.palette.brand
                frameWidth: 44
                frameHeight: 44
                onClicked: root.model.download(root.row.id)
            }
            PLIconButton {
                objectName: "archiveAbandon"
                visible: root.row.state === "paused"
                symbol: "trash"
                label: "Abandonner le téléchargement"
                symbolSize: 20
                tint: Theme.palette.brand
                frameWidth: 44
                frameHeight: 44
                onClicked: root.model.requestDelete(root.row.id)
            }
        }
    }

    PLProgressBar {
        objectName: "archiveProgress"
        Layout.fillWidth: true
        visible: root.row.hasProgress
        value: visible && isFinite(root.row.progress) ? root.row.progress : 0
        tone: PLTone.Brand
    }
    Text {
        objectName: "archiveStatus"
        Layout.fillWidth: true
        visible: root.row.statusLine !== ""
        text: root.row.statusLine
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: Theme.ui(11, Font.Normal)
        color: Theme.palette.inkMuted
    }

    Column {
        Layout.fillWidth: true
        spacing: 4
        Repeater {
            model: root.row.extracts
            delegate: RowLayout {
                id: extractRow
                required property chartExtractLine modelData
                objectName: "extractRow"
                x: 8
                width: parent ? parent.width - 8 : 0
                spacing: 8
                PLSymbol {
                    name: "crop"
                    size: 14
                    color: Theme.palette.brand
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 1
                    Text {
                        objectName: "extractName"
                        Layout.fillWidth: true
                        text: extractRow.modelData.zoneName
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font: Theme.ui(13, Font.Medium)
                        color: Theme.palette.ink
                    }
                    Text {
                        objectName: "extractLine"
                        text: extractRow.modelData.line
                        textFormat: Text.PlainText
                        font: Theme.ui(11, Font.Normal)
                        color: Theme.palette.inkMuted
                    }
                }
                PLIconButton {
                    objectName: "extractDelete"
                    symbol: "trash"
                    label: "Supprimer l’extrait " + extractRow.modelData.zoneName
                    frameWidth: 44
                    frameHeight: 44
                    onClicked: root.model.deleteExtract(extractRow.modelData.file)
                }
            }
        }
    }

    Column {
        Layout.fillWidth: true
        spacing: 4
        Repeater {
            model: root.row.jobs
            delegate: RowLayout {
                id: jobRow
                required property chartExtractJobLine modelData
                objectName: "extractJob"
                x: 8
                width: parent ? parent.width - 8 : 0
                spacing: 8
                PLProgressBar {
                    objectName: "extractJobProgress"
                    Layout.fillWidth: true
                    value: jobRow.modelData.fraction
                    tone: PLTone.Brand
                }
                Text {
                    objectName: "extractJobBytes"
                    text: jobRow.modelData.doneText
                    textFormat: Text.PlainText
                    font: Theme.mono(11, Font.Medium)
                    color: Theme.palette.ink
                }
                PLIconButton {
                    objectName: "extractJobCancel"
                    symbol: "xmark.circle"
                    label: "Annuler l’extraction"
                    frameWidth: 44
                    frameHeight: 44
                    onClicked: root.model.cancelExtract(jobRow.modelData.file)
                }
            }
        }
        Repeater {
            model: root.row.failures
            delegate: RowLayout {
                id: failureRow
                required property chartExtractFailureLine modelData
                objectName: "extractFailure"
                x: 8
                width: parent ? parent.width - 8 : 0
                spacing: 8
                PLSymbol {
                    name: "exclamationmark.triangle"
                    size: 14
                    color: Theme.palette.danger
                }
                Text {
                    objectName: "extractFailureText"
                    Layout.fillWidth: true
                    text: failureRow.modelData.zoneName + " : " + failureRow.modelData.text
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font: Theme.ui(11, Font.Normal)
                    color: Theme.palette.danger
                }
            }
        }
    }
}
