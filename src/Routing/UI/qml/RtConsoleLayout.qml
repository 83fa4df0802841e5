import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Routing
import PelorinLink.Routing.UI

// The wide layout: the sidebar, the map with the toast, the pick banner, the playback and the
// chips over it, and the selected route's analysis column; either side column can be hidden,
// and a chip over the map brings it back. The side columns lie beside the map, never over it.
// In a window too narrow for both columns and a usable map, one column shows at a time: the
// analysis while a result is shown, the list after its chip; the other column's chip swaps them.
RowLayout {
    id: root

    required property RoutingScreen screen
    // the two columns, their rules and a map of 420 points
    readonly property bool oneColumn: width < 380 + 360 + 2 + 420
    property bool listFirst: false
    readonly property bool sidebarVisible: root.screen.sidebarShown
        && (!root.oneColumn || !root.screen.analysisShown || root.listFirst)
    readonly property bool analysisVisible: root.screen.analysisShown
        && (!root.oneColumn || !root.screen.sidebarShown || !root.listFirst)

    objectName: "consoleLayout"
    spacing: 0

    RtSidebar {
        objectName: "routingSidebar"
        visible: root.sidebarVisible
        screen: root.screen
        Layout.preferredWidth: 380
        Layout.fillHeight: true
    }
    Rectangle {
        visible: root.sidebarVisible
        Layout.preferredWidth: 1
        Layout.fillHeight: true
        color: Theme.palette.line
    }

    Item {
        id: mapArea
        objectName: "mapArea"
        Layout.fillWidth: true
        Layout.fillHeight: true
        clip: true

        RtMapView {
            id: mapView
            anchors.fill: parent
            screen: root.screen
        }
        // the routes are framed above the playback panel, so that none of their marks lies under it
        Binding {
            target: root.screen
            property: "consoleBottomInset"
            value: playbackPanel.visible ? playbackPanel.height + 12 + 8 : 0
        }

        Column {
            objectName: "mapBottomColumn"
            anchors.bottom: parent.bottom
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.bottomMargin: 12
            width: parent.width - 24
            spacing: 8

            RtToast {
                anchors.horizontalCenter: parent.horizontalCenter
                text: root.screen.toast
            }
            RtPickBanner {
                anchors.horizontalCenter: parent.horizontalCenter
                text: root.screen.pickText
                buttonTitle: root.screen.pickButton
                onEnded: root.screen.endPick()
            }
            Item {
                id: playbackPanel
                objectName: "playbackPanel"
                visible: root.screen.playbackShown
                anchors.horizontalCenter: parent.horizontalCenter
                width: Math.min(parent.width, 760)
                height: playback.implicitHeight
                PLGlassPanel {
                    id: playback
                    anchors.left: parent.left
                    anchors.right: parent.right
                    RtRoutePlaybackControls {
                        objectName: "playbackControls"
                        Layout.fillWidth: true
                        playback: root.screen.playback
                    }
                }
            }
        }

        // the chips row, 60 points below the top
        RtChip {
            objectName: "listChip"
            visible: root.screen.listChipShown || (root.screen.sidebarShown && !root.sidebarVisible)
            anchors.left: parent.left
            anchors.top: parent.top
            anchors.leftMargin: 12
            anchors.topMargin: 60
            text: "Routages"
            symbol: "sidebar.left"
            onClicked: {
                root.listFirst = true
                if (!root.screen.sidebarShown)
                    root.screen.showList()
            }
        }
        RtChip {
            objectName: "analysisChip"
            visible: root.screen.analysisChipShown || (root.screen.analysisShown && !root.analysisVisible)
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.rightMargin: 12
            // under the weather card, which is the map's legend, never over it
            anchors.topMargin: Math.max(60, mapView.weatherBottom + 8)
            text: "Analyse"
            symbol: "sidebar.right"
            onClicked: {
                root.listFirst = false
                if (!root.screen.analysisShown)
                    root.screen.showAnalysis()
            }
        }
    }

    Rectangle {
        visible: root.analysisVisible
        Layout.preferredWidth: 1
        Layout.fillHeight: true
        color: Theme.palette.line
    }
    Rectangle {
        objectName: "analysisColumn"
        visible: root.analysisVisible
        Layout.preferredWidth: 360
        Layout.fillHeight: true
        color: Theme.palette.canvas

        Flickable {
            id: analysisScroll
            anchors.fill: parent
            clip: true
            contentWidth: width
            contentHeight: analysis.implicitHeight + 24
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {}

            ColumnLayout {
                id: analysis
                x: 12
                y: 12
                width: analysisScroll.width - 24
                spacing: 10

                RowLayout {
                    Layout.fillWidth: true
                    PLEyebrow {
                        text: "Analyse"
                    }
                    Item {
                        Layout.fillWidth: true
                    }
                    PLButtonBase {
                        id: hideAnalysis
                        objectName: "hideAnalysis"
                        implicitWidth: 32
                        implicitHeight: 32
                        Accessible.name: "Masquer le panneau d’analyse"
                        onClicked: root.screen.hideAnalysis()
                        contentItem: PLSymbol {
                            name: "sidebar.right"
                            size: 14
                            color: Theme.palette.inkMuted
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                        }
                    }
                }
                RtRoutePlaybackDetails {
                    objectName: "playbackDetails"
                    Layout.fillWidth: true
                    playback: root.screen.playback
                }
                RtRouteAnalysisPanel {
                    objectName: "routeAnalysis"
                    Layout.fillWidth: true
                    analysis: root.screen.analysis
                    showActions: true
                }
            }
        }
    }
}
