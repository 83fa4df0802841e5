import QtQuick
import QtQuick.Controls
import PelorinLink.Design
import PelorinLink.Kpis
import PelorinLink.Navigation

// One tile of the instrument bar: a KPI tile or a dial widget, highlighted while its trend
// sheet is open, with its remove badge in edit mode, its context menu, and dragging and
// dropping of KPI ids as plain text.
Item {
    id: root

    required property string key
    required property KpiColumnModel column
    required property NavigationModel navigation
    property real tileWidth: 128

    readonly property bool widget: column.isWidget(key)

    objectName: "barTile_" + key
    width: tileWidth
    height: Math.max(widget ? tileWidth : 56, content.implicitHeight)
    Accessible.role: Accessible.Button
    Accessible.name: content.item ? content.item.Accessible.name : key

    Rectangle {
        objectName: "tileHighlight"
        anchors.fill: parent
        radius: 8
        color: root.navigation && root.navigation.trendKpi === root.key ? Qt.alpha(Theme.palette.brand, 0.12)
                                                                        : "transparent"
    }

    // in edit mode the remove badge takes a strip on the right: the figures and units move clear of it
    readonly property bool editing: root.navigation ? root.navigation.barEditing === true : false

    Loader {
        id: content
        anchors.fill: parent
        anchors.rightMargin: root.editing ? 22 : 0
        sourceComponent: root.widget ? dialComponent : tileComponent
    }
    Component {
        id: tileComponent
        KpiTileView {
            kpiId: root.key
            compact: true
            pace: root.column.pace
        }
    }
    Component {
        id: dialComponent
        BarWidgetView {
            widgetId: root.key
            pace: root.column.pace
        }
    }

    TapHandler {
        onTapped: root.column.tap(root.key)
    }
    TapHandler {
        acceptedButtons: Qt.RightButton
        onTapped: tileMenu.popup()
    }
    TapHandler {
        onLongPressed: tileMenu.popup()
    }

    // What travels while the tile is dragged: the KPI tile at 85 %.
    Item {
        id: dragProxy
        width: root.tileWidth
        height: 56
        visible: dragHandler.active
        opacity: 0.85
        Drag.active: dragHandler.active
        Drag.hotSpot.x: width / 2
        Drag.hotSpot.y: height / 2
        Drag.keys: ["text/plain"]
        Drag.mimeData: ({ "text/plain": root.key })
        Drag.dragType: Drag.Internal

        KpiTileView {
            anchors.fill: parent
            kpiId: root.key
            compact: true
        }
    }
    DragHandler {
        id: dragHandler
        target: dragProxy
        onActiveChanged: {
            if (!active) {
                dragProxy.Drag.drop()
                dragProxy.x = 0
                dragProxy.y = 0
            }
        }
    }
    DropArea {
        anchors.fill: parent
        keys: ["text/plain"]
        onDropped: drop => {
            if (root.column.drop(drop.getDataAsString("text/plain"), root.key))
                drop.acceptProposedAction()
        }
    }

    PLButtonBase {
        objectName: "removeBadge"
        visible: root.editing
        x: root.width - width
        y: 0
        width: 22
        height: 22
        focusRadius: 11
        text: qsTr("Retirer de la barre")
        Accessible.name: text
        onClicked: root.column.removeFromBar(root.key)

        contentItem: PLSymbol {
            name: "xmark.circle.fill"
            size: 18
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            color: Theme.palette.danger
        }
    }

    Menu {
        id: tileMenu
        objectName: "tileMenu"

        MenuItem {
            text: qsTr("Modifier le bandeau")
            onTriggered: root.column.setEditing(true)
        }
        MenuItem {
            text: qsTr("Retirer de la barre")
            destructive: true
            onTriggered: root.column.removeFromBar(root.key)
        }
        MenuItem {
            text: qsTr("Poser sur la carte")
            visible: !root.widget
            height: visible ? implicitHeight : 0
            onTriggered: root.column.placeOnMap(root.key)
        }
    }

    Accessible.onPressAction: root.column.tap(root.key)
}
