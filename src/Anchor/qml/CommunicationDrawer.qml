import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Chat
import PelorinLink.Carnet
import PelorinLink.Anchor

// The crew chat and the moments of the selected vessel beside the chart, with the public
// follow link. While shown, the communication layer keeps the vessel chat read.
Rectangle {
    id: root

    required property QtObject communication
    property string vesselId
    property string vesselName
    readonly property string tab: communication.drawerTab

    objectName: "communicationDrawer"
    color: Theme.palette.canvas

    Component.onCompleted: {
        communication.drawerOpen = true
        communication.start()
    }
    Component.onDestruction: communication.drawerOpen = false

    component DrawerTab: AbstractButton {
        id: tabButton
        property string tabId
        property string symbol
        property int badge: 0
        readonly property bool selected: root.tab === tabId
        Layout.fillWidth: true
        Layout.preferredWidth: 1
        implicitHeight: 40
        Accessible.role: Accessible.PageTab
        Accessible.name: text
        Accessible.selected: selected
        onClicked: root.communication.drawerTab = tabId
        background: Rectangle {
            radius: 9
            color: tabButton.selected ? Theme.palette.brand : "transparent"
        }
        contentItem: RowLayout {
            spacing: 6
            Item { Layout.fillWidth: true }
            PLSymbol {
                name: tabButton.symbol
                size: 12
                color: tabButton.selected ? Theme.palette.onBrand : Theme.palette.inkMuted
            }
            Text {
                text: tabButton.text
                textFormat: Text.PlainText
                font: Theme.ui(12, Font.DemiBold)
                fontSizeMode: Text.HorizontalFit
                minimumPointSize: 10
                color: tabButton.selected ? Theme.palette.onBrand : Theme.palette.inkMuted
            }
            Rectangle {
                objectName: "communicationUnreadBadge"
                visible: tabButton.badge > 0
                implicitWidth: Math.max(implicitHeight, badgeText.implicitWidth + 10)
                implicitHeight: badgeText.implicitHeight + 2
                radius: height / 2
                color: Theme.palette.ownColor("#dc2626")
                Accessible.role: Accessible.StaticText
                Accessible.name: tabButton.badge + " messages non lus"
                Text {
                    id: badgeText
                    anchors.centerIn: parent
                    text: tabButton.badge
                    textFormat: Text.PlainText
                    font: Theme.ui(10, Font.Bold)
                    color: Theme.overTint
                }
            }
            Item { Layout.fillWidth: true }
        }
    }

    PLEmptyState {
        objectName: "communicationEmptyState"
        visible: root.vesselId.length === 0
        anchors.centerIn: parent
        width: Math.min(parent.width, 360)
        systemImage: "sailboat"
        title: "Aucun bateau"
        message: "Sélectionnez un bateau pour ouvrir la messagerie du bord."
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0
        visible: root.vesselId.length > 0

        RowLayout {
            Layout.fillWidth: true
            Layout.margins: 10
            spacing: 8

            Rectangle {
                Layout.fillWidth: true
                implicitHeight: tabRow.implicitHeight + 8
                radius: 12
                color: Theme.palette.panel
                RowLayout {
                    id: tabRow
                    anchors.fill: parent
                    anchors.margins: 4
                    spacing: 4
                    DrawerTab {
                        objectName: "communicationChatTab"
                        tabId: "chat"
                        text: "Chat bord–terre"
                        symbol: "bubble.left.and.bubble.right"
                        badge: root.tab === "carnet" ? root.communication.unreadCount : 0
                    }
                    DrawerTab {
                        objectName: "communicationCarnetTab"
                        tabId: "carnet"
                        text: "Carnet"
                        symbol: "book"
                    }
                }
            }
            AbstractButton {
                id: shareButton
                objectName: "communicationShareButton"
                implicitWidth: 40
                implicitHeight: 40
                Accessible.role: Accessible.Button
                Accessible.name: "Partager le suivi public"
                ToolTip.visible: hovered
                ToolTip.text: "Partager le suivi public"
                onClicked: sharePopup.open()
                background: Rectangle {
                    radius: 10
                    color: Qt.rgba(Theme.palette.brand.r, Theme.palette.brand.g, Theme.palette.brand.b, 0.12)
                }
                contentItem: PLSymbol {
                    name: "square.and.arrow.up"
                    size: 15
                    color: Theme.palette.brand
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
            }
        }
        Loader {
            Layout.fillWidth: true
            Layout.fillHeight: true
            active: root.vesselId.length > 0
            sourceComponent: root.tab === "carnet" ? carnetContent : chatContent
        }
    }

    Component {
        id: chatContent
        ChatConversation {
            embedded: true
            model: ChatConversationModel {
                vesselId: root.vesselId
                subject: root.vesselName
            }
        }
    }
    Component {
        id: carnetContent
        CarnetView {
            model: CarnetListModel {
                vesselId: root.vesselId
            }
        }
    }

    Popup {
        id: sharePopup
        objectName: "communicationSharePopup"
        modal: true
        parent: Overlay.overlay
        x: parent ? (parent.width - width) / 2 : 0
        y: parent ? Math.max(0, (parent.height - height) / 2) : 0
        width: 520
        height: parent ? Math.min(640, parent.height - 40) : 640
        padding: 0
        contentItem: Loader {
            active: sharePopup.opened
            sourceComponent: ShareLinkSheet {
                onCloseRequested: sharePopup.close()
                model: ShareLinkSheetModel {
                    vesselId: root.vesselId
                    vesselName: root.vesselName
                }
            }
        }
    }
}
