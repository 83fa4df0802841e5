import QtQuick
import QtQuick.Controls
import PelorinLink.Design

// A chip that opens the menu of its choices: one line per choice, the current one marked by
// its bound check. A choice is handed on; the chip keeps showing the current value.
Item {
    id: root

    property string title
    property var options: []
    property string current
    property string text
    property color color: Theme.palette.brand
    property string systemImage
    property string accessibleName
    signal chosen(string key)

    implicitWidth: chip.implicitWidth
    implicitHeight: Math.max(32, chip.implicitHeight)
    Accessible.role: Accessible.ButtonMenu
    Accessible.name: accessibleName

    MaintChip {
        id: chip
        anchors.verticalCenter: parent.verticalCenter
        text: root.text
        color: root.color
        systemImage: root.systemImage
    }
    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: {
            menuLoader.active = true
            menuLoader.item.open()
        }
    }
    // made at the first opening: a table holds many chips
    Loader {
        id: menuLoader
        active: false
        sourceComponent: Menu {
            id: menu
            objectName: "chipMenu"
            y: root.height
            title: root.title
            Instantiator {
                model: root.options
                delegate: MenuItem {
                    required property var modelData
                    objectName: "choice_" + modelData.key
                    text: modelData.label
                    exclusive: true
                    checked: modelData.key === root.current
                    onTriggered: root.chosen(modelData.key)
                }
                onObjectAdded: (index, object) => menu.insertItem(index, object)
                onObjectRemoved: (index, object) => menu.removeItem(object)
            }
        }
    }
}
