import QtQuick
import QtQuick.Controls
import PelorinLink.Design
import PelorinLink.Kpis
import PelorinLink.Navigation

// One reading placed on the map: the KPI's label, value and unit in its colour over a halo,
// centred on its stored spot; dragged, it snaps to the map's centre lines; its menu resizes,
// returns its own colour, gives it back to the bar or removes it.
Item {
    id: root

    required property MapReadingsStore store
    required property navReadingRow reading
    required property size mapSize
    required property real scale
    required property string orientation
    /** The beat the reading reads its figure at; each of the engine's changes when none is given. */
    property KpiPace pace: null
    property point drag: Qt.point(0, 0)

    objectName: "reading_" + reading.id
    x: reading.x * mapSize.width + drag.x - width / 2
    y: reading.y * mapSize.height + drag.y - height / 2
    width: column.implicitWidth
    height: column.implicitHeight
    Accessible.role: Accessible.StaticText
    Accessible.name: [model.label, model.valueText, model.unitText].join(" ") + (model.old ? ", mesurée " + model.age : "")
    // an old value is drawn in the muted ink, with its age under it
    readonly property color ink: model.old ? Theme.palette.inkMuted : model.color
    // the outline that keeps the figures read over the chart: the theme's own background
    readonly property color halo: Qt.alpha(Theme.palette.canvas, 0.85)
    Accessible.description: qsTr("Glisser pour déplacer")

    FloatingReadingModel {
        id: model
        kpi: root.reading.kpi
        ownColor: root.reading.color
        readingSize: root.reading.size
        scale: root.scale
        pace: root.pace
    }

    Column {
        id: column

        Text {
            objectName: "readingLabel"
            anchors.horizontalCenter: parent.horizontalCenter
            text: model.label
            font: Theme.ui(Math.max(model.typeSize * 0.28, 9), Font.DemiBold)
            color: root.ink
            style: Text.Outline
            styleColor: root.halo
        }
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 2

            Text {
                id: value
                objectName: "readingValue"
                text: model.valueText
                font: Theme.mono(model.typeSize, Font.DemiBold)
                color: root.ink
                style: Text.Outline
                styleColor: root.halo
            }
            Text {
                objectName: "readingUnit"
                anchors.baseline: value.baseline
                text: model.unitText
                font: Theme.ui(Math.max(model.typeSize * 0.3, 9), Font.Medium)
                color: root.ink
                style: Text.Outline
                styleColor: root.halo
            }
        }
        Text {
            objectName: "readingAge"
            visible: model.old
            anchors.horizontalCenter: parent.horizontalCenter
            text: model.age
            font: Theme.ui(Math.max(model.typeSize * 0.24, 9), Font.DemiBold)
            color: Theme.palette.inkMuted
            style: Text.Outline
            styleColor: root.halo
        }
    }

    DragHandler {
        target: null
        dragThreshold: 4
        onTranslationChanged: {
            if (active)
                root.drag = model.snap(translation, Qt.point(root.reading.x, root.reading.y), root.mapSize)
        }
        onActiveChanged: {
            if (active)
                return
            const to = model.moved(translation, Qt.point(root.reading.x, root.reading.y), root.mapSize)
            root.drag = Qt.point(0, 0)
            root.store.move(root.reading.id, to.x, to.y, root.orientation)
        }
    }
    TapHandler {
        acceptedButtons: Qt.RightButton
        onTapped: readingMenu.popup()
    }
    TapHandler {
        onLongPressed: readingMenu.popup()
    }

    Menu {
        id: readingMenu
        objectName: "readingMenu"

        Instantiator {
            model: model.presets
            onObjectAdded: (index, object) => readingMenu.insertItem(index, object)
            onObjectRemoved: (index, object) => readingMenu.removeItem(object)

            delegate: MenuItem {
                id: sizeItem
                required property navSizePreset modelData
                text: sizeItem.modelData.label
                checked: sizeItem.modelData.checked
                onTriggered: root.store.resize(root.reading.id, sizeItem.modelData.size, root.orientation)
            }
        }
        MenuItem {
            visible: root.reading.color !== ""
            height: visible ? implicitHeight : 0
            text: qsTr("Couleur des réglages")
            onTriggered: root.store.recolor(root.reading.id, "", root.orientation)
        }
        MenuItem {
            text: qsTr("Remettre dans la barre")
            onTriggered: root.store.returnToBar(root.reading.id, root.orientation)
        }
        MenuItem {
            text: qsTr("Retirer de la carte")
            destructive: true
            onTriggered: root.store.remove(root.reading.id, root.orientation)
        }
    }
}
