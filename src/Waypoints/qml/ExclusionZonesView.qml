import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Waypoints

// The exclusion zones of the navigation library, grouped by zone list: search, show or hide a
// zone or a list, draw a new zone, open one in the draft editor, centre the map on one, delete
// zones, and create, rename, show, hide and delete lists. While a zone draft exists the editor
// takes the list's place. Standalone (`model.standalone`), it draws its header and background.
Rectangle {
    id: root

    required property ExclusionZonesModel model
    readonly property color zoneRed: "#dc2626"

    function zoneTint(alpha) {
        return Qt.rgba(0xdc / 255, 0x26 / 255, 0x26 / 255, alpha)
    }

    objectName: "exclusionZonesView"
    color: root.model.standalone ? Theme.palette.panel : "transparent"

    onVisibleChanged: visible ? root.model.appeared() : root.model.disappeared()
    Component.onCompleted: {
        if (visible)
            root.model.appeared()
    }
    Component.onDestruction: root.model.disappeared()

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        RowLayout {
            visible: root.model.standalone
            Layout.fillWidth: true
            Layout.leftMargin: 12
            Layout.rightMargin: 12
            Layout.topMargin: 10
            Layout.bottomMargin: 10
            spacing: 8

            PLSymbol {
                name: "nosign"
                size: 16
                color: Theme.palette.danger
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 1

                Text {
                    objectName: "zonesTitle"
                    Layout.fillWidth: true
                    text: root.model.title
                    textFormat: Text.PlainText
                    font: Theme.ui(14, Font.DemiBold)
                    color: Theme.palette.ink
                    elide: Text.ElideRight
                }
                Text {
                    objectName: "zonesSubtitle"
                    Layout.fillWidth: true
                    text: root.model.subtitle
                    textFormat: Text.PlainText
                    font: Theme.ui(11, Font.Normal)
                    color: Theme.palette.inkMuted
                    elide: Text.ElideRight
                }
            }
        }
        Rectangle {
            visible: root.model.standalone
            Layout.fillWidth: true
            implicitHeight: 1
            color: Theme.palette.line
        }

        ZoneDraftEditor {
            visible: root.model.hasDraft
            Layout.fillWidth: true
            Layout.margins: 12
            model: root.model.draftModel
            lists: root.model.lists
            compact: false
        }
        Item {
            visible: root.model.hasDraft
            Layout.fillHeight: true
        }

        ListView {
            id: zoneList
            objectName: "zoneList"
            visible: !root.model.hasDraft
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            flickableDirection: Flickable.VerticalFlick
            model: root.model
            ScrollBar.vertical: ScrollBar {
            }

            header: ColumnLayout {
                width: zoneList.width
                spacing: 8

                Text {
                    Layout.fillWidth: true
                    Layout.topMargin: 10
                    Layout.leftMargin: 12
                    Layout.rightMargin: 12
                    text: "Une zone affichée dans une liste affichée est interdite au routage. Masquée, elle est conservée mais ignorée."
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font: Theme.ui(11, Font.Normal)
                    color: Theme.palette.inkMuted
                }
                PLInputFrame {
                    Layout.fillWidth: true
                    Layout.leftMargin: 12
                    Layout.rightMargin: 12
                    implicitHeight: 34
                    radius: 6
                    color: Theme.palette.panelAlt
                    border.width: 1
                    input: search

                    PLSymbol {
                        id: searchSymbol
                        anchors.left: parent.left
                        anchors.leftMargin: 10
                        anchors.verticalCenter: parent.verticalCenter
                        name: "magnifyingglass"
                        color: Theme.palette.inkMuted
                    }
                    TextInput {
                        id: search
                        objectName: "zoneSearch"
                        anchors.left: searchSymbol.right
                        anchors.right: parent.right
                        anchors.leftMargin: 8
                        anchors.rightMargin: 10
                        anchors.verticalCenter: parent.verticalCenter
                        clip: true
                        text: root.model.query
                        font: Theme.ui(13, Font.Normal)
                        color: Theme.palette.ink
                        selectionColor: Theme.palette.brand
                        selectedTextColor: Theme.palette.onBrand
                        Accessible.role: Accessible.EditableText
                        Accessible.name: "Rechercher une zone"
                        onTextEdited: root.model.query = text
                    }
                    PLPlaceholder {
                        anchors.fill: search
                        when: search.text.length === 0
                        text: "Rechercher une zone"
                        font: search.font
                    }
                }
                ZoneIconButton {
                    objectName: "zoneNew"
                    Layout.leftMargin: 8
                    symbol: "plus"
                    text: root.model.newZoneText
                    enabled: root.model.canAddZone
                    onClicked: root.model.startZone()
                }
                Text {
                    objectName: "zonesEmpty"
                    visible: text.length > 0
                    Layout.fillWidth: true
                    Layout.leftMargin: 12
                    Layout.rightMargin: 12
                    Layout.bottomMargin: 4
                    text: root.model.emptyText
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font: Theme.ui(12, Font.Normal)
                    color: Theme.palette.inkMuted
                }
                Item {
                    implicitHeight: 2
                }
            }

            delegate: Item {
                id: line

                required property string kind
                required property string listId
                required property string title
                required property string detail
                required property string countText
                required property bool folded
                required property bool listVisible
                required property bool deletable
                required property string zoneId
                required property bool active
                required property bool zoneVisible
                required property int memberIndex
                required property string editLabel
                required property string visibilityLabel
                required property string listMenuLabel

                objectName: line.kind === "header" ? "zoneListHeader_" + line.listId
                          : line.kind === "zone" ? "zoneRow_" + line.zoneId : "zoneListEmpty_" + line.listId
                width: zoneList.width
                height: line.kind === "header" ? 40 : line.kind === "listEmpty" ? 28 : 50

                // A list header.
                Rectangle {
                    visible: line.kind === "header"
                    anchors.fill: parent
                    color: Theme.palette.panelAlt

                    Rectangle {
                        anchors.left: parent.left
                        anchors.right: parent.right
                        anchors.top: parent.top
                        height: 1
                        color: Theme.palette.line
                    }
                    RowLayout {
                        anchors.fill: parent
                        anchors.leftMargin: 8
                        anchors.rightMargin: 6
                        spacing: 6

                        ZoneIconButton {
                            objectName: "zoneListFold_" + line.listId
                            Layout.fillWidth: true
                            Layout.maximumWidth: implicitWidth
                            Accessible.name: line.title
                            onClicked: root.model.toggleFolded(line.listId)
                            contentItem: RowLayout {
                                spacing: 6

                                PLSymbol {
                                    name: "chevron.down"
                                    size: 11
                                    rotation: line.folded ? -90 : 0
                                    color: Theme.palette.inkMuted
                                }
                                Text {
                                    objectName: "zoneListName"
                                    Layout.fillWidth: true
                                    text: line.title
                                    textFormat: Text.PlainText
                                    font: Theme.ui(12, Font.DemiBold)
                                    color: line.listVisible ? Theme.palette.ink : Theme.palette.inkMuted
                                    elide: Text.ElideRight
                                }
                                Text {
                                    text: line.countText
                                    textFormat: Text.PlainText
                                    font: Theme.ui(12, Font.DemiBold)
                                    color: Theme.palette.inkMuted
                                }
                            }
                        }
                        Item {
                            Layout.fillWidth: true
                        }
                        ZoneIconButton {
                            id: listActions
                            objectName: "zoneListActions_" + line.listId
                            symbol: "ellipsis"
                            tint: Theme.palette.inkMuted
                            Accessible.name: line.listMenuLabel
                            onClicked: listMenu.popup(listActions, 0, listActions.height)
                        }
                        ZoneIconButton {
                            objectName: "zoneListVisibility_" + line.listId
                            symbol: line.listVisible ? "eye" : "eye.slash"
                            tint: line.listVisible ? Theme.palette.danger : Theme.palette.inkMuted
                            Accessible.name: line.visibilityLabel
                            onClicked: root.model.toggleListVisible(line.listId)
                        }
                    }
                    Menu {
                        id: listMenu

                        MenuItem {
                            text: "&Renommer"
                            onTriggered: root.model.beginRename(line.listId)
                        }
                        MenuItem {
                            objectName: "zoneListDelete"
                            visible: line.deletable
                            height: visible ? implicitHeight : 0
                            text: "&Supprimer la liste (zones gardées dans Mes zones)"
                            destructive: true
                            onTriggered: root.model.deleteList(line.listId)
                        }
                    }
                }

                // The line of a list without zones.
                Text {
                    visible: line.kind === "listEmpty"
                    anchors.fill: parent
                    anchors.leftMargin: 16
                    anchors.rightMargin: 12
                    verticalAlignment: Text.AlignVCenter
                    text: line.title
                    textFormat: Text.PlainText
                    font: Theme.ui(12, Font.Normal)
                    color: Theme.palette.inkMuted
                    elide: Text.ElideRight
                }

                // A zone, which a swipe to the leading edge deletes.
                Item {
                    id: zoneLine
                    visible: line.kind === "zone"
                    anchors.fill: parent
                    clip: true

                    Rectangle {
                        anchors.fill: parent
                        visible: zoneContent.x < 0
                        color: Theme.palette.danger

                        Text {
                            anchors.right: parent.right
                            anchors.rightMargin: 16
                            anchors.verticalCenter: parent.verticalCenter
                            text: "Supprimer"
                            textFormat: Text.PlainText
                            font: Theme.ui(13, Font.DemiBold)
                            color: "white"
                        }
                    }
                    Rectangle {
                        id: zoneContent
                        width: parent.width
                        height: parent.height
                        color: root.model.standalone ? Theme.palette.panel : Theme.palette.canvas

                        Behavior on x {
                            enabled: !swipe.active
                            NumberAnimation {
                                duration: Theme.reduceMotion ? 0 : 150
                            }
                        }

                        RowLayout {
                            anchors.fill: parent
                            anchors.leftMargin: 14
                            anchors.rightMargin: 6
                            spacing: 10

                            Rectangle {
                                objectName: "zoneSwatch"
                                implicitWidth: 22
                                implicitHeight: 22
                                radius: 4
                                color: root.zoneTint(line.active ? 0.25 : 0.08)
                                border.width: 1.5
                                border.color: root.zoneTint(line.active ? 1 : 0.4)
                            }
                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: 1

                                Text {
                                    objectName: "zoneName"
                                    Layout.fillWidth: true
                                    text: line.title
                                    textFormat: Text.PlainText
                                    maximumLineCount: 1
                                    elide: Text.ElideRight
                                    font: Theme.ui(13, Font.DemiBold)
                                    color: line.active ? Theme.palette.ink : Theme.palette.inkMuted
                                }
                                Text {
                                    objectName: "zoneDetail"
                                    Layout.fillWidth: true
                                    text: line.detail
                                    textFormat: Text.PlainText
                                    maximumLineCount: 1
                                    elide: Text.ElideRight
                                    font: Theme.ui(11, Font.Normal)
                                    color: Theme.palette.inkMuted
                                }
                            }
                            ZoneIconButton {
                                objectName: "zoneEdit"
                                implicitWidth: 30
                                implicitHeight: 32
                                symbol: "pencil"
                                tint: Theme.palette.ink
                                Accessible.name: line.editLabel
                                onClicked: root.model.editZone(line.zoneId)
                            }
                            ZoneIconButton {
                                objectName: "zoneVisibility"
                                implicitWidth: 30
                                implicitHeight: 32
                                symbol: line.zoneVisible ? "eye" : "eye.slash"
                                tint: line.zoneVisible ? Theme.palette.danger : Theme.palette.inkMuted
                                Accessible.name: line.visibilityLabel
                                onClicked: root.model.toggleZoneVisible(line.zoneId)
                            }
                        }
                        Rectangle {
                            anchors.left: parent.left
                            anchors.right: parent.right
                            anchors.bottom: parent.bottom
                            anchors.leftMargin: 14
                            height: 1
                            color: Theme.palette.line
                        }
                    }
                    DragHandler {
                        id: swipe
                        enabled: line.kind === "zone"
                        target: zoneContent
                        yAxis.enabled: false
                        xAxis.minimum: -zoneLine.width
                        xAxis.maximum: 0
                        onActiveChanged: {
                            if (active)
                                return
                            if (zoneContent.x < -zoneLine.width * 0.4)
                                root.model.removeMembers(line.listId, [line.memberIndex])
                            zoneContent.x = 0
                        }
                    }
                    TapHandler {
                        enabled: line.kind === "zone"
                        acceptedButtons: Qt.RightButton
                        onTapped: zoneMenu.popup()
                    }
                    Menu {
                        id: zoneMenu
                        objectName: "zoneContextMenu"

                        MenuItem {
                            text: "&Modifier"
                            onTriggered: root.model.editZone(line.zoneId)
                        }
                        MenuItem {
                            text: "&Centrer la carte"
                            onTriggered: root.model.centreZone(line.zoneId)
                        }
                        MenuItem {
                            text: "&Supprimer"
                            destructive: true
                            onTriggered: root.model.removeZone(line.zoneId)
                        }
                    }
                }
            }

            footer: Item {
                width: zoneList.width
                implicitHeight: 56

                Rectangle {
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.top: parent.top
                    height: 1
                    color: Theme.palette.line
                }
                ZoneIconButton {
                    objectName: "zoneListNew"
                    visible: !root.model.creatingList
                    anchors.left: parent.left
                    anchors.leftMargin: 8
                    anchors.verticalCenter: parent.verticalCenter
                    symbol: "plus"
                    text: "Nouvelle liste"
                    onClicked: root.model.creatingList = true
                }
                RowLayout {
                    visible: root.model.creatingList
                    anchors.fill: parent
                    anchors.leftMargin: 12
                    anchors.rightMargin: 8
                    spacing: 8

                    ZoneTextField {
                        id: newListField
                        objectName: "zoneListNameField"
                        Layout.fillWidth: true
                        text: root.model.listName
                        placeholder: "Nom de la liste"
                        Accessible.name: "Nom de la liste"
                        onEdited: text => root.model.listName = text
                        onAccepted: root.model.createList()
                        onVisibleChanged: {
                            if (visible)
                                input.forceActiveFocus()
                        }
                    }
                    Button {
                        objectName: "zoneListCreate"
                        text: "Créer"
                        enabled: root.model.canCreateList
                        onClicked: root.model.createList()
                    }
                    ZoneIconButton {
                        objectName: "zoneListCancel"
                        symbol: "xmark"
                        tint: Theme.palette.inkMuted
                        Accessible.name: "Annuler la nouvelle liste"
                        onClicked: root.model.cancelNewList()
                    }
                }
            }
        }
    }

    Popup {
        id: renameAlert
        objectName: "zoneRenameAlert"
        parent: Overlay.overlay
        anchors.centerIn: parent
        width: 320
        modal: true
        padding: 16
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
        onClosed: {
            if (root.model.renaming)
                root.model.cancelRename()
        }
        onOpened: renameField.input.forceActiveFocus()

        contentItem: ColumnLayout {
            spacing: 12

            Text {
                Layout.fillWidth: true
                text: "Renommer la liste"
                textFormat: Text.PlainText
                font: Theme.ui(15, Font.DemiBold)
                color: Theme.palette.ink
                horizontalAlignment: Text.AlignHCenter
            }
            ZoneTextField {
                id: renameField
                objectName: "zoneRenameField"
                Layout.fillWidth: true
                text: root.model.renameText
                placeholder: "Nom de la liste"
                Accessible.name: "Nom de la liste"
                onEdited: text => root.model.renameText = text
                onAccepted: root.model.commitRename()
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 8

                PLSecondaryButtonStyle {
                    objectName: "zoneRenameCancel"
                    text: "Annuler"
                    onClicked: root.model.cancelRename()
                }
                PLPrimaryButtonStyle {
                    objectName: "zoneRenameConfirm"
                    text: "Renommer"
                    onClicked: root.model.commitRename()
                }
            }
        }
    }
    Connections {
        target: root.model
        function onRenamingChanged() {
            if (root.model.renaming)
                renameAlert.open()
            else
                renameAlert.close()
        }
    }
}
