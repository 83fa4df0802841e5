import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQml
import PelorinLink.Design
import PelorinLink.Waypoints

// The form that goes with drawing an exclusion zone on the map: how many corners there are and
// what is still needed, taking back or clearing corners, the name, list and comment (left out
// when `compact`), then cancel and save. It edits the map layer's zone draft through `model`.
ColumnLayout {
    id: root

    required property ZoneDraftModel model
    // The zone lists offered (waypointListChoice rows).
    property var lists: []
    property bool compact: false
    readonly property string selectedListName: {
        for (const list of root.lists) {
            if (list.id === root.model.listId)
                return list.name
        }
        return ""
    }

    objectName: "zoneDraftEditor"
    spacing: 10

    Rectangle {
        Layout.fillWidth: true
        implicitHeight: cornerRow.implicitHeight + 20
        radius: 8
        color: Qt.rgba(Theme.palette.brand.r, Theme.palette.brand.g, Theme.palette.brand.b, 0.08)

        RowLayout {
            id: cornerRow
            anchors.fill: parent
            anchors.margins: 10
            spacing: 8

            PLSymbol {
                name: "hand.tap"
                color: Theme.palette.brand
            }
            Text {
                objectName: "zoneCornerText"
                Layout.fillWidth: true
                text: root.model.cornerText
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: Theme.ui(12, Font.DemiBold)
                color: Theme.palette.brand
            }
            ZoneIconButton {
                objectName: "zoneTakeBack"
                symbol: "arrow.uturn.backward"
                enabled: root.model.cornerCount > 0
                Accessible.name: "Retirer le dernier point"
                onClicked: root.model.takeBack()
            }
            ZoneIconButton {
                objectName: "zoneClearCorners"
                text: "Effacer"
                enabled: root.model.cornerCount > 0
                onClicked: root.model.clearCorners()
            }
        }
    }

    ZoneTextField {
        objectName: "zoneNameField"
        visible: !root.compact
        Layout.fillWidth: true
        text: root.model.name
        placeholder: "Une zone"
        Accessible.name: "Nom de la zone"
        onEdited: text => root.model.name = text
    }
    RowLayout {
        visible: !root.compact
        Layout.fillWidth: true
        spacing: 8

        Text {
            text: "Liste de la zone"
            textFormat: Text.PlainText
            font: Theme.ui(13, Font.Normal)
            color: Theme.palette.ink
        }
        Item {
            Layout.fillWidth: true
        }
        ZoneIconButton {
            id: listPicker
            objectName: "zoneListPicker"
            Layout.maximumWidth: root.width * 0.6
            text: root.selectedListName
            tint: Theme.palette.brand
            Accessible.name: "Liste de la zone"
            Accessible.role: Accessible.ComboBox
            onClicked: listMenu.popup(listPicker, 0, listPicker.height)

            PLSymbol {
                anchors.right: parent.right
                anchors.rightMargin: -10
                anchors.verticalCenter: parent.verticalCenter
                name: "chevron.down"
                size: 10
                color: Theme.palette.brand
            }
        }
        Menu {
            id: listMenu
            objectName: "zoneListMenu"

            Instantiator {
                model: root.lists
                delegate: MenuItem {
                    required property var modelData
                    objectName: "zoneListChoice_" + modelData.id
                    text: modelData.menuText
                    exclusive: true
                    checked: modelData.id === root.model.listId
                    onTriggered: root.model.chooseList(modelData.id)
                }
                onObjectAdded: (index, object) => listMenu.insertItem(index, object)
                onObjectRemoved: (index, object) => listMenu.removeItem(object)
            }
        }
    }
    ZoneTextField {
        objectName: "zoneCommentField"
        visible: !root.compact
        Layout.fillWidth: true
        multiline: true
        text: root.model.comment
        placeholder: "Zone protégée, interdite à la navigation, fonds dangereux…"
        Accessible.name: "Commentaire de la zone"
        onEdited: text => root.model.comment = text
    }
    RowLayout {
        Layout.fillWidth: true
        spacing: 8

        PLSecondaryButtonStyle {
            objectName: "zoneCancel"
            text: "Annuler"
            onClicked: root.model.cancel()
        }
        PLPrimaryButtonStyle {
            objectName: "zoneSave"
            text: root.model.saveTitle
            enabled: root.model.canSave
            onClicked: root.model.save()
        }
    }

    Shortcut {
        sequences: [StandardKey.Undo]
        enabled: root.visible && root.model.cornerCount > 0
        onActivated: root.model.takeBack()
    }
    Shortcut {
        sequence: "Esc"
        enabled: root.visible && root.model.hasDraft
        onActivated: root.model.cancel()
    }
    Shortcut {
        sequences: ["Return", "Enter"]
        enabled: root.visible && root.model.canSave
        onActivated: root.model.save()
    }
}
