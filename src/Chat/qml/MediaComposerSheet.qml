import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Chat

// The sheet of one picked medium: "Préparation du média…", the failure with "Fermer", or the
// preview with its kind, size, caption, the store's progress, the metered-link warning and
// "Envoyer" / "Choisir un autre média" ("Annuler l'envoi" while sending).
Item {
    id: root

    required property MediaComposerModel model

    objectName: "mediaComposerSheet"
    Component.onCompleted: model.start()

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.margins: 10

            Button {
                objectName: "composerSheetCancel"
                flat: true
                text: "Annuler"
                onClicked: root.model.cancel()
            }
            Text {
                objectName: "composerSheetTitle"
                Layout.fillWidth: true
                text: root.model.title
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignHCenter
                font: Theme.ui(15, Font.DemiBold)
                color: Theme.palette.ink
            }
            Item {
                implicitWidth: 70
            }
        }
        ColumnLayout {
            objectName: "composerPreparing"
            visible: root.model.face === MediaComposerModel.Preparing
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 12

            Item {
                Layout.fillHeight: true
            }
            BusyIndicator {
                Layout.alignment: Qt.AlignHCenter
                running: parent.visible
            }
            Text {
                Layout.alignment: Qt.AlignHCenter
                text: "Préparation du média…"
                textFormat: Text.PlainText
                font: Theme.ui(14, Font.Normal)
                color: Theme.palette.inkMuted
            }
            Item {
                Layout.fillHeight: true
            }
        }
        ColumnLayout {
            objectName: "composerFailure"
            visible: root.model.face === MediaComposerModel.Failed
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.margins: 16
            spacing: 12

            PLBanner {
                Layout.fillWidth: true
                tone: PLTone.Danger
                systemImage: "exclamationmark.triangle"
                message: root.model.error
            }
            PLSecondaryButtonStyle {
                objectName: "composerClose"
                text: "Fermer"
                onClicked: root.model.cancel()
            }
            Item {
                Layout.fillHeight: true
            }
        }
        ColumnLayout {
            objectName: "composerPreview"
            visible: root.model.face === MediaComposerModel.Preview
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.margins: 16
            spacing: 14

            MediaImageItem {
                objectName: "composerPicture"
                visible: root.model.hasPreviewImage
                readonly property real ratio: root.model.hasPreviewImage
                    ? root.model.previewSize.width / root.model.previewSize.height : 1
                readonly property real shownHeight: visible ? Math.min(320, Math.max(0, root.width - 32) / ratio) : 0
                Layout.alignment: Qt.AlignHCenter
                Layout.preferredHeight: shownHeight
                Layout.preferredWidth: shownHeight * ratio
                radius: 6
                image: root.model.previewImage

                Rectangle {
                    objectName: "composerVideoBadge"
                    visible: root.model.isVideo
                    anchors.left: parent.left
                    anchors.bottom: parent.bottom
                    anchors.margins: 10
                    width: badge.implicitWidth + 16
                    height: badge.implicitHeight + 8
                    radius: height / 2
                    color: Qt.rgba(0, 0, 0, 0.55)

                    RowLayout {
                        id: badge
                        anchors.centerIn: parent
                        spacing: 4

                        PLSymbol {
                            name: "play.fill"
                            size: 11
                            color: "white"
                        }
                        Text {
                            text: root.model.videoDurationText
                            textFormat: Text.PlainText
                            font: Theme.mono(11, Font.Medium)
                            color: "white"
                        }
                    }
                }
            }
            RowLayout {
                Layout.fillWidth: true

                PLEyebrow {
                    objectName: "composerKind"
                    text: root.model.kindLabel
                }
                Item {
                    Layout.fillWidth: true
                }
                Text {
                    objectName: "composerSize"
                    text: root.model.sizeText
                    textFormat: Text.PlainText
                    font: Theme.mono(11, Font.Normal)
                    color: Theme.palette.inkMuted
                }
            }
            Rectangle {
                Layout.fillWidth: true
                implicitHeight: Math.min(caption.implicitHeight, 4 * 20) + 20
                radius: 5
                color: Theme.palette.panelAlt
                border.width: 1
                border.color: Theme.palette.line

                Flickable {
                    id: captionFlick
                    anchors.fill: parent
                    anchors.margins: 10
                    contentHeight: caption.implicitHeight
                    clip: true

                    TextEdit {
                        id: caption
                        objectName: "composerCaption"
                        width: captionFlick.width
                        wrapMode: TextEdit.Wrap
                        textFormat: TextEdit.PlainText
                        font: Theme.ui(14, Font.Normal)
                        color: Theme.palette.ink
                        selectionColor: Theme.palette.brand
                        selectedTextColor: Theme.palette.onBrand
                        selectByMouse: true
                        text: root.model.caption
                        onTextChanged: {
                            if (text !== root.model.caption)
                                root.model.caption = text
                        }
                        Text {
                            visible: caption.text.length === 0
                            text: "Légende (facultative)"
                            textFormat: Text.PlainText
                            font: caption.font
                            color: Theme.palette.inkMuted
                        }
                    }
                }
            }
            ColumnLayout {
                objectName: "composerProgressBlock"
                visible: root.model.hasProgress
                Layout.fillWidth: true
                spacing: 6

                RowLayout {
                    Layout.fillWidth: true

                    Text {
                        text: root.model.progressLabel
                        textFormat: Text.PlainText
                        font: Theme.ui(12, Font.Normal)
                        color: Theme.palette.inkMuted
                    }
                    Item {
                        Layout.fillWidth: true
                    }
                    Text {
                        text: root.model.progressPercent
                        textFormat: Text.PlainText
                        font: Theme.mono(11, Font.Normal)
                        color: Theme.palette.inkMuted
                    }
                }
                PLProgressBar {
                    Layout.fillWidth: true
                    value: root.model.progressFraction
                    tone: PLTone.Brand
                }
            }
            PLBanner {
                objectName: "composerSheetError"
                visible: root.model.error.length > 0
                Layout.fillWidth: true
                tone: PLTone.Danger
                systemImage: "exclamationmark.triangle"
                message: root.model.error
            }
            PLBanner {
                objectName: "composerMetered"
                visible: root.model.showsMeteredWarning
                Layout.fillWidth: true
                tone: PLTone.Warn
                systemImage: "antenna.radiowaves.left.and.right"
                message: "Liaison mesurée ou limitée : l'envoi peut être long et consommer votre forfait."
            }
            Item {
                Layout.fillHeight: true
            }
            PLSecondaryButtonStyle {
                objectName: "composerCancelSending"
                visible: root.model.isSending
                Layout.fillWidth: true
                text: "Annuler l'envoi"
                onClicked: root.model.cancelSending()
            }
            PLPrimaryButtonStyle {
                objectName: "composerSend"
                visible: !root.model.isSending
                Layout.fillWidth: true
                tone: PLTone.Brand
                text: "Envoyer"
                onClicked: root.model.sendNow()
            }
            PLSecondaryButtonStyle {
                objectName: "composerChooseAnother"
                visible: !root.model.isSending
                Layout.fillWidth: true
                text: "Choisir un autre média"
                onClicked: root.model.chooseAnother()
            }
        }
    }
}
