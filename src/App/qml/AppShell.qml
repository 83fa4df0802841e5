import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Auth
import PelorinLink.App
import PelorinLink.Chat
import PelorinLink.Anchor

// The signed-in shell: the toolbar with the brand, the module bar and the trailing controls,
// and below it the screen of the module on display. Starts the session for the selected
// vessel when shown and again whenever the vessel changes.
Rectangle {
    id: root
    objectName: "appShell"

    readonly property bool wide: content.width > 1240
    property bool chatOpen: false

    // The canvas beneath shows through: in software GL every full-window fill costs each
    // frame, even where another covers it.
    color: "transparent"

    ShellToolbar {
        id: toolbar
        anchors.left: parent.left
        anchors.right: parent.right
        wide: root.wide
    }
    Loader {
        id: content
        objectName: "moduleScreen"
        anchors.top: toolbar.bottom
        anchors.left: parent.left
        // the open conversation takes the screen's trailing side instead of covering it
        anchors.right: chatPanel.active ? chatPanel.left : parent.right
        anchors.bottom: parent.bottom
        // a screen's last row stays clear of the chat button: the strip beneath is the button's
        // (the navigation map only floats under it)
        anchors.bottomMargin: Account.selectedVesselId.length > 0 && Shell.moduleId !== "navigation" ? chatButton.height + 2 * chatButton.anchors.margins - 8 : 0
        // One screen for the shell's life, following the module on display (the router always
        // has one): the navigation map it keeps stays loaded while other modules show.
        sourceComponent: screen
        onLoaded: item.moduleId = Qt.binding(() => Shell.moduleId)
    }
    Component {
        id: screen
        ModuleScreen {
            title: Shell.moduleTitle
            systemImage: Shell.moduleSymbol
        }
    }

    // The chat entry: a round button over the screen's lower trailing corner, beside the
    // conversation while it is open.
    Item {
        id: chatButton
        objectName: "chatButton"
        // under a confirmation's backdrop, like the screen it floats over
        visible: Account.selectedVesselId.length > 0 && PLBackdrops.shown === 0
        anchors.right: chatPanel.active ? chatPanel.left : parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 16
        width: 44
        height: 44
        Accessible.role: Accessible.Button
        Accessible.name: "Chat"

        PLGlass {
            anchors.fill: parent
            shape: PLGlass.Circle
            interactive: true
        }
        PLSymbol {
            anchors.centerIn: parent
            name: root.chatOpen ? "xmark" : "bubble.left.and.bubble.right"
            size: 15
            color: Theme.palette.brand
        }
        MouseArea {
            id: chatButtonArea
            anchors.fill: parent
            hoverEnabled: true
            cursorShape: Qt.PointingHandCursor
            onClicked: root.chatOpen = !root.chatOpen
        }
        ToolTip.visible: chatButtonArea.containsMouse
        ToolTip.text: "Chat"
    }

    // The selected vessel's conversation, beside the module's screen.
    Loader {
        id: chatPanel
        objectName: "chatPanel"
        anchors.top: toolbar.bottom
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        width: Math.min(420, parent.width)
        active: root.chatOpen && Account.selectedVesselId.length > 0
        sourceComponent: Rectangle {
            color: Theme.palette.canvas

            Rectangle {
                anchors.top: parent.top
                anchors.bottom: parent.bottom
                width: 1
                color: Theme.palette.line
            }
            ChatConversation {
                anchors.fill: parent
                anchors.leftMargin: 1
                model: ChatConversationModel {
                    vesselId: Account.selectedVesselId
                    subject: Account.selectedVesselName
                }
            }
        }
    }

    // The anchor alarm over everything, each alarm until it is minimised ("Voir la carte").
    AnchorAlarmModel {
        id: anchorAlarm
    }
    Loader {
        objectName: "anchorAlarm"
        anchors.fill: parent
        active: anchorAlarm.shown
        sourceComponent: AnchorAlarmView {
            model: anchorAlarm
        }
    }

    // The shell stays until the sign-out ends: meanwhile it says so and takes no click.
    Rectangle {
        objectName: "signingOutOverlay"
        anchors.fill: parent
        visible: Account.isSigningOut
        color: Qt.rgba(Theme.palette.canvas.r, Theme.palette.canvas.g, Theme.palette.canvas.b, 0.75)

        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.AllButtons
            hoverEnabled: true
            onWheel: wheel => wheel.accepted = true
        }
        ColumnLayout {
            anchors.centerIn: parent
            spacing: 10

            BusyIndicator {
                Layout.alignment: Qt.AlignHCenter
                running: parent.visible
            }
            Text {
                Layout.alignment: Qt.AlignHCenter
                text: "Déconnexion…"
                textFormat: Text.PlainText
                font: Theme.ui(15, Font.Medium)
                color: Theme.palette.ink
            }
        }
    }

    property string vesselId: Account.selectedVesselId
    onVesselIdChanged: Shell.startSession()
    Component.onCompleted: Shell.startSession()
}
