import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Shapes
import PelorinLink.Design
import PelorinLink.Kpis
import PelorinLink.Dashboard

// The active page: its instruments on the grid, scrolling outside layout editing, or the card
// inviting to add one. A horizontal swipe changes page over the card always, over the grid
// outside layout editing.
Item {
    id: root

    property DashboardScreenModel model
    property KpiEngine engine: null
    property int columns: 6

    objectName: "pageContent"

    // The page swipe, on the grid and on the card, which take the press first: it takes the
    // pointer once it has gone 30 points, leaving what stays mostly vertical to the scroll;
    // its release decides by the whole translation.
    component PageSwipe: DragHandler {
        id: swipe
        property real lastX: 0
        property real lastY: 0
        target: null
        dragThreshold: 30
        grabPermissions: PointerHandler.CanTakeOverFromItems | PointerHandler.CanTakeOverFromHandlersOfDifferentType
        onTranslationChanged: {
            swipe.lastX = translation.x
            swipe.lastY = translation.y
        }
        onActiveChanged: {
            if (!active)
                root.model.swipe(swipe.lastX, swipe.lastY)
        }
    }

    Flickable {
        id: scroller
        objectName: "gridScroller"
        anchors.fill: parent
        visible: root.model.instruments.length > 0
        interactive: !root.model.layoutEditing
        flickableDirection: Flickable.VerticalFlick
        contentWidth: width
        contentHeight: grid.implicitHeight
        clip: true
        ScrollBar.vertical: ScrollBar {}

        DashboardGrid {
            id: grid
            width: scroller.width
            height: implicitHeight
            viewportHeight: scroller.height
            instruments: root.model.instruments
            columns: root.columns
            editing: root.model.layoutEditing
            highlight: root.model.highlight
            engine: root.engine
            onPlaceRequested: function (id, x, y, w, h) { root.model.place(id, x, y, w, h, root.columns) }
            onChangeRequested: function (item) { root.model.patch(item.id, item) }
            onSettingsRequested: function (id) { root.model.openSettings(id) }
            onRemoveRequested: function (id) { root.model.remove(id) }

            PageSwipe {
                objectName: "gridSwipe"
                enabled: !root.model.layoutEditing
            }
        }
    }

    PLButtonBase {
        implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset, implicitContentHeight + topPadding + bottomPadding)
        objectName: "emptyPageCard"
        visible: root.model.instruments.length === 0
        anchors.centerIn: parent
        width: Math.min(420, parent.width - 32)
        padding: 32
        focusRadius: frame.r
        text: card.title
        Accessible.name: text
        onClicked: root.model.showsPicker = true
        PageSwipe {
            objectName: "cardSwipe"
        }
        // A dashed frame: the place an instrument would go.
        background: Shape {
            id: frame
            objectName: "emptyPageFrame"
            readonly property real r: 24
            readonly property real i: 1
            ShapePath {
                strokeColor: Theme.palette.lineStrong
                strokeWidth: 2
                strokeStyle: ShapePath.DashLine
                dashPattern: [4, 3]
                fillColor: "transparent"
                startX: frame.r
                startY: frame.i
                PathLine { x: frame.width - frame.r; y: frame.i }
                PathArc { x: frame.width - frame.i; y: frame.r; radiusX: frame.r - frame.i; radiusY: frame.r - frame.i }
                PathLine { x: frame.width - frame.i; y: frame.height - frame.r }
                PathArc { x: frame.width - frame.r; y: frame.height - frame.i; radiusX: frame.r - frame.i; radiusY: frame.r - frame.i }
                PathLine { x: frame.r; y: frame.height - frame.i }
                PathArc { x: frame.i; y: frame.height - frame.r; radiusX: frame.r - frame.i; radiusY: frame.r - frame.i }
                PathLine { x: frame.i; y: frame.r }
                PathArc { x: frame.r; y: frame.i; radiusX: frame.r - frame.i; radiusY: frame.r - frame.i }
            }
        }
        contentItem: ColumnLayout {
            id: card
            readonly property string title: root.model.activePageIsAuto ? qsTr("Aucun indicateur à afficher") : qsTr("Cette page est vide")
            spacing: 10
            PLSymbol {
                Layout.alignment: Qt.AlignHCenter
                name: "plus.circle.fill"
                size: 44
                color: Theme.palette.brand
            }
            Text {
                objectName: "emptyPageTitle"
                Layout.alignment: Qt.AlignHCenter
                text: card.title
                font: Theme.ui(16, Font.Bold)
                color: Theme.palette.ink
            }
            Text {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: root.model.activePageIsAuto
                      ? qsTr("Choisissez des indicateurs dans Réglages › Instruments & indicateurs, ou ajoutez un instrument ici.")
                      : qsTr("Ajoutez un cadran de vent, un graphique ou des valeurs.")
                font: Theme.ui(13, Font.Normal)
                color: Theme.palette.inkMuted
            }
        }
    }
}
