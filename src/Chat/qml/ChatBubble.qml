import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Chat

// One message of the thread: its day heading when it opens a day, the sender (others only),
// the bubble with its media and text, and the footer with the time and state, or the failure
// with "Réessayer" and "Supprimer". Own messages sit on the trailing side in the brand colour.
Item {
    id: root

    required property string entryId
    required property bool isMine
    required property string senderName
    required property string body
    required property string timeText
    required property bool isSending
    required property string failure
    required property bool edited
    required property bool canEdit
    required property bool canDelete
    required property bool startsDay
    required property string dayLabel
    required property MediaBubbleModel mediaModel
    required property AudioBubbleModel audioModel
    required property VideoViewerModel videoModel
    required property var previewImage
    required property size previewSize
    required property string actionsLabel
    property ChatConversationModel conversation

    readonly property real bubbleMaxWidth: Math.max(120, width - 56)
    readonly property bool hasActions: canEdit || canDelete

    objectName: "chatBubble_" + entryId
    implicitHeight: column.implicitHeight

    ColumnLayout {
        id: column
        width: parent.width
        spacing: 10

        RowLayout {
            objectName: "dayHeading"
            visible: root.startsDay
            Layout.fillWidth: true
            Layout.topMargin: 2
            Layout.bottomMargin: 2
            spacing: 8

            Rectangle {
                Layout.fillWidth: true
                implicitHeight: 1
                color: Theme.palette.line
            }
            PLEyebrow {
                text: root.dayLabel
            }
            Rectangle {
                Layout.fillWidth: true
                implicitHeight: 1
                color: Theme.palette.line
            }
        }
        ColumnLayout {
            Layout.alignment: root.isMine ? Qt.AlignRight : Qt.AlignLeft
            Layout.maximumWidth: root.bubbleMaxWidth
            spacing: 3

            PLEyebrow {
                objectName: "bubbleSender"
                visible: !root.isMine
                leftPadding: 2
                text: root.senderName
            }
            Rectangle {
                id: bubble
                objectName: "bubble"
                Layout.alignment: root.isMine ? Qt.AlignRight : Qt.AlignLeft
                implicitWidth: content.implicitWidth + 20
                implicitHeight: content.implicitHeight + 16
                radius: 6
                color: root.isMine ? Theme.palette.brand : Theme.palette.panelAlt
                border.width: root.isMine ? 0 : 1
                border.color: Theme.palette.line
                opacity: root.isSending ? 0.7 : 1

                ColumnLayout {
                    id: content
                    x: 10
                    y: 8
                    spacing: 8

                    Loader {
                        active: root.mediaModel !== null
                        visible: active
                        sourceComponent: MediaBubble {
                            model: root.mediaModel
                            onDark: root.isMine
                        }
                    }
                    Loader {
                        active: root.audioModel !== null
                        visible: active
                        sourceComponent: AudioBubble {
                            model: root.audioModel
                            onDark: root.isMine
                        }
                    }
                    MediaImageItem {
                        objectName: "bubblePreview"
                        visible: root.mediaModel === null && root.audioModel === null && root.previewSize.width > 0
                        implicitWidth: visible ? Math.min(240, root.previewSize.width) : 0
                        implicitHeight: visible ? implicitWidth * root.previewSize.height / root.previewSize.width : 0
                        radius: 6
                        image: root.previewImage
                    }
                    Text {
                        objectName: "bubbleText"
                        visible: root.body.length > 0
                        Layout.maximumWidth: root.bubbleMaxWidth - 20
                        text: root.body
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font: Theme.ui(15, Font.Normal)
                        color: root.isMine ? Theme.palette.onBrand : Theme.palette.ink
                    }
                }
            }
            ColumnLayout {
                objectName: "bubbleFailure"
                visible: root.failure.length > 0
                Layout.alignment: Qt.AlignRight
                spacing: 4

                RowLayout {
                    Layout.alignment: Qt.AlignRight
                    spacing: 5

                    PLStatusDot {
                        tone: PLTone.Danger
                    }
                    Text {
                        Layout.maximumWidth: root.bubbleMaxWidth - 20
                        text: root.failure
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        horizontalAlignment: Text.AlignRight
                        font: Theme.ui(11, Font.Normal)
                        color: Theme.palette.danger
                    }
                }
                RowLayout {
                    Layout.alignment: Qt.AlignRight
                    spacing: 12

                    Button {
                        objectName: "retryButton"
                        flat: true
                        implicitHeight: 30
                        text: "Réessayer"
                        font: Theme.ui(12, Font.DemiBold)
                        onClicked: root.conversation.retry(root.entryId)
                    }
                    Button {
                        objectName: "discardButton"
                        flat: true
                        implicitHeight: 30
                        text: "Supprimer"
                        font: Theme.ui(12, Font.Normal)
                        contentItem: Text {
                            text: "Supprimer"
                            textFormat: Text.PlainText
                            font: Theme.ui(12, Font.Normal)
                            color: Theme.palette.inkMuted
                            verticalAlignment: Text.AlignVCenter
                        }
                        onClicked: root.conversation.discard(root.entryId)
                    }
                }
            }
            RowLayout {
                objectName: "bubbleFooter"
                visible: root.failure.length === 0
                Layout.alignment: root.isMine ? Qt.AlignRight : Qt.AlignLeft
                Layout.leftMargin: 2
                Layout.rightMargin: 2
                spacing: 5

                Text {
                    objectName: "bubbleTime"
                    text: root.timeText
                    textFormat: Text.PlainText
                    font: Theme.mono(10, Font.Medium)
                    color: Theme.palette.inkMuted
                }
                Text {
                    objectName: "bubbleSending"
                    visible: root.isSending
                    text: "envoi…"
                    textFormat: Text.PlainText
                    font: Theme.ui(10, Font.Normal)
                    color: Theme.palette.inkMuted
                }
                Text {
                    objectName: "bubbleEdited"
                    visible: root.edited
                    text: "modifié"
                    textFormat: Text.PlainText
                    font: Theme.ui(10, Font.Normal)
                    color: Theme.palette.inkMuted
                }
                Item {
                    objectName: "bubbleActions"
                    visible: root.hasActions
                    implicitWidth: 28
                    implicitHeight: 22
                    Accessible.role: Accessible.ButtonMenu
                    Accessible.name: root.actionsLabel

                    PLSymbol {
                        anchors.centerIn: parent
                        name: "ellipsis"
                        size: 12
                        font.weight: Font.DemiBold
                        color: Theme.palette.inkMuted
                    }
                    MouseArea {
                        anchors.fill: parent
                        cursorShape: Qt.PointingHandCursor
                        onClicked: actions.popup()
                    }
                }
            }
        }
    }
    TapHandler {
        acceptedButtons: Qt.RightButton
        enabled: root.hasActions
        onTapped: actions.popup()
    }
    Menu {
        id: actions
        objectName: "bubbleMenu"

        MenuItem {
            objectName: "editItem"
            text: "Modifier"
            icon.name: "pencil"
            visible: root.canEdit
            height: visible ? implicitHeight : 0
            onTriggered: root.conversation.beginEdit(root.entryId)
        }
        MenuItem {
            objectName: "deleteItem"
            text: "Supprimer"
            icon.name: "trash"
            destructive: true
            visible: root.canDelete
            height: visible ? implicitHeight : 0
            onTriggered: root.conversation.requestDelete(root.entryId)
        }
    }

    Loader {
        active: root.mediaModel !== null && root.mediaModel.showsFullScreen
        sourceComponent: root.videoModel !== null ? videoViewer : imageViewer
    }
    Component {
        id: imageViewer
        ImageViewer {
            model: root.mediaModel
        }
    }
    Component {
        id: videoViewer
        VideoViewer {
            model: root.videoModel
            onClosed: root.mediaModel.showsFullScreen = false
        }
    }
}
