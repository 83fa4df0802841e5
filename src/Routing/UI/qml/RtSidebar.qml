import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Routing
import PelorinLink.Routing.UI

// The console's left column: the module's title, then the routes list, the new routing's form
// or the calculation under way, as the store has it; while the form is open the calculate
// button stays at its foot, outside the scrolling column. Ctrl+R calculates.
Rectangle {
    id: root

    required property RoutingScreen screen
    readonly property QtObject store: root.screen.store
    readonly property string mode: root.screen.sidebarMode

    objectName: "routingSidebar"
    color: Theme.palette.panel

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Flickable {
            id: scroller
            objectName: "sidebarScroll"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            contentWidth: width
            contentHeight: column.implicitHeight + 28
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {
                policy: scroller.contentHeight > scroller.height ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded
            }

            ColumnLayout {
                id: column
                x: 14
                y: 14
                width: scroller.width - 28
                spacing: 14

                RowLayout {
                    Layout.fillWidth: true
                    spacing: 8
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2
                        Row {
                            spacing: 5
                            PLSymbol {
                                anchors.verticalCenter: parent.verticalCenter
                                name: "point.topleft.down.to.point.bottomright.curvepath"
                                size: 10
                                color: Theme.palette.brand
                            }
                            PLEyebrow {
                                anchors.verticalCenter: parent.verticalCenter
                                text: "Routage météo"
                                color: Theme.palette.brand
                            }
                        }
                        Text {
                            Layout.fillWidth: true
                            text: "Tracer la bonne route."
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            font: Theme.display(20, Font.DemiBold)
                            color: Theme.palette.ink
                        }
                        Text {
                            Layout.fillWidth: true
                            text: "Vent, mer et courant explorés dans le temps · jusqu’à 1 200 NM."
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            font: Theme.ui(11, Font.Normal)
                            color: Theme.palette.inkMuted
                        }
                    }
                    PLButtonBase {
                        id: headerButton
                        objectName: "sidebarHeaderButton"
                        Layout.alignment: Qt.AlignTop
                        visible: root.screen.sidebarButton.length > 0
                        readonly property bool closes: root.screen.sidebarButton === "close"
                        implicitWidth: 32
                        implicitHeight: 32
                        Accessible.name: closes ? "Fermer le nouveau routage" : "Masquer la liste des routages"
                        onClicked: closes ? root.screen.closeForm() : root.screen.hideList()
                        contentItem: PLSymbol {
                            name: headerButton.closes ? "xmark" : "sidebar.left"
                            size: 14
                            color: Theme.palette.inkMuted
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                        }
                    }
                }

                // the calculation under way
                ColumnLayout {
                    objectName: "calculationMode"
                    visible: root.mode === "calculation"
                    Layout.fillWidth: true
                    spacing: 10
                    Row {
                        spacing: 8
                        BusyIndicator {
                            anchors.verticalCenter: parent.verticalCenter
                            running: parent.visible
                            width: 20
                            height: 20
                        }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: "Calcul du routage"
                            textFormat: Text.PlainText
                            font: Theme.ui(13, Font.DemiBold)
                            color: Theme.palette.ink
                        }
                    }
                    RtHint {
                        text: "Chargement de la grille météo puis exploration des isochrones. La carte reste disponible pendant le calcul."
                    }
                }

                // the form
                RoutingErrorNotice {
                    objectName: "formErrorNotice"
                    visible: root.mode === "form" && !!notice && notice.hasError
                    notice: root.screen.notices ? root.screen.notices.error : null
                }
                RoutingPlannerView {
                    id: planner
                    objectName: "sidebarPlanner"
                    visible: root.mode === "form"
                    Layout.fillWidth: true
                    model: root.store
                    compact: false
                    onPreferencesSheetChanged: root.screen.screenState.preferences = planner.preferencesSheet
                    Connections {
                        target: root.screen.screenState
                        function onPreferencesChanged() {
                            planner.preferencesSheet = root.screen.screenState.preferences
                        }
                    }
                }

                // the routes list
                RoutingErrorNotice {
                    objectName: "listErrorNotice"
                    visible: root.mode === "list" && !!notice && notice.hasError
                    notice: root.screen.notices ? root.screen.notices.error : null
                }
                RoutingNotices {
                    objectName: "listNotices"
                    Layout.fillWidth: true
                    visible: root.mode === "list" && !!notices
                             && (notices.modelNotice.length > 0 || notices.warnings.length > 0)
                    notices: root.screen.notices
                }
                RoutingRoutesList {
                    objectName: "routesList"
                    visible: root.mode === "list"
                    Layout.fillWidth: true
                    list: root.screen.routesList
                }
                RtNewRoutingButton {
                    visible: root.mode === "list"
                    Layout.fillWidth: true
                    screen: root.screen
                }
            }
        }

        // the foot, while the form is open
        Rectangle {
            visible: root.store.routingFormOpen
            Layout.fillWidth: true
            Layout.preferredHeight: 1
            color: Theme.palette.line
        }
        RtCalculateButton {
            visible: root.store.routingFormOpen
            Layout.fillWidth: true
            Layout.margins: 12
            screen: root.screen
        }
    }
}
