import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Chat
import PelorinLink.Carnet

// One moment as a card: its medium (the published bubble, the waiting thumbnail or the
// placeholder) above the time, the pending marker, the title, the story and the position.
// The menu's "Supprimer" asks the card's owner, which decides what deleting means.
Rectangle {
    id: root

    required property MomentCard card

    signal deleteRequested()

    objectName: "momentRow"
    implicitHeight: column.implicitHeight
    radius: 12
    color: Theme.palette.panel
    border.color: Theme.palette.line
    border.width: 1
    opacity: card.isWaiting ? 0.82 : 1

    Column {
        id: column
        width: parent.width

        Item {
            objectName: "momentMedia"
            width: parent.width
            visible: root.card.mediaArea !== "none"
            height: root.card.mediaArea === "bubble" ? (bubbleLoader.item ? bubbleLoader.item.implicitHeight : 0)
                  : root.card.mediaArea === "thumbnail" ? 200
                  : root.card.mediaArea === "placeholder" ? 76 : 0
            clip: true

            Loader {
                id: bubbleLoader
                anchors.horizontalCenter: parent.horizontalCenter
                width: Math.min(parent.width, 520)
                active: root.card.mediaArea === "bubble" && root.card.media !== null
                sourceComponent: MediaBubble {
                    model: root.card.media
                }
            }
            MediaImageItem {
                objectName: "momentThumbnail"
                anchors.fill: parent
                anchors.margins: 1
                radius: 11
                visible: root.card.mediaArea === "thumbnail"
                image: root.card.thumbnail
            }
            Rectangle {
                objectName: "momentPlaceholder"
                anchors.fill: parent
                anchors.margins: 1
                radius: 11
                visible: root.card.mediaArea === "placeholder"
                color: Theme.palette.panelAlt

                Row {
                    anchors.centerIn: parent
                    spacing: 8

                    PLSymbol {
                        anchors.verticalCenter: parent.verticalCenter
                        name: root.card.placeholderSymbol
                        size: 12
                        color: Theme.palette.inkMuted
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: "Média en attente"
                        textFormat: Text.PlainText
                        font: Theme.ui(12, Font.Normal)
                        color: Theme.palette.inkMuted
                    }
                }
            }
        }

        ColumnLayout {
            x: 12
            width: parent.width - 24
            spacing: 6

            Item {
                Layout.preferredHeight: 12
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 6

                Text {
                    objectName: "momentTime"
                    text: root.card.timeText
                    textFormat: Text.PlainText
                    font: Theme.mono(15, Font.Medium)
                    color: Theme.palette.ink
                }
                Row {
                    objectName: "momentPendingMarker"
                    visible: root.card.isWaiting
                    spacing: 3

                    PLSymbol {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "clock"
                        size: 10
                        color: Theme.palette.warn
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: "en attente"
                        textFormat: Text.PlainText
                        font: Theme.ui(10, Font.Medium)
                        color: Theme.palette.warn
                    }
                }
                Item {
                    Layout.fillWidth: true
                }
                Item {
                    objectName: "momentMenuButton"
                    implicitWidth: 30
                    implicitHeight: 26
                    Accessible.role: Accessible.ButtonMenu
                    Accessible.name: "Actions"

                    PLSymbol {
                        anchors.centerIn: parent
                        name: "ellipsis"
                        size: 14
                        color: Theme.palette.inkMuted
                    }
                    MouseArea {
                        anchors.fill: parent
                        cursorShape: Qt.PointingHandCursor
                        onClicked: menu.popup()
                    }
                    Menu {
                        id: menu
                        objectName: "momentMenu"

                        MenuItem {
                            objectName: "momentDeleteItem"
                            text: "Supprimer"
                            destructive: true
                            onTriggered: root.deleteRequested()
                        }
                    }
                }
            }
            Text {
                objectName: "momentTitle"
                Layout.fillWidth: true
                visible: root.card.title.length > 0
                text: root.card.title
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: Theme.ui(15, Font.DemiBold)
                color: Theme.palette.ink
            }
            Text {
                objectName: "momentBody"
                Layout.fillWidth: true
                visible: root.card.body.length > 0
                text: root.card.body
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: Theme.ui(15, Font.Normal)
                color: Theme.palette.inkMuted
            }
            Text {
                objectName: "momentPosition"
                Layout.fillWidth: true
                topPadding: 2
                text: root.card.positionText
                textFormat: Text.PlainText
                font: Theme.mono(12, Font.Medium)
                color: Theme.palette.inkMuted
                opacity: 0.8
            }
            Item {
                Layout.preferredHeight: 6
            }
        }
    }
}
