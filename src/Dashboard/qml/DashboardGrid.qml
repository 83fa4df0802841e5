import QtQuick
import QtQuick.Controls
import PelorinLink.Design
import PelorinLink.Kpis
import PelorinLink.Dashboard

// The instruments of one page on a grid of cells, each on its rounded tile. In editing mode a
// tile follows a drag and its corner handle a resize, showing where it would land; a release
// reports the new place, which comes back through the instruments. The grid changes nothing
// itself: placing, changing, settings and removal are its owner's.
Item {
    id: root

    /** The page's instruments, as stored fields, in drawing order. */
    property var instruments: []
    property int columns: 6
    property bool editing: false
    /** Id of the instrument drawn with the brand border. */
    property string highlight: ""
    /** The engine read; the program's engine when none is given. */
    property KpiEngine engine: null
    /** Height of the page area the rows share out; the grid's own height follows its content. */
    property real viewportHeight: height

    signal placeRequested(string id, int x, int y, int w, int h)
    signal changeRequested(var item)
    signal settingsRequested(string id)
    signal removeRequested(string id)

    objectName: "dashboardGrid"
    implicitHeight: layout.contentHeight

    DashboardGridLayout {
        id: layout
        instruments: root.instruments
        columns: root.columns
        viewport: Qt.size(root.width, root.viewportHeight)
    }

    Repeater {
        model: root.instruments

        Rectangle {
            id: tile
            required property var modelData
            readonly property string itemId: modelData.id
            readonly property rect place: layout.revision >= 0 ? layout.rectOf(itemId) : Qt.rect(0, 0, 0, 0)
            readonly property bool dial: modelData.type === "wind" || modelData.type === "compass"
            readonly property bool previewed: layout.previewId === itemId

            objectName: "tile-" + itemId
            visible: place.width > 0 && place.height > 0
            x: place.x
            y: place.y
            width: place.width
            height: place.height
            radius: 24
            color: Theme.palette.panelAlt
            border.color: root.highlight === itemId ? Theme.palette.brand : Theme.palette.line
            border.width: root.highlight === itemId ? 2 : 1
            opacity: previewed ? 0.85 : 1
            clip: true

            Behavior on x { enabled: !Theme.reduceMotion; SpringAnimation { spring: 6; damping: 0.85 } }
            Behavior on y { enabled: !Theme.reduceMotion; SpringAnimation { spring: 6; damping: 0.85 } }
            Behavior on width { enabled: !Theme.reduceMotion; SpringAnimation { spring: 6; damping: 0.85 } }
            Behavior on height { enabled: !Theme.reduceMotion; SpringAnimation { spring: 6; damping: 0.85 } }

            InstrumentView {
                anchors.fill: parent
                anchors.margins: tile.dial ? 6 : 0
                item: tile.modelData
                engine: root.engine
                change: function (next) { root.changeRequested(next) }
            }

            DragHandler {
                objectName: "moveHandler"
                enabled: root.editing
                target: null
                dragThreshold: 4
                onTranslationChanged: layout.dragTo(tile.itemId, translation.x, translation.y)
                onActiveChanged: {
                    if (active)
                        return
                    const place = layout.release(tile.itemId)
                    if (place.w !== undefined)
                        root.placeRequested(tile.itemId, place.x, place.y, place.w, place.h)
                }
            }

            TapHandler {
                acceptedButtons: Qt.RightButton
                onTapped: tileMenu.popup()
            }

            PLButtonBase {
                objectName: "settingsButton"
                x: 6
                y: tile.height - height - 6
                width: 32
                height: 32
                opacity: root.editing ? 1 : 0.55
                text: qsTr("Régler l’instrument")
                Accessible.name: text
                onClicked: root.settingsRequested(tile.itemId)
                background: Rectangle {
                    radius: width / 2
                    color: Theme.palette.panel
                    opacity: 0.92
                }
                contentItem: PLSymbol {
                    name: "slider.horizontal.3"
                    size: 13
                    color: Theme.palette.inkMuted
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
            }

            Item {
                objectName: "resizeHandle"
                visible: root.editing
                width: 36
                height: 36
                x: tile.width - width
                y: tile.height - height
                Accessible.role: Accessible.Button
                Accessible.name: qsTr("Redimensionner (double-clic : taille par défaut)")
                PLSymbol {
                    anchors.centerIn: parent
                    name: "arrow.down.right"
                    size: 13
                    color: Theme.palette.brand
                }
                DragHandler {
                    target: null
                    dragThreshold: 2
                    onTranslationChanged: layout.resizeTo(tile.itemId, translation.x, translation.y)
                    onActiveChanged: {
                        if (active)
                            return
                        const place = layout.release(tile.itemId)
                        if (place.w !== undefined)
                            root.placeRequested(tile.itemId, place.x, place.y, place.w, place.h)
                    }
                }
                TapHandler {
                    onDoubleTapped: root.changeRequested(layout.withDefaultSize(tile.modelData))
                }
            }

            Menu {
                id: tileMenu
                MenuItem {
                    text: qsTr("Régler l’instrument")
                    onTriggered: root.settingsRequested(tile.itemId)
                }
                MenuItem {
                    text: qsTr("Supprimer")
                    destructive: true
                    onTriggered: root.removeRequested(tile.itemId)
                }
            }
        }
    }
}
