import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Chat

// The bottom strip of a conversation: the error banner (a tap clears it), the regatta media
// notice, the send progress with "Annuler", then either the voice bar while recording or the
// input capsule with the media buttons and the send or microphone button.
Rectangle {
    id: root

    required property ChatConversationModel model
    readonly property alias field: field

    objectName: "chatComposer"
    implicitHeight: rows.implicitHeight + 14
    color: Theme.palette.panel

    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: 1
        color: Theme.palette.line
    }
    ColumnLayout {
        id: rows
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.topMargin: 6
        spacing: 8

        PLBanner {
            objectName: "composerError"
            visible: root.model.bannerText.length > 0
            Layout.fillWidth: true
            Layout.leftMargin: 12
            Layout.rightMargin: 12
            tone: PLTone.Warn
            systemImage: "exclamationmark.triangle"
            message: root.model.bannerText

            TapHandler {
                onTapped: root.model.clearError()
            }
        }
        PLBanner {
            objectName: "composerMediaNotice"
            visible: root.model.showMediaNotice
            Layout.fillWidth: true
            Layout.leftMargin: 12
            Layout.rightMargin: 12
            tone: PLTone.Neutral
            systemImage: "info.circle"
            message: "Le chat de régate n'accepte que du texte. Les photos et vidéos passent par le chat du bord."
        }
        RowLayout {
            objectName: "composerProgress"
            visible: root.model.progressLabel.length > 0
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            spacing: 8

            BusyIndicator {
                implicitWidth: 16
                implicitHeight: 16
                running: parent.visible
            }
            Text {
                text: root.model.progressLabel
                textFormat: Text.PlainText
                font: Theme.ui(12, Font.Normal)
                color: Theme.palette.inkMuted
            }
            Item {
                Layout.fillWidth: true
            }
            Button {
                flat: true
                text: "Annuler"
                font: Theme.ui(12, Font.Normal)
                onClicked: root.model.cancelSending()
            }
        }
        RowLayout {
            objectName: "voiceBar"
            visible: root.model.isRecording
            Layout.fillWidth: true
            Layout.leftMargin: 14
            Layout.rightMargin: 14
            Layout.preferredHeight: 52
            spacing: 12

            ComposerRoundButton {
                objectName: "voiceCancel"
                symbol: "trash"
                symbolSize: 16
                symbolColor: Theme.palette.danger
                fill: "transparent"
                accessibleName: "Annuler l'enregistrement"
                onClicked: root.model.cancelVoice()
            }
            Rectangle {
                objectName: "voiceLevel"
                implicitWidth: 10
                implicitHeight: 10
                radius: 5
                color: Theme.palette.danger
                opacity: root.model.levelOpacity
            }
            Text {
                objectName: "voiceTime"
                text: root.model.recordingTime
                textFormat: Text.PlainText
                font: Theme.mono(17, Font.Medium)
                color: Theme.palette.ink
            }
            Item {
                Layout.fillWidth: true
            }
            ComposerRoundButton {
                objectName: "voiceSend"
                symbol: "paperplane.fill"
                accessibleName: "Arrêter et envoyer"
                onClicked: root.model.stopAndSend()
            }
        }
        RowLayout {
            objectName: "composerInput"
            visible: !root.model.isRecording
            Layout.fillWidth: true
            Layout.leftMargin: 10
            Layout.rightMargin: 10
            Layout.bottomMargin: 8
            spacing: 8

            Rectangle {
                objectName: "composerCapsule"
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignBottom
                implicitHeight: capsule.implicitHeight + 10
                radius: 20
                color: Theme.palette.panelAlt
                border.width: 1
                border.color: Theme.palette.line

                RowLayout {
                    id: capsule
                    anchors.fill: parent
                    anchors.leftMargin: 6
                    anchors.rightMargin: 6
                    anchors.topMargin: 5
                    anchors.bottomMargin: 5
                    spacing: 6

                    Flickable {
                        id: flick
                        Layout.fillWidth: true
                        Layout.alignment: Qt.AlignBottom
                        Layout.leftMargin: 10
                        implicitHeight: Math.min(field.implicitHeight, field.font.pixelSize * 1.35 * 5 + 14)
                        contentHeight: field.implicitHeight
                        contentWidth: width
                        clip: true
                        boundsBehavior: Flickable.StopAtBounds

                        TextEdit {
                            id: field
                            objectName: "composerField"
                            width: flick.width
                            topPadding: 7
                            bottomPadding: 7
                            wrapMode: TextEdit.Wrap
                            textFormat: TextEdit.PlainText
                            font: Theme.ui(15, Font.Normal)
                            color: Theme.palette.ink
                            selectionColor: Theme.palette.brand
                            selectedTextColor: Theme.palette.onBrand
                            selectByMouse: true
                            text: root.model.draft
                            onTextChanged: {
                                if (text !== root.model.draft)
                                    root.model.draft = text
                            }
                            onCursorRectangleChanged: {
                                if (cursorRectangle.y + cursorRectangle.height > flick.contentY + flick.height)
                                    flick.contentY = cursorRectangle.y + cursorRectangle.height - flick.height
                                else if (cursorRectangle.y < flick.contentY)
                                    flick.contentY = cursorRectangle.y
                            }
                            Connections {
                                target: root.model
                                function onDraftChanged() {
                                    if (field.text !== root.model.draft)
                                        field.text = root.model.draft
                                }
                            }
                            Text {
                                anchors.fill: parent
                                anchors.topMargin: parent.topPadding
                                visible: field.text.length === 0
                                text: "Message"
                                textFormat: Text.PlainText
                                font: field.font
                                color: Theme.palette.inkMuted
                            }
                        }
                    }
                    CapsuleButton {
                        objectName: "libraryButton"
                        visible: root.model.acceptsMedia
                        symbol: "photo.on.rectangle"
                        accessibleName: "Photothèque"
                        onClicked: {
                            field.focus = false
                            root.model.pick("library")
                        }
                    }
                    CapsuleButton {
                        objectName: "fileButton"
                        visible: root.model.acceptsMedia
                        symbol: "paperclip"
                        accessibleName: "Joindre un fichier (JPEG, MP4, audio)"
                        onClicked: {
                            field.focus = false
                            root.model.pick("file")
                        }
                    }
                    CapsuleButton {
                        objectName: "mediaUnavailableButton"
                        visible: !root.model.acceptsMedia
                        symbol: "camera.fill"
                        dimmed: true
                        accessibleName: "Médias indisponibles sur ce canal"
                        onClicked: root.model.runMediaNotice()
                    }
                }
            }
            ComposerRoundButton {
                objectName: "sendButton"
                visible: root.model.canSend
                Layout.alignment: Qt.AlignBottom
                symbol: "arrow.up"
                font.weight: Font.DemiBold
                accessibleName: "Envoyer"
                onClicked: root.model.submit()
            }
            ComposerRoundButton {
                objectName: "micButton"
                visible: !root.model.canSend
                Layout.alignment: Qt.AlignBottom
                symbol: "mic.fill"
                symbolColor: root.model.acceptsMedia ? Theme.palette.onBrand : Theme.palette.inkMuted
                fill: root.model.acceptsMedia ? Theme.palette.brand : Theme.palette.panelAlt
                opacity: root.model.acceptsMedia ? 1 : 0.55
                accessibleName: "Enregistrer un message vocal"
                onClicked: {
                    field.focus = false
                    root.model.tapMicrophone()
                }
            }
        }
    }

    component CapsuleButton: Item {
        id: capsuleButton
        property string symbol
        property string accessibleName
        property bool dimmed: false
        signal clicked()
        Layout.alignment: Qt.AlignBottom
        implicitWidth: 34
        implicitHeight: 34
        Accessible.role: Accessible.Button
        Accessible.name: accessibleName

        PLSymbol {
            anchors.centerIn: parent
            name: capsuleButton.symbol
            size: 17
            color: Theme.palette.inkMuted
            opacity: capsuleButton.dimmed ? 0.5 : 1
        }
        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: capsuleButton.clicked()
        }
    }
    component ComposerRoundButton: Item {
        id: roundButton
        property string symbol
        property string accessibleName
        property real symbolSize: 17
        property color symbolColor: Theme.palette.onBrand
        property color fill: Theme.palette.brand
        property alias font: glyph.font
        signal clicked()
        implicitWidth: 40
        implicitHeight: 40
        Accessible.role: Accessible.Button
        Accessible.name: accessibleName

        Rectangle {
            anchors.fill: parent
            radius: width / 2
            color: roundButton.fill
        }
        PLSymbol {
            id: glyph
            anchors.centerIn: parent
            name: roundButton.symbol
            size: roundButton.symbolSize
            color: roundButton.symbolColor
        }
        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: roundButton.clicked()
        }
    }
}
