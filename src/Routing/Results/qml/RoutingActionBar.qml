import QtQuick
import QtQuick.Controls
import PelorinLink.Design
import PelorinLink.Routing

// The actions of the selected route, tiles sharing the row: roadbook, navigation, GPX (not
// for a partial route), Windy (with an enabled configuration) and, in the full layout, the
// save tile or the "Enregistré" badge. `analysis` is the RoutingRouteAnalysisModel.
// The tiles are a Row of equal widths rather than a RowLayout: a layout hidden while the Windy
// tile appears (the analysis column before its first route) kept arranging the tiles it knew
// once shown, and drew the Windy tile over its neighbours.
Item {
    id: root

    property RoutingRouteAnalysisModel analysis
    property bool compact: false
    readonly property real spacing: 6
    // roadbook, navigation and GPX, Windy when enabled, and the save tile or badge when full
    readonly property int shownCount: 3 + (analysis && analysis.windyShown ? 1 : 0) + (compact ? 0 : 1)
    readonly property real tileWidth: Math.max(0, (width - spacing * (shownCount - 1)) / shownCount)

    // a colour of the route's own (its trace, a band) as the theme draws it: by hue in night red

    implicitHeight: compact ? 34 : 48

    component Tile: PLButtonBase {
        id: tile
        property string symbol
        property color tint
        property string help

        width: root.tileWidth
        height: root.implicitHeight
        focusPolicy: Qt.TabFocus
        Accessible.name: text
        ToolTip.visible: hovered && help.length > 0
        ToolTip.text: help
        opacity: enabled ? (down ? 0.7 : 1) : 0.4

        contentItem: Item {
            Column {
                anchors.centerIn: parent
                width: parent.width
                spacing: 4
                PLSymbol {
                    objectName: "tileSymbol"
                    anchors.horizontalCenter: parent.horizontalCenter
                    name: tile.symbol
                    size: root.compact ? 13 : 17
                    color: tile.tint
                }
                Text {
                    width: parent.width
                    visible: !root.compact
                    text: tile.text
                    textFormat: Text.PlainText
                    font: Theme.ui(10, Font.Bold)
                    color: Theme.palette.ink
                    horizontalAlignment: Text.AlignHCenter
                    elide: Text.ElideRight
                }
            }
        }
        background: Rectangle {
            radius: 10
            color: Theme.palette.panelAlt
            border.width: 1
            border.color: Theme.palette.line
        }
    }

    Row {
        anchors.fill: parent
        spacing: root.spacing

        Tile {
            objectName: "roadbookTile"
            text: "Roadbook"
            symbol: "book.fill"
            tint: Theme.palette.brand
            onClicked: root.analysis.roadbook()
        }
        Tile {
            objectName: "navigationTile"
            text: "Navigation"
            symbol: "paperplane.fill"
            tint: Theme.palette.ok
            Accessible.description: "Envoyer le routage dans Navigation"
            onClicked: root.analysis.navigation()
        }
        Item {
            // a disabled tile takes no hover: its help shows from the place it holds
            objectName: "gpxSlot"
            width: root.tileWidth
            height: root.implicitHeight
            HoverHandler {
                id: gpxHover
            }
            ToolTip.visible: gpxHover.hovered
            ToolTip.text: root.analysis.gpxHelp

            Tile {
                id: gpxTile
                objectName: "gpxTile"
                anchors.fill: parent
                text: "GPX"
                symbol: "arrow.down.doc.fill"
                tint: Theme.palette.violet
                enabled: root.analysis.gpxEnabled
                onClicked: root.analysis.gpx()
            }
        }
        Tile {
            objectName: "windyTile"
            visible: root.analysis.windyShown
            text: "Windy"
            symbol: "wind"
            tint: Theme.palette.ownColor("#dc2626")
            help: root.analysis.windyHelp
            onClicked: root.analysis.windy()
        }
        Tile {
            objectName: "saveTile"
            visible: !root.compact && root.analysis.selectedIsCurrent
            text: "Enregistrer"
            symbol: "square.and.arrow.down"
            tint: Theme.palette.inkMuted
            onClicked: root.analysis.save()
        }
        Rectangle {
            objectName: "savedBadge"
            visible: !root.compact && !root.analysis.selectedIsCurrent
            width: root.tileWidth
            height: root.implicitHeight
            radius: 10
            color: Qt.alpha(Theme.palette.ok, 0.1)
            Accessible.name: "Enregistré"
            Column {
                anchors.centerIn: parent
                spacing: 4
                PLSymbol {
                    anchors.horizontalCenter: parent.horizontalCenter
                    name: "checkmark"
                    size: 10
                    color: Theme.palette.ok
                }
                Text {
                    text: "Enregistré"
                    textFormat: Text.PlainText
                    font: Theme.ui(10, Font.Bold)
                    color: Theme.palette.ok
                }
            }
        }
    }
}
