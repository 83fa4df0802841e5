import QtQuick
import QtQuick.Controls
import PelorinLink.Design
import PelorinLink.Navigation

// The dialog «Ce point» of a long-pressed (or right-clicked) map point, opened at the press
// with the point's position: a waypoint there, the weather there, a bearing to it from the
// boat, or a reading of an instrument value placed there. Shown while the model holds the
// point; every entry, "Annuler" and a dismissal close it.
Popup {
    id: root

    required property NavigationModel model
    /** The set of readings the screen shows ("landscape" or "portrait"). */
    property string orientation: "landscape"
    readonly property var point: root.model ? root.model.contextPoint : null
    /** The map the point's view position is on; the menu opens there (centred without it). */
    property Item mapItem: null
    /** The press in the popup's parent, none while unknown (no map, or the projection failed). */
    readonly property var press: {
        if (!root.parent || !root.mapItem || !root.point || (root.point.x === 0 && root.point.y === 0))
            return null
        return root.mapItem.mapToItem(root.parent, root.point.x, root.point.y)
    }
    readonly property point origin: {
        if (!root.parent)
            return Qt.point(0, 0)
        const area = Qt.size(root.parent.width, root.parent.height)
        const size = Qt.size(root.width, root.implicitHeight)
        if (root.press === null)
            return Qt.point(Math.round((area.width - size.width) / 2), Math.round((area.height - size.height) / 2))
        const at = pointMenu.menuOrigin(Qt.point(root.press.x, root.press.y), size, area, 8)
        return Qt.point(Math.round(at.x), Math.round(at.y))
    }

    objectName: "mapPointMenu"
    parent: Overlay.overlay
    modal: true
    x: root.origin.x
    y: root.origin.y
    width: 300
    padding: 8

    onPointChanged: {
        if (root.point)
            root.open()
        else
            root.close()
    }
    Component.onCompleted: {
        if (root.point)
            root.open()
    }
    // Escape or the backdrop
    onClosed: {
        if (root.point)
            pointMenu.close()
    }

    MapPointMenuModel {
        id: pointMenu
        model: root.model
        orientation: root.orientation
    }

    contentItem: Column {
        spacing: 2

        Text {
            objectName: "mapPointMenuTitle"
            width: parent.width
            topPadding: 6
            bottomPadding: 2
            horizontalAlignment: Text.AlignHCenter
            text: qsTr("Ce point")
            textFormat: Text.PlainText
            font: Theme.ui(13, Font.DemiBold)
            color: Theme.palette.inkMuted
        }
        Text {
            objectName: "mapPointMenuPosition"
            width: parent.width
            bottomPadding: 8
            horizontalAlignment: Text.AlignHCenter
            text: root.point ? pointMenu.positionText(root.point.lat, root.point.lon) : ""
            textFormat: Text.PlainText
            font: Theme.mono(12, Font.Medium)
            color: Theme.palette.ink
        }
        Button {
            objectName: "pointAddWaypoint"
            width: parent.width
            flat: true
            text: qsTr("Ajouter un waypoint ici")
            onClicked: {
                root.model.addWaypointAt(root.point.lat, root.point.lon)
                pointMenu.close()
            }
        }
        Button {
            objectName: "pointWeather"
            width: parent.width
            flat: true
            text: qsTr("Météo en ce point")
            onClicked: pointMenu.weatherHere()
        }
        Button {
            objectName: "pointBearing"
            width: parent.width
            flat: true
            text: qsTr("Relèvement depuis le bateau")
            onClicked: pointMenu.bearingFromBoat()
        }
        Button {
            id: readingEntry
            objectName: "pointAddReading"
            width: parent.width
            flat: true
            text: qsTr("Ajouter une valeur ici") + "  ›"
            onClicked: readingMenu.popup(readingEntry, readingEntry.width, 0)
        }
        Rectangle {
            width: parent.width
            height: 1
            color: Theme.palette.line
        }
        Button {
            objectName: "pointCancel"
            width: parent.width
            flat: true
            text: qsTr("Annuler")
            onClicked: pointMenu.close()
        }
    }

    Menu {
        id: readingMenu
        objectName: "pointReadingMenu"
        title: qsTr("Ajouter une valeur ici")

        Instantiator {
            model: pointMenu.readingEntries
            onObjectAdded: (index, object) => readingMenu.insertItem(index, object)
            onObjectRemoved: (index, object) => readingMenu.removeItem(object)

            delegate: MenuItem {
                id: readingItem
                required property navKpiEntry modelData
                objectName: "pointReading_" + readingItem.modelData.id
                text: readingItem.modelData.label
                onTriggered: pointMenu.addReading(readingItem.modelData.id)
            }
        }
    }
}
