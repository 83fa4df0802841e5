import QtQuick
import QtQuick.Controls
import PelorinLink.Design
import PelorinLink.Navigation

// The column of icon buttons at the top left of the navigation map: the tracker's live or
// sleep switch, the panel buttons in their groups, recentring, the orientation and Windy.
// Every button shows the model's state and calls one of its operations.
Item {
    id: root

    required property NavigationModel model
    required property var screenState
    property bool compact: false
    property real maximumHeight: 720
    property bool vesselSelected: false
    property bool anchorActive: false
    property int unreadCount: 0

    component Divider: Rectangle {
        anchors.horizontalCenter: parent ? parent.horizontalCenter : undefined
        width: 28
        height: 7
        color: "transparent"
        Rectangle {
            anchors.centerIn: parent
            width: 28
            height: 1
            color: Theme.palette.line
        }
    }
    objectName: "navigationRail"
    implicitWidth: column.implicitWidth + 10
    implicitHeight: Math.min(column.implicitHeight + 10, root.maximumHeight)

    PLGlass {
        anchors.fill: parent
        cornerRadius: 14
    }
    Flickable {
        id: flick
        anchors.fill: parent
        anchors.margins: 5
        clip: true
        contentWidth: column.implicitWidth
        contentHeight: column.implicitHeight
        interactive: contentHeight > height + 0.5
        boundsBehavior: Flickable.DragAndOvershootBounds

        Column {
            id: column
            spacing: 4

            NavRailIcon {
                objectName: "railSleep"
                visible: root.vesselSelected
                readonly property bool sleeping: root.model.sleeping === true
                systemImage: sleeping ? "moon.fill" : "waveform.path.ecg"
                tint: sleeping ? Theme.palette.warn : Theme.palette.ok
                active: true
                busy: root.model.sleepBusy === true
                label: root.model.sleepError === true ? qsTr("Mode veille indisponible")
                        : sleeping ? qsTr("En veille : passer en direct") : qsTr("En direct : passer en veille")
                onClicked: root.model.startToggleSleep()
            }
            Divider {
                visible: root.vesselSelected
            }
            NavRailPanelButton { railModel: root.model; railState: root.screenState; panel: "layers" }
            NavRailPanelButton { railModel: root.model; railState: root.screenState; panel: "weather" }
            NavRailPanelButton { railModel: root.model; railState: root.screenState; panel: "routes" }
            NavRailPanelButton { railModel: root.model; railState: root.screenState; panel: "offline" }
            Divider {}
            NavRailPanelButton { railModel: root.model; railState: root.screenState; panel: "measure"; tint: Theme.palette.violet }
            NavRailPanelButton { railModel: root.model; railState: root.screenState; panel: "waypoints"; tint: Theme.palette.cyan; badge: root.screenState.waypointActive }
            NavRailPanelButton { railModel: root.model; railState: root.screenState; panel: "zones"; tint: Theme.palette.danger }
            NavRailPanelButton {
                railModel: root.model
                railState: root.screenState
                panel: "anchor"
                visible: !root.model.replaying
                tint: Theme.palette.brand
                badge: root.anchorActive
            }
            Divider {}
            NavRailPanelButton {
                railModel: root.model
                railState: root.screenState
                panel: "chat"
                countText: root.screenState.countText(root.unreadCount)
            }
            NavRailIcon {
                id: recentre
                objectName: "railRecentre"
                systemImage: root.model.follow ? "location.fill" : "location"
                active: root.model.follow
                label: qsTr("Recentrer la carte")
                onClicked: root.screenState.perform("recentre")

                TapHandler {
                    acceptedButtons: Qt.RightButton
                    onTapped: orientationMenu.popup()
                }
                Menu {
                    id: orientationMenu
                    objectName: "railOrientationMenu"
                    MenuItem {
                        text: root.model.headingUp ? qsTr("Nord en haut") : qsTr("Cap en haut")
                        onTriggered: root.screenState.perform("orientation")
                    }
                }
            }
            NavRailIcon {
                objectName: "railOrientation"
                systemImage: root.model.headingUp ? "location.north.line.fill" : "location.north.line"
                active: root.model.headingUp
                label: root.model.headingUp ? qsTr("Carte nord en haut") : qsTr("Carte cap en haut")
                onClicked: root.screenState.perform("orientation")
            }
            NavRailIcon {
                objectName: "railWindy"
                visible: root.model.windyEnabled === true
                systemImage: "wind.circle"
                busy: root.model.windyBusy === true
                label: qsTr("Suivre le bateau dans Windy")
                onClicked: {
                    if (root.screenState.windyHintDismissed())
                        root.model.startOpenWindy()
                    else
                        root.model.showWindyInstall = true
                }
            }
        }
    }
    // buttons beyond the rail's fold: a cue at that edge says so and scrolls there
    PLScrollCue {
        objectName: "railMoreAbove"
        flickable: flick
        down: false
        anchors.top: parent.top
        anchors.topMargin: 3
        anchors.horizontalCenter: parent.horizontalCenter
    }
    PLScrollCue {
        objectName: "railMoreBelow"
        flickable: flick
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 3
        anchors.horizontalCenter: parent.horizontalCenter
    }
}
