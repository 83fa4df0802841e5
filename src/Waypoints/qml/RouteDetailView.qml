import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Engine
import PelorinLink.Waypoints

// The detail sheet of a route sent to navigation: how the boat stands against it, its
// recalculation card, then the roadbook of the points to do, of all points, or the route
// summary. `compact` lays the roadbook out as cards instead of the wide table.
Rectangle {
    id: root

    property string routeId
    property MapEngine engine
    property bool compact: width < 560
    property RouteDetailModel model: RouteDetailModel {}

    signal dismissed()

    color: Theme.palette.canvas
    implicitWidth: 640
    // Each opening starts on the points still to do.
    Component.onCompleted: root.model.tab = RouteDetailModel.Todo
    implicitHeight: 560

    Binding {
        target: root.model
        property: "routeId"
        value: root.routeId
        when: root.routeId.length > 0
    }
    Binding {
        target: root.model
        property: "active"
        value: root.visible
    }
    Shortcut {
        sequences: [StandardKey.Cancel]
        context: Qt.WindowShortcut
        onActivated: root.dismissed()
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.margins: 10
            Button {
                objectName: "routeDetailClose"
                text: "Fermer"
                flat: true
                onClicked: root.dismissed()
            }
            Text {
                Layout.fillWidth: true
                text: root.model.name
                textFormat: Text.PlainText
                elide: Text.ElideRight
                horizontalAlignment: Text.AlignHCenter
                font: Theme.ui(14, Font.DemiBold)
                color: Theme.palette.ink
            }
            Item {
                implicitWidth: 60
            }
        }
        Flickable {
            id: scroller
            objectName: "routeDetailScroll"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            contentHeight: column.implicitHeight + 32
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {
                policy: ScrollBar.AlwaysOn
            }

            ColumnLayout {
                id: column
                x: 16
                y: 16
                width: scroller.width - 32
                spacing: 14

                Column {
                    Layout.fillWidth: true
                    spacing: 2
                    PLEyebrow {
                        text: "Routage envoyé"
                    }
                    Text {
                        objectName: "routeDetailName"
                        width: parent.width
                        text: root.model.name
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        maximumLineCount: 3
                        elide: Text.ElideRight
                        font: Theme.display(17, Font.DemiBold)
                        color: Theme.palette.ink
                    }
                    Text {
                        objectName: "routeDetailSubtitle"
                        width: parent.width
                        text: root.model.subtitle
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font: Theme.ui(12, Font.Normal)
                        color: Theme.palette.inkMuted
                    }
                }

                // The figures.
                Item {
                    Layout.fillWidth: true
                    implicitHeight: figures.implicitHeight
                    Grid {
                        id: figures
                        objectName: "routeDetailFigures"
                        width: parent.width
                        columns: Math.max(1, Math.min(4, Math.floor(width / 140)))
                        columnSpacing: 12
                        rowSpacing: 10
                        Repeater {
                            model: root.model.tiles
                            delegate: PLStatTile {
                                id: figureTile
                                required property waypointFigureTile modelData
                                width: (figures.width - (figures.columns - 1) * figures.columnSpacing) / figures.columns
                                label: figureTile.modelData.label
                                value: figureTile.modelData.value
                                unit: figureTile.modelData.unit
                                tone: figureTile.modelData.tone
                            }
                        }
                    }
                }
                Text {
                    objectName: "routeDetailLine"
                    Layout.fillWidth: true
                    text: root.model.line
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font: Theme.ui(11, Font.Normal)
                    color: Theme.palette.inkMuted
                }

                RouteRelaunchCard {
                    Layout.fillWidth: true
                    model: root.model
                    onAdjusted: root.dismissed()
                }

                PLSegmented {
                    objectName: "routeDetailTabs"
                    Layout.fillWidth: true
                    options: root.model.tabOptions
                    selection: root.model.tab
                    onActivated: value => root.model.tab = value
                }

                Loader {
                    Layout.fillWidth: true
                    active: root.model.tab === RouteDetailModel.Summary
                    visible: active
                    sourceComponent: RouteSummaryView {
                        model: root.model
                    }
                }
                Loader {
                    Layout.fillWidth: true
                    active: root.model.tab !== RouteDetailModel.Summary
                    visible: active
                    sourceComponent: RouteRoadbookView {
                        roadbook: root.model.roadbook
                        compact: root.compact
                        maximumHeight: Math.max(280, scroller.height - 60)
                        onChosen: index => root.model.chooseTarget(index)
                    }
                }
            }
        }
    }
}
