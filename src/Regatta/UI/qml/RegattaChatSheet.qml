import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import PelorinLink.Chat
import PelorinLink.Design
import PelorinLink.Regatta
import PelorinLink.Regatta.UI

// The fleet chat of the followed race: the race instructions above the messages when there are
// any, one row per message (the sender, the time, the text as typed, every message alike) under
// its day heading, the newest brought into view when the count changes, and the composer; a
// failed send or poll shows "Chat indisponible." above it. `model` is a RaceChatSheetModel.
Rectangle {
    id: root

    required property RaceChatSheetModel model

    signal closeRequested()

    objectName: "regattaChatSheet"
    implicitWidth: 420
    implicitHeight: 480
    color: Theme.palette.canvas

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.margins: 14

            Button {
                objectName: "chatCloseButton"
                text: "Fermer"
                flat: true
                onClicked: root.closeRequested()
            }
            Text {
                Layout.fillWidth: true
                text: "Chat de la régate"
                textFormat: Text.PlainText
                font: Theme.ui(15, Font.DemiBold)
                color: Theme.palette.ink
                horizontalAlignment: Text.AlignHCenter
            }
            Item {
                implicitWidth: 60
            }
        }
        ListView {
            id: list
            objectName: "chatMessages"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            spacing: 10
            boundsBehavior: Flickable.StopAtBounds
            model: root.model.thread
            leftMargin: 16
            rightMargin: 16
            topMargin: 8
            bottomMargin: 8
            ScrollBar.vertical: ScrollBar {
                policy: ScrollBar.AsNeeded
            }
            // only a change of the count brings the newest message into view, not the opening
            Connections {
                target: root.model
                function onCountChanged() {
                    if (root.model.count > 0)
                        Qt.callLater(() => list.positionViewAtEnd());
                }
            }

            header: ColumnLayout {
                width: ListView.view.width - 32
                spacing: 8

                PLEyebrow {
                    objectName: "chatNoticeHeader"
                    visible: root.model.hasNotice
                    text: "Instructions de course"
                }
                RegattaNoticeText {
                    objectName: "chatNotice"
                    visible: root.model.hasNotice
                    Layout.fillWidth: true
                    lines: root.model.noticeLines
                    maximumLineCount: 4
                    onLinkActivated: link => root.model.openLink(link)
                }
                Text {
                    objectName: "chatEmptyText"
                    visible: root.model.count === 0
                    Layout.fillWidth: true
                    Layout.topMargin: 6
                    text: "Aucun message."
                    textFormat: Text.PlainText
                    font: Theme.ui(15, Font.Normal)
                    color: Theme.palette.inkMuted
                }
                Item {
                    implicitHeight: 4
                }
            }

            delegate: ColumnLayout {
                id: row

                required property int index
                required property string entryId
                required property string senderName
                required property string body
                required property string timeText
                required property bool startsDay
                required property string dayLabel

                objectName: "chatRow-" + entryId
                width: ListView.view.width - 32
                spacing: 2

                RowLayout {
                    visible: row.startsDay
                    Layout.fillWidth: true
                    Layout.bottomMargin: 6
                    spacing: 8

                    Rectangle {
                        Layout.fillWidth: true
                        implicitHeight: 1
                        color: Theme.palette.line
                    }
                    PLEyebrow {
                        text: row.dayLabel
                    }
                    Rectangle {
                        Layout.fillWidth: true
                        implicitHeight: 1
                        color: Theme.palette.line
                    }
                }
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 8

                    Text {
                        objectName: "chatSender-" + row.entryId
                        text: row.senderName
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        Layout.fillWidth: true
                        font: Theme.ui(12, Font.Bold)
                        color: Theme.palette.ink
                    }
                    Text {
                        objectName: "chatTime-" + row.entryId
                        text: row.timeText
                        textFormat: Text.PlainText
                        font: Theme.ui(11, Font.Normal)
                        color: Theme.palette.inkMuted
                    }
                }
                TextEdit {
                    objectName: "chatBody-" + row.entryId
                    Layout.fillWidth: true
                    text: row.body
                    textFormat: TextEdit.PlainText
                    readOnly: true
                    selectByMouse: true
                    wrapMode: TextEdit.Wrap
                    font: Theme.ui(15, Font.Normal)
                    color: Theme.palette.ink
                    selectionColor: Theme.palette.brand
                    selectedTextColor: Theme.palette.onBrand
                }
            }
        }
        Text {
            objectName: "chatErrorText"
            visible: root.model.error.length > 0
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            text: root.model.error
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: Theme.ui(12, Font.Normal)
            color: Theme.palette.warn
        }
        RowLayout {
            Layout.fillWidth: true
            Layout.margins: 10
            spacing: 8

            TextArea {
                id: field
                objectName: "chatField"
                Layout.fillWidth: true
                placeholderText: "Message à la flotte…"
                textFormat: TextEdit.PlainText
                wrapMode: TextEdit.Wrap
                Accessible.name: "Message à la flotte"
                Component.onCompleted: text = root.model.draft
                onTextChanged: if (text !== root.model.draft) root.model.draft = text
                Keys.onReturnPressed: event => {
                    if (event.modifiers & Qt.ShiftModifier) {
                        event.accepted = false;
                        return;
                    }
                    root.model.send();
                }
                Keys.onEnterPressed: root.model.send()
                Connections {
                    target: root.model
                    function onChanged() {
                        if (field.text !== root.model.draft)
                            field.text = root.model.draft;
                    }
                }
            }
            PLIconButton {
                objectName: "chatSendButton"
                symbol: "paperplane.fill"
                label: "Envoyer le message de régate"
                tint: Theme.palette.brand
                symbolSize: 18
                frameWidth: 34
                frameHeight: 34
                enabled: root.model.canSend
                onClicked: root.model.send()
            }
        }
    }
}
