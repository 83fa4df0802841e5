import QtQuick
import QtQuick.Controls
import PelorinLink.Design
import PelorinLink.Navigation

// The dialog «Ce point» of a long-pressed map point: a waypoint there, the weather there, a
// bearing to it from the boat, or a reading of an instrument value placed there. Shown while
// the model holds the point; every entry, "Annuler" and a dismissal close it.
Popup {
    id: root

    required property var model
    /** The set of readings the screen shows ("landscape" or "portrait"). */
    property string orientation: "landscape"
    readonly property var point: root.model ? root.model.contextPoint : null

    objectName: "mapPointMenu"
    parent: Overlay.overlay
    modal: true
    x: parent ? Math.round((parent.width - width) / 2) : 0
    y: parent ? Math.round((parent.height - height) / 2) : 0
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
            menu.close()
    }

    MapPointMenuModel {
        id: menu
        model: root.model
    }

    contentItem: Column {
        spacing: 2

        Text {
            objectName: "mapPointMenuTitle"
            width: parent.width
            topPadding: 6
            bottomPadding: 8
            horizontalAlignment: Text.AlignHCenter
            text: qsTr("Ce point")
            textFormat: Text.PlainText
            font: Theme.ui(13, Font.DemiBold)
            color: Theme.palette.inkMuted
        }
        Button {
            objectName: "pointAddWaypoint"
            width: parent.width
            flat: true
            text: qsTr("Ajouter un waypoint ici")
            onClicked: {
                root.model.addWaypointAt(root.point.lat, root.point.lon)
                menu.close()
            }
        }
        Button {
            objectName: "pointWeather"
            width: parent.width
            flat: true
            text: qsTr("Météo en ce point")
            onClicked: menu.weatherHere()
        }
        Button {
            objectName: "pointBearing"
            width: parent.width
            flat: true
            text: qsTr("Relèvement depuis le bateau")
            onClicked: menu.bearingFromBoat()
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
            onClicked: menu.close()
        }
    }

    Menu {
        id: readingMenu
        objectName: "pointReadingMenu"
        title: qsTr("Ajouter une valeur ici")

        Instantiator {
            model: menu.readingEntries
            onObjectAdded: (index, object) => readingMenu.insertItem(index, object)
            onObjectRemoved: (index, object) => readingMenu.removeItem(object)

            delegate: MenuItem {
                required property var modelData
                objectName: "pointReading_" + modelData.id
                text: modelData.label
                onTriggered: menu.addReading(modelData.id, root.orientation)
            }
        }
    }
}
