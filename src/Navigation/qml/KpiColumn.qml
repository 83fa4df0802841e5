import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Navigation

// The instrument bar of the navigation screen: a header of controls on glass, then a
// scrolling grid of KPI tiles and dial widgets in one or two columns. `show` and `wide` are
// the screen's; the column asks for changes through showRequested and wideRequested.
ColumnLayout {
    id: root

    /** The navigation map model. */
    required property NavigationModel navigation
    property bool show: true
    property bool wide: false
    property bool compact: false
    property real mapHeight: 600
    property bool weatherShown: false
    readonly property alias columnModel: bar
    readonly property int columns: bar.columns(show, wide, compact)
    readonly property real tileWidth: bar.tileWidth(compact)

    signal showRequested(bool show)
    signal wideRequested(bool wide)
    /** A tap on a KPI without a trend while the analytics module is on. */
    signal analyticsRequested()

    objectName: "kpiColumn"
    spacing: 6

    KpiColumnModel {
        id: bar
        navigation: root.navigation
        // The figures change in the window's next frame, not in one of their own.
        pace.window: root.Window.window
        onAnalyticsRequested: root.analyticsRequested()
    }

    Item {
        Layout.alignment: Qt.AlignRight
        implicitWidth: header.implicitWidth + 6
        implicitHeight: header.implicitHeight + 6

        PLGlass {
            anchors.fill: parent
            cornerRadius: 12
        }
        Row {
            id: header
            anchors.centerIn: parent
            spacing: 4

            BarIconButton {
                objectName: "columnsButton"
                visible: root.show && !root.compact
                systemImage: "rectangle.split.2x1"
                text: qsTr("Colonnes de la barre")
                onClicked: columnsMenu.popup(0, height)

                Menu {
                    id: columnsMenu
                    MenuItem {
                        text: qsTr("1 colonne")
                        checked: !root.wide
                        onTriggered: root.wideRequested(false)
                    }
                    MenuItem {
                        text: qsTr("2 colonnes")
                        checked: root.wide
                        onTriggered: root.wideRequested(true)
                    }
                }
            }
            BarIconButton {
                objectName: "addButton"
                visible: root.show
                systemImage: "plus"
                text: qsTr("Ajouter")
                onClicked: addMenu.popup(0, height)

                KpiColumnAddMenu {
                    id: addMenu
                    bar: bar
                }
            }
            BarIconButton {
                objectName: "showButton"
                systemImage: root.show ? "sidebar.right" : "sidebar.trailing"
                active: root.show
                text: root.show ? qsTr("Masquer les statistiques") : qsTr("Afficher les statistiques")
                onClicked: {
                    const next = !root.show
                    root.showRequested(next)
                    if (!next)
                        bar.setEditing(false)
                }
            }
        }
    }

    // the end of the edit mode above the tiles, in view however many tiles the bar holds
    PLPrimaryButtonStyle {
        objectName: "doneButton"
        visible: root.navigation ? root.navigation.barEditing === true : false
        Layout.alignment: Qt.AlignRight
        Layout.preferredWidth: Math.max(120, bar.gridWidth(root.columns, root.compact) - 12)
        text: qsTr("Terminé")
        onClicked: bar.setEditing(false)
    }
    Item {
        objectName: "barGrid"
        visible: root.columns > 0
        Layout.alignment: Qt.AlignRight
        implicitWidth: bar.gridWidth(root.columns, root.compact)
        implicitHeight: wholeTilesHeight(limit - cueStrip) + cueStrip

        readonly property real limit: bar.maxGridHeight(root.mapHeight, root.weatherShown)
        // the cue's strip under the tiles while they are taller than the room, so that it covers
        // none of them: from the content and the room alone, since the cue follows this height
        readonly property real cueStrip: scroller.contentHeight > limit + 0.5 ? 26 : 0

        // The grid's height within `limit`, ending under the last row of tiles that shows whole:
        // the rest is reached by scrolling, never seen cut in half.
        function wholeTilesHeight(limit) {
            if (scroller.contentHeight <= limit)
                return scroller.contentHeight
            let bottom = 0
            for (let i = 0; i < tileGrid.children.length; ++i) {
                const tile = tileGrid.children[i]
                const end = gridColumn.y + tileGrid.y + tile.y + tile.height + tileGrid.spacing
                if (tile.visible && tile.height > 0 && end <= limit && end > bottom)
                    bottom = end
            }
            return bottom > 0 ? bottom : limit
        }

        PLGlass {
            anchors.fill: parent
            cornerRadius: 14
        }
        Rectangle {
            anchors.fill: parent
            radius: 14
            color: Qt.alpha(Theme.palette.panelAlt, 0.88)
        }
        Flickable {
            id: scroller
            objectName: "barScroller"
            anchors.fill: parent
            anchors.bottomMargin: parent.cueStrip
            clip: true
            contentWidth: width
            contentHeight: gridColumn.implicitHeight + 12
            boundsBehavior: Flickable.StopAtBounds
            ScrollIndicator.vertical: ScrollIndicator {}

            Column {
                id: gridColumn
                x: 6
                y: 6
                spacing: 6

                Grid {
                    id: tileGrid
                    columns: Math.max(root.columns, 1)
                    spacing: 6

                    Repeater {
                        model: bar.keys

                        delegate: KpiBarTile {
                            required property string modelData
                            key: modelData
                            column: bar
                            navigation: root.navigation
                            tileWidth: root.tileWidth
                        }
                    }
                }
            }
        }
        // tiles below the fold
        PLScrollCue {
            objectName: "barGridMore"
            flickable: scroller
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 2
            anchors.horizontalCenter: parent.horizontalCenter
        }
    }
}
