import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Chat

// The screen of one chat channel: the messages by day over the composer, with the sheets of
// the media composer, the edit, the share link and the delete confirmation. Embedded, it is
// the thread and the composer only; full, it adds the title and the share-link button.
Rectangle {
    id: root

    required property ChatConversationModel model
    property bool embedded: false
    property bool active: true

    objectName: "chatConversation"
    color: embedded ? "transparent" : Theme.palette.canvas

    onActiveChanged: active ? model.start() : model.stop()
    Component.onCompleted: {
        if (active)
            model.start()
    }
    Component.onDestruction: model.stop()

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        RowLayout {
            objectName: "conversationHeader"
            visible: !root.embedded
            Layout.fillWidth: true
            Layout.leftMargin: 14
            Layout.rightMargin: 8
            Layout.preferredHeight: 44
            spacing: 8

            Text {
                objectName: "conversationTitle"
                Layout.fillWidth: true
                text: root.model.subject
                textFormat: Text.PlainText
                font: Theme.ui(15, Font.DemiBold)
                color: Theme.palette.ink
                elide: Text.ElideRight
            }
            Item {
                objectName: "shareButton"
                visible: root.model.hasVessel
                implicitWidth: 36
                implicitHeight: 36
                Accessible.role: Accessible.Button
                Accessible.name: "Lien de partage"

                PLSymbol {
                    anchors.centerIn: parent
                    name: "square.and.arrow.up"
                    size: 15
                    color: Theme.palette.brand
                }
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: root.model.openShare()
                }
            }
        }
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            ListView {
                id: thread
                objectName: "chatThread"
                anchors.fill: parent
                anchors.leftMargin: 14
                anchors.rightMargin: 14
                topMargin: 12
                bottomMargin: 6
                spacing: 10
                clip: true
                model: root.model.thread
                cacheBuffer: 600
                delegate: ChatBubble {
                    width: ListView.view.width
                    conversation: root.model
                }
                ScrollBar.vertical: ScrollBar {
                    policy: ScrollBar.AsNeeded
                }
                // Follows the newest message until the user scrolls away from it.
                property bool followsEnd: true
                function scrollToEnd() {
                    followsEnd = true
                    if (count > 0)
                        Qt.callLater(() => thread.positionViewAtEnd())
                }
                onMovementEnded: followsEnd = atYEnd
                onContentHeightChanged: {
                    if (followsEnd && count > 0)
                        Qt.callLater(() => thread.positionViewAtEnd())
                }
                Component.onCompleted: scrollToEnd()
                onCountChanged: scrollToEnd()
                Connections {
                    target: root.model.thread
                    function onLastEntryIdChanged() {
                        thread.scrollToEnd()
                    }
                }
            }
            Item {
                objectName: "conversationEmpty"
                anchors.fill: parent
                visible: thread.count === 0

                BusyIndicator {
                    objectName: "conversationLoading"
                    anchors.centerIn: parent
                    visible: !root.model.hasLoaded
                    running: visible
                }
                ColumnLayout {
                    anchors.centerIn: parent
                    width: Math.min(parent.width - 48, 420)
                    visible: root.model.hasLoaded
                    spacing: 12

                    PLEmptyState {
                        Layout.fillWidth: true
                        systemImage: "bubble.left.and.bubble.right"
                        title: root.model.emptyTitle
                        message: root.model.emptyMessage
                    }
                    PLSecondaryButtonStyle {
                        objectName: "createShareButton"
                        visible: root.model.hasVessel
                        Layout.alignment: Qt.AlignHCenter
                        Layout.maximumWidth: 260
                        text: "Créer et partager le lien"
                        onClicked: root.model.openShare()
                    }
                }
            }
        }
        ChatComposer {
            id: composer
            Layout.fillWidth: true
            model: root.model
            Connections {
                target: composer.field
                function onActiveFocusChanged() {
                    if (composer.field.activeFocus)
                        thread.scrollToEnd()
                }
            }
        }
    }

    Loader {
        anchors.fill: parent
        active: root.model.mediaComposer !== null
        sourceComponent: ChatSheetFrame {
            MediaComposerSheet {
                anchors.fill: parent
                model: root.model.mediaComposer
            }
        }
    }
    Loader {
        anchors.fill: parent
        active: root.model.isEditing
        sourceComponent: ChatSheetFrame {
            ChatEditSheet {
                anchors.fill: parent
                model: root.model
            }
        }
    }
    Loader {
        anchors.fill: parent
        active: root.model.shareModel !== null
        sourceComponent: ChatSheetFrame {
            sheetHeight: 640
            ShareLinkSheet {
                anchors.fill: parent
                model: root.model.shareModel
                onCloseRequested: root.model.closeShare()
            }
        }
    }
    PLConfirmDialog {
        id: deleteDialog
        objectName: "deleteDialog"
        property string target
        isPresented: root.model.isConfirmingDelete
        onIsPresentedChanged: {
            if (isPresented)
                target = root.model.pendingDeleteId
        }
        title: root.model.deleteTitle
        message: "Il disparaît pour le bord et pour la terre."
        confirmTitle: "Supprimer"
        confirmTone: PLTone.Danger
        cancelTitle: "Annuler"
        onDismissed: root.model.cancelDelete()
        onConfirmed: root.model.deleteConfirmed(target)
    }

    // A sheet over the conversation: the backdrop takes every click, the sheet sits in the middle.
    component ChatSheetFrame: Rectangle {
        id: frame
        default property alias content: sheet.data
        property real sheetHeight: 520
        color: Qt.rgba(0, 0, 0, 0.35)

        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.AllButtons
            hoverEnabled: true
            onWheel: wheel => wheel.accepted = true
        }
        Rectangle {
            id: sheet
            anchors.centerIn: parent
            width: Math.min(frame.width - 24, 480)
            height: Math.min(frame.height - 24, frame.sheetHeight)
            radius: 10
            color: Theme.palette.canvas
            border.width: 1
            border.color: Theme.palette.line
            clip: true
        }
    }
}
