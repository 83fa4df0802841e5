import QtQuick
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Routing

// The analysis of the selected route: a header card (name, subtitle, distance and duration,
// the compact action bar with `showActions`, the route details while open), then the
// distribution cards, closed at first. `analysis` is the RoutingRouteAnalysisModel.
ColumnLayout {
    id: root

    property RoutingRouteAnalysisModel analysis
    property bool showActions: false
    // the open sections, read as a script array (qmllint knows no array methods on a string list)
    readonly property var expandedSections: analysis ? analysis.expanded : []

    spacing: 10

    component Disclosure: PLButtonBase {
        id: disclosure
        property string section
        default property alias label: labelSlot.data
        readonly property bool open: root.expandedSections.indexOf(section) >= 0

        Layout.fillWidth: true
        padding: 0
        focusPolicy: Qt.TabFocus
        implicitHeight: Math.max(labelSlot.implicitHeight, chevron.implicitHeight)
        onClicked: root.analysis.toggle(section)
        contentItem: Item {
            implicitHeight: labelSlot.implicitHeight
            Item {
                id: labelSlot
                anchors.left: parent.left
                anchors.right: chevron.left
                anchors.rightMargin: 6
                implicitHeight: childrenRect.height
            }
            PLSymbol {
                id: chevron
                objectName: "chevron"
                anchors.right: parent.right
                anchors.top: parent.top
                name: "chevron.down"
                size: 13
                color: Theme.palette.inkMuted
                rotation: disclosure.open ? 180 : 0
                Behavior on rotation {
                    enabled: !Theme.reduceMotion
                    SpringAnimation {
                        spring: 3.5
                        damping: 0.26
                    }
                }
            }
        }
    }

    PLCard {
        objectName: "headerCard"
        Disclosure {
            objectName: "routeDisclosure"
            section: "route"
            Column {
                width: parent.width
                spacing: 3
                Text {
                    objectName: "panelName"
                    width: parent.width
                    text: root.analysis.name
                    textFormat: Text.PlainText
                    font: Theme.ui(14, Font.DemiBold)
                    color: Theme.palette.ink
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
                RtRouteSubtitle {
                    width: parent.width
                    pivot: root.analysis.pivot
                    engine: root.analysis.engine
                    partial: root.analysis.partial
                    arrivalText: root.analysis.arrivalText
                }
                Text {
                    objectName: "panelDistance"
                    width: parent.width
                    text: root.analysis.distanceLine
                    textFormat: Text.PlainText
                    font: Theme.ui(11, Font.Normal)
                    color: Theme.palette.inkMuted
                    elide: Text.ElideRight
                }
            }
        }
        RoutingActionBar {
            objectName: "compactActions"
            visible: root.showActions
            Layout.fillWidth: true
            analysis: root.analysis
            compact: true
        }
        RtRouteDetails {
            objectName: "routeDetails"
            visible: root.expandedSections.indexOf("route") >= 0
            Layout.fillWidth: true
            analysis: root.analysis
        }
    }

    Column {
        Layout.fillWidth: true
        spacing: 10
        Repeater {
            model: root.analysis.sections
            delegate: PLCard {
                id: card
                required property rtAnalysisSection modelData
                objectName: "section-" + card.modelData.id
                width: parent.width

                Disclosure {
                    objectName: "disclosure-" + card.modelData.id
                    section: card.modelData.id
                    Column {
                        width: parent.width
                        spacing: 2
                        PLEyebrow {
                            text: card.modelData.title
                            color: Theme.palette.brand
                        }
                        Text {
                            width: parent.width
                            text: card.modelData.detail
                            textFormat: Text.PlainText
                            font: Theme.ui(11, Font.Normal)
                            color: Theme.palette.inkMuted
                            elide: Text.ElideRight
                        }
                    }
                }
                RtRouteDistributionList {
                    objectName: "distribution-" + card.modelData.id
                    visible: root.expandedSections.indexOf(card.modelData.id) >= 0
                    Layout.fillWidth: true
                    section: card.modelData
                }
            }
        }
    }
}
