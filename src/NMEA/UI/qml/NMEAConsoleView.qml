import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.NMEA.UI

// The NMEA console: the link's figures and freshness, the raw lines as they arrive (filtered,
// pausable, recorded, exported, cleared), and the two sheets that find or enter a source.
Rectangle {
    id: root

    required property NMEAConsoleModel model
    required property NMEAScannerModel scannerModel
    required property NMEAManualConfigModel manualModel

    color: Theme.palette.canvas

    function openScanner() { scannerSheet.open() }
    function openManual() { manualSheet.open() }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 14
            Layout.rightMargin: 14
            Layout.topMargin: 10
            spacing: 8

            Text {
                text: "Console NMEA"
                textFormat: Text.PlainText
                font: Theme.ui(15, Font.DemiBold)
                color: Theme.palette.ink
            }
            NMEAField {
                Layout.fillWidth: true
                Layout.maximumWidth: 320
                Layout.leftMargin: 12
                inputName: "consoleFilter"
                placeholder: "Filtrer (ex. MWV, GP, !AI)"
                text: root.model.filter
                onTextChanged: root.model.filter = text
            }
            Item { Layout.fillWidth: true }
            NMEAToolButton {
                objectName: "consolePause"
                systemImage: root.model.paused ? "play.fill" : "pause.fill"
                label: root.model.paused ? "Reprendre le défilement" : "Mettre en pause"
                onClicked: root.model.togglePause()
            }
            NMEAToolButton {
                objectName: "consoleRecord"
                systemImage: root.model.isRecording ? "stop.circle.fill" : "record.circle"
                label: root.model.isRecording ? "Arrêter l’enregistrement" : "Enregistrer les trames"
                tint: root.model.isRecording ? Theme.palette.danger : Theme.palette.brand
                onClicked: root.model.toggleRecording()
            }
            NMEAToolButton {
                objectName: "consoleExportRecording"
                visible: root.model.hasRecordingFile
                enabled: !root.model.exporting
                systemImage: "square.and.arrow.up.on.square"
                label: "Exporter l’enregistrement NMEA"
                onClicked: root.model.exportRecording()
            }
            NMEAToolButton {
                objectName: "consoleExportLog"
                enabled: root.model.canExportLog && !root.model.exporting
                systemImage: "square.and.arrow.up"
                label: "Exporter le journal NMEA"
                onClicked: root.model.exportLog()
            }
            NMEAToolButton {
                objectName: "consoleClear"
                systemImage: "trash"
                label: "Effacer la console"
                onClicked: root.model.clear()
            }
            NMEAToolButton {
                objectName: "consoleOpenScanner"
                systemImage: "dot.radiowaves.left.and.right"
                label: "Scan NMEA"
                onClicked: root.openScanner()
            }
            NMEAToolButton {
                objectName: "consoleOpenManual"
                systemImage: "slider.horizontal.3"
                label: "Configuration manuelle"
                onClicked: root.openManual()
            }
        }
        RowLayout {
            objectName: "consoleHeader"
            Layout.fillWidth: true
            Layout.margins: 14
            spacing: 10

            PLStatusDot {
                objectName: "consoleDot"
                tone: root.model.isFresh ? PLTone.Ok : PLTone.Neutral
                pulsing: root.model.isFresh
            }
            ColumnLayout {
                spacing: 1

                Text {
                    objectName: "consoleRates"
                    text: root.model.ratesText
                    textFormat: Text.PlainText
                    font: Theme.mono(13, Font.Medium)
                    color: root.model.isFresh ? Theme.palette.ok : Theme.palette.ink
                }
                Text {
                    objectName: "consoleLastMessage"
                    text: root.model.lastMessageText
                    textFormat: Text.PlainText
                    font: Theme.ui(11, Font.Normal)
                    color: Theme.palette.inkMuted
                }
            }
            Item { Layout.fillWidth: true }
            ColumnLayout {
                spacing: 1

                Text {
                    objectName: "consoleTotal"
                    Layout.alignment: Qt.AlignRight
                    text: root.model.totalText
                    textFormat: Text.PlainText
                    font: Theme.mono(12, Font.Medium)
                    color: Theme.palette.inkMuted
                }
                Text {
                    objectName: "consoleInvalid"
                    Layout.alignment: Qt.AlignRight
                    visible: text.length > 0
                    text: root.model.invalidText
                    textFormat: Text.PlainText
                    font: Theme.mono(11, Font.Medium)
                    color: Theme.palette.danger
                }
                Text {
                    objectName: "consoleRecording"
                    Layout.alignment: Qt.AlignRight
                    visible: text.length > 0
                    text: root.model.recordingText
                    textFormat: Text.PlainText
                    font: Theme.mono(11, Font.Medium)
                    color: Theme.palette.danger
                }
            }
        }
        // An export that could not be written.
        Rectangle {
            objectName: "consoleExportError"
            Layout.fillWidth: true
            Layout.leftMargin: 14
            Layout.rightMargin: 14
            Layout.bottomMargin: 8
            visible: root.model.exportError.length > 0
            implicitHeight: exportErrorRow.implicitHeight + 16
            radius: 8
            color: Qt.alpha(Theme.palette.danger, 0.1)
            RowLayout {
                id: exportErrorRow
                anchors.fill: parent
                anchors.margins: 8
                spacing: 8
                Text {
                    objectName: "consoleExportErrorText"
                    Layout.fillWidth: true
                    text: root.model.exportError
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font: Theme.ui(12, Font.Normal)
                    color: Theme.palette.danger
                }
                Button {
                    objectName: "consoleExportErrorDismiss"
                    flat: true
                    text: "OK"
                    onClicked: root.model.dismissExportError()
                }
            }
        }
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: Theme.palette.line
        }
        ListView {
            id: log
            objectName: "consoleLog"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            model: root.model.lines
            spacing: 1
            topMargin: 12
            bottomMargin: 12
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {
                policy: ScrollBar.AsNeeded
            }

            delegate: RowLayout {
                required property string time
                required property string text
                required property bool valid
                x: 12
                width: log.width - 24
                spacing: 8

                Text {
                    Layout.alignment: Qt.AlignTop
                    text: time
                    textFormat: Text.PlainText
                    font: Theme.mono(11, Font.Medium)
                    color: Theme.palette.inkMuted
                }
                TextEdit {
                    Layout.fillWidth: true
                    text: parent.text
                    textFormat: TextEdit.PlainText
                    readOnly: true
                    selectByMouse: true
                    wrapMode: TextEdit.WrapAnywhere
                    font: Theme.mono(11, Font.Medium)
                    color: valid ? Theme.palette.ink : Theme.palette.danger
                    selectionColor: Theme.palette.brand
                    selectedTextColor: Theme.palette.onBrand
                }
            }
            Connections {
                target: root.model
                function onFollowRequested() { log.positionViewAtEnd() }
            }
        }
    }

    Popup {
        id: scannerSheet
        objectName: "consoleScannerSheet"
        parent: Overlay.overlay
        anchors.centerIn: parent
        width: Math.min(480, root.width - 40)
        height: Math.min(640, root.height - 40)
        modal: true
        padding: 1 // the card's frame shows around the sheet
        onOpened: root.scannerModel.appear()
        onClosed: root.scannerModel.disappear()

        NMEAScannerView {
            anchors.fill: parent
            radius: 11
            model: root.scannerModel
            onCloseRequested: scannerSheet.close()
        }
    }
    Popup {
        id: manualSheet
        objectName: "consoleManualSheet"
        parent: Overlay.overlay
        anchors.centerIn: parent
        width: Math.min(480, root.width - 40)
        height: Math.min(720, root.height - 40)
        modal: true
        padding: 1
        onAboutToShow: root.manualModel.reset()

        NMEAManualConfigView {
            anchors.fill: parent
            radius: 11
            model: root.manualModel
            onCloseRequested: manualSheet.close()
        }
    }
}
