import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Chat
import PelorinLink.Carnet

// "Nouveau moment": a title, a story, one medium (library, file or a voice note), the capture
// time and where the moment will sit on the track. "Ajouter" hands it to the outbox and closes.
Rectangle {
    id: root

    required property TrackPostComposerModel model

    signal closeRequested()

    objectName: "trackPostComposer"
    implicitWidth: 520
    implicitHeight: 680
    color: Theme.palette.canvas

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.margins: 14

            Button {
                objectName: "composerCancel"
                text: "Annuler"
                flat: true
                onClicked: root.closeRequested()
            }
            Text {
                Layout.fillWidth: true
                text: "Nouveau moment"
                textFormat: Text.PlainText
                font: Theme.ui(15, Font.DemiBold)
                color: Theme.palette.ink
                horizontalAlignment: Text.AlignHCenter
            }
            Button {
                objectName: "composerSave"
                text: "Ajouter"
                flat: true
                font: Theme.ui(16, Font.DemiBold)
                enabled: root.model.canSave
                onClicked: {
                    if (root.model.save())
                        root.closeRequested()
                }
            }
        }
        Flickable {
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentHeight: form.implicitHeight + 56
            clip: true
            ScrollBar.vertical: ScrollBar {
                policy: ScrollBar.AsNeeded
            }

            ColumnLayout {
                id: form
                x: 16
                y: 16
                width: parent.width - 32
                spacing: 18

                PLBanner {
                    objectName: "composerError"
                    Layout.fillWidth: true
                    visible: root.model.error.length > 0
                    tone: PLTone.Danger
                    systemImage: "exclamationmark.triangle"
                    message: root.model.error
                }

                // Media section: preparing, recording, attached, or the source tiles.
                Rectangle {
                    objectName: "composerPreparing"
                    Layout.fillWidth: true
                    visible: root.model.isPreparing
                    implicitHeight: 120
                    radius: 12
                    color: Theme.palette.panelAlt

                    Row {
                        anchors.centerIn: parent
                        spacing: 10

                        BusyIndicator {
                            running: root.model.isPreparing
                            implicitWidth: 20
                            implicitHeight: 20
                        }
                        Text {
                            text: "Préparation…"
                            textFormat: Text.PlainText
                            font: Theme.ui(15, Font.Normal)
                            color: Theme.palette.inkMuted
                        }
                    }
                }
                Rectangle {
                    objectName: "composerRecording"
                    Layout.fillWidth: true
                    visible: !root.model.isPreparing && root.model.recorder.isRecording
                    implicitHeight: 68
                    radius: 12
                    color: Theme.palette.panelAlt

                    RowLayout {
                        anchors.fill: parent
                        anchors.margins: 12
                        spacing: 12

                        Item {
                            implicitWidth: 40
                            implicitHeight: 40
                            Accessible.role: Accessible.Button
                            Accessible.name: "Abandonner l'enregistrement"

                            PLSymbol {
                                anchors.centerIn: parent
                                name: "trash"
                                size: 16
                                color: Theme.palette.danger
                            }
                            MouseArea {
                                anchors.fill: parent
                                onClicked: root.model.cancelRecording()
                            }
                        }
                        Rectangle {
                            implicitWidth: 10
                            implicitHeight: 10
                            radius: 5
                            color: Theme.palette.danger
                            opacity: 0.45 + 0.55 * root.model.recorder.level
                        }
                        Text {
                            text: root.model.recordingTime
                            textFormat: Text.PlainText
                            font: Theme.mono(17, Font.Medium)
                            color: Theme.palette.ink
                        }
                        Item {
                            Layout.fillWidth: true
                        }
                        Rectangle {
                            implicitWidth: 40
                            implicitHeight: 40
                            radius: 20
                            color: Theme.palette.brand
                            Accessible.role: Accessible.Button
                            Accessible.name: "Arrêter l'enregistrement"

                            PLSymbol {
                                anchors.centerIn: parent
                                name: "stop.fill"
                                size: 16
                                color: Theme.palette.onBrand
                            }
                            MouseArea {
                                anchors.fill: parent
                                onClicked: root.model.stopRecording()
                            }
                        }
                    }
                }
                Item {
                    objectName: "composerAttached"
                    Layout.fillWidth: true
                    visible: !root.model.isPreparing && !root.model.recorder.isRecording && root.model.hasMedia
                    implicitHeight: preview.visible ? 220 : 140

                    MediaImageItem {
                        id: preview
                        anchors.fill: parent
                        radius: 12
                        image: root.model.mediaPreview
                        visible: root.model.hasMediaPreview
                    }
                    Rectangle {
                        anchors.fill: parent
                        radius: 12
                        visible: !preview.visible
                        color: Theme.palette.panelAlt

                        Column {
                            anchors.centerIn: parent
                            spacing: 8

                            PLSymbol {
                                anchors.horizontalCenter: parent.horizontalCenter
                                name: root.model.mediaSymbol
                                size: 26
                                color: Theme.palette.brand
                            }
                            Text {
                                text: root.model.mediaCaption
                                textFormat: Text.PlainText
                                font: Theme.ui(12, Font.Normal)
                                color: Theme.palette.inkMuted
                            }
                        }
                    }
                    Rectangle {
                        objectName: "composerRemoveMedia"
                        anchors.top: parent.top
                        anchors.right: parent.right
                        anchors.margins: 8
                        width: 30
                        height: 30
                        radius: 15
                        color: Qt.rgba(0, 0, 0, 0.55)
                        Accessible.role: Accessible.Button
                        Accessible.name: "Retirer le média"

                        PLSymbol {
                            anchors.centerIn: parent
                            name: "xmark"
                            size: 12
                            color: "white"
                        }
                        MouseArea {
                            anchors.fill: parent
                            onClicked: root.model.removeMedia()
                        }
                    }
                }
                Row {
                    id: composerTiles
                    objectName: "composerTiles"
                    Layout.fillWidth: true
                    visible: !root.model.isPreparing && !root.model.recorder.isRecording && !root.model.hasMedia
                    spacing: 10

                    Repeater {
                        model: [
                            { symbol: "photo.on.rectangle", label: "Galerie", action: "library" },
                            { symbol: "doc", label: "Fichier", action: "file" },
                            { symbol: "mic.fill", label: "Son", action: "record" }
                        ]
                        delegate: Rectangle {
                            id: actionTile
                            required property var modelData
                            width: (composerTiles.width - 2 * composerTiles.spacing) / 3
                            implicitHeight: 86
                            radius: 12
                            color: Theme.palette.panel
                            border.color: Theme.palette.line
                            border.width: 1
                            Accessible.role: Accessible.Button
                            Accessible.name: modelData.label

                            Column {
                                anchors.centerIn: parent
                                spacing: 8

                                PLSymbol {
                                    anchors.horizontalCenter: parent.horizontalCenter
                                    name: actionTile.modelData.symbol
                                    size: 21
                                    color: Theme.palette.brand
                                }
                                Text {
                                    anchors.horizontalCenter: parent.horizontalCenter
                                    text: actionTile.modelData.label
                                    textFormat: Text.PlainText
                                    font: Theme.ui(11, Font.Medium)
                                    color: Theme.palette.inkMuted
                                }
                            }
                            MouseArea {
                                anchors.fill: parent
                                cursorShape: Qt.PointingHandCursor
                                onClicked: {
                                    if (actionTile.modelData.action === "record")
                                        root.model.startRecording()
                                    else
                                        root.model.pickerSource = modelData.action
                                }
                            }
                        }
                    }
                }

                // The story.
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 10

                    PLInputFrame {
                        Layout.fillWidth: true
                        implicitHeight: titleField.implicitHeight
                        color: "transparent"
                        border.width: 0
                        input: titleField

                        TextInput {
                            id: titleField
                            objectName: "composerTitle"
                            anchors.fill: parent
                            text: root.model.title
                            font: Theme.display(20, Font.DemiBold)
                            color: Theme.palette.ink
                            selectionColor: Theme.palette.brand
                            clip: true
                            onTextEdited: root.model.title = text

                            Text {
                                anchors.fill: parent
                                visible: titleField.text.length === 0
                                text: "Un titre"
                                textFormat: Text.PlainText
                                font: titleField.font
                                color: Theme.palette.inkMuted
                                opacity: 0.7
                            }
                        }
                    }
                    Rectangle {
                        Layout.fillWidth: true
                        implicitHeight: 1
                        color: Theme.palette.line
                    }
                    TextEdit {
                        id: noteField
                        objectName: "composerNote"
                        Layout.fillWidth: true
                        readonly property real lineHeight: fontMetrics.lineSpacing
                        Layout.preferredHeight: Math.max(3 * lineHeight, Math.min(10 * lineHeight, contentHeight))
                        text: root.model.note
                        wrapMode: TextEdit.Wrap
                        font: Theme.ui(15, Font.Normal)
                        color: Theme.palette.ink
                        selectionColor: Theme.palette.brand
                        clip: true
                        onTextChanged: {
                            if (text !== root.model.note)
                                root.model.note = text
                        }

                        FontMetrics {
                            id: fontMetrics
                            font: noteField.font
                        }
                        Text {
                            anchors.left: parent.left
                            anchors.right: parent.right
                            visible: noteField.text.length === 0
                            text: "Racontez ce moment…"
                            textFormat: Text.PlainText
                            font: noteField.font
                            color: Theme.palette.inkMuted
                            opacity: 0.7
                        }
                    }
                }

                // Where and when.
                Rectangle {
                    objectName: "composerMomentBox"
                    Layout.fillWidth: true
                    implicitHeight: box.implicitHeight + 24
                    radius: 10
                    color: Theme.palette.panelAlt

                    ColumnLayout {
                        id: box
                        x: 12
                        y: 12
                        width: parent.width - 24
                        spacing: 10

                        RowLayout {
                            Layout.fillWidth: true
                            spacing: 8

                            PLSymbol {
                                name: "mappin.and.ellipse"
                                size: 13
                                color: Theme.palette.brand
                            }
                            Text {
                                objectName: "composerSummary"
                                Layout.fillWidth: true
                                text: root.model.summary
                                textFormat: Text.PlainText
                                wrapMode: Text.Wrap
                                font: Theme.ui(13, Font.Normal)
                                color: Theme.palette.inkMuted
                            }
                            PLSymbol {
                                name: root.model.editsDate ? "chevron.up" : "chevron.down"
                                size: 10
                                color: Theme.palette.inkMuted
                            }
                            TapHandler {
                                onTapped: root.model.editsDate = !root.model.editsDate
                            }
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            visible: root.model.editsDate
                            spacing: 8

                            Text {
                                text: "Pris le " + root.model.capturedText
                                textFormat: Text.PlainText
                                font: Theme.ui(15, Font.Normal)
                                color: Theme.palette.ink
                            }
                            Row {
                                spacing: 6
                                Repeater {
                                    model: [
                                        { label: "−1 j", minutes: -1440 },
                                        { label: "−1 h", minutes: -60 },
                                        { label: "−10 min", minutes: -10 },
                                        { label: "+10 min", minutes: 10 },
                                        { label: "+1 h", minutes: 60 }
                                    ]
                                    delegate: PLSecondaryButtonStyle {
                                        required property var modelData
                                        text: modelData.label
                                        onClicked: root.model.shiftCapture(modelData.minutes)
                                    }
                                }
                            }
                            Text {
                                visible: root.model.hasPosition
                                text: root.model.coordinateText
                                textFormat: Text.PlainText
                                font: Theme.mono(12, Font.Medium)
                                color: Theme.palette.inkMuted
                            }
                        }
                        Text {
                            objectName: "composerNoPosition"
                            Layout.fillWidth: true
                            visible: !root.model.hasPosition
                            text: "Aucune position connue : lancez le suivi ou attendez un point GPS. C'est elle qui pose le moment sur la trace."
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            font: Theme.ui(12, Font.Normal)
                            color: Theme.palette.warn
                        }
                        Text {
                            objectName: "composerOffline"
                            Layout.fillWidth: true
                            visible: root.model.hasPosition && !root.model.isOnline
                            text: "Sans réseau, le moment est gardé ici et partira au retour du signal, à sa place sur la trace."
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            font: Theme.ui(12, Font.Normal)
                            color: Theme.palette.inkMuted
                        }
                    }
                }
            }
        }
    }
}
