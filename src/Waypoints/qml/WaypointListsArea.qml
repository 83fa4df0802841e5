import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Waypoints

// The waypoints tab of the library panel: search and order, the import message, one section per
// list of the library with its waypoints, the new-list row and the help line, and the
// "Nouveau waypoint" button. Rows are chosen with a click (Ctrl adds or removes one); a double
// click or Return opens the chosen waypoint, Delete or Backspace deletes the chosen ones.
ColumnLayout {
    id: area

    required property WaypointLibraryModel model

    spacing: 0

    RowLayout {
        Layout.fillWidth: true
        Layout.leftMargin: 12
        Layout.rightMargin: 12
        Layout.topMargin: 10
        Layout.bottomMargin: 6
        spacing: 8

        PLInputFrame {
            Layout.fillWidth: true
            implicitHeight: 32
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
                objectName: "waypointSearch"
                anchors.left: searchSymbol.right
                anchors.right: parent.right
                anchors.leftMargin: 8
                anchors.rightMargin: 10
                anchors.verticalCenter: parent.verticalCenter
                clip: true
                text: area.model.search
                font: Theme.ui(13, Font.Normal)
                color: Theme.palette.ink
                selectionColor: Theme.palette.brand
                selectedTextColor: Theme.palette.onBrand
                Accessible.role: Accessible.EditableText
                Accessible.name: "Rechercher un waypoint"
                onTextEdited: area.model.search = text
            }
            PLPlaceholder {
                anchors.fill: search
                when: search.text.length === 0
                text: "Rechercher…"
                font: search.font
            }
        }
        PLSegmented {
            objectName: "waypointSort"
            visible: area.model.boatKnown
            Layout.fillWidth: false
            implicitWidth: 128
            implicitHeight: 32
            options: [{ value: 0, label: "Proches" }, { value: 1, label: "A–Z" }]
            selection: area.model.sort
            Accessible.name: "Trier les waypoints"
            onActivated: value => area.model.sort = value
        }
    }
    Text {
        objectName: "waypointFeedback"
        visible: text.length > 0
        Layout.fillWidth: true
        Layout.leftMargin: 12
        Layout.rightMargin: 12
        Layout.bottomMargin: 6
        text: area.model.feedback
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: Theme.ui(12, Font.Medium)
        color: Theme.palette.ok
    }
    Text {
        objectName: "waypointNotice"
        visible: text.length > 0
        Layout.fillWidth: true
        Layout.leftMargin: 12
        Layout.rightMargin: 12
        Layout.bottomMargin: 6
        text: area.model.notice
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: Theme.ui(12, Font.Medium)
        color: Theme.palette.warn
    }

    ListView {
        id: list
        objectName: "waypointLists"
        Layout.fillWidth: true
        Layout.fillHeight: true
        clip: true
        focus: true
        activeFocusOnTab: true
        boundsBehavior: Flickable.StopAtBounds
        flickableDirection: Flickable.VerticalFlick
        model: area.model.lists
        ScrollBar.vertical: ScrollBar {
        }
        Keys.onDeletePressed: event => {
            area.model.deleteSelection()
            event.accepted = true
        }
        Keys.onPressed: event => {
            if (event.key === Qt.Key_Backspace) {
                area.model.deleteSelection()
                event.accepted = true
            }
        }
        // the list just made stays in view, rather than the list jumping back to its top
        Connections {
            target: area.model
            function onListCreated(row) { list.positionViewAtIndex(row, ListView.Contain) }
        }
        Keys.onReturnPressed: area.model.openSelection()
        Keys.onEnterPressed: area.model.openSelection()

        delegate: Item {
            id: line

            required property string kind
            required property string listId
            required property string title
            required property string countText
            required property bool folded
            required property bool listVisible
            required property bool deletable
            required property string foldLabel
            required property string listMenuLabel
            required property string listVisibilityLabel
            required property string waypointId
            required property string detail
            required property bool shown
            required property bool active
            required property bool waypointVisible
            required property string symbolImage
            required property string symbolColor
            required property bool hasRange
            required property string distanceText
            required property string bearingText
            required property string gotoLabel
            required property string visibilityLabel
            readonly property bool selected: line.kind === "waypoint" && area.model.selection.indexOf(line.waypointId) >= 0

            objectName: line.kind === "header" ? "waypointListHeader_" + line.listId
                      : line.kind === "waypoint" ? "waypointRow_" + line.waypointId : "waypointListEmpty_" + line.listId
            width: list.width
            height: line.kind === "header" ? 38 : line.kind === "empty" ? 28 : waypointRow.implicitHeight

            // A list's header.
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
                        objectName: "waypointListFold_" + line.listId
                        Layout.fillWidth: true
                        Layout.maximumWidth: implicitWidth
                        Accessible.name: line.foldLabel
                        onClicked: area.model.toggleFolded(line.listId)
                        contentItem: RowLayout {
                            spacing: 6

                            PLSymbol {
                                name: "chevron.down"
                                size: 11
                                rotation: line.folded ? -90 : 0
                                color: Theme.palette.inkMuted
                            }
                            Text {
                                objectName: "waypointListName"
                                Layout.fillWidth: true
                                text: line.title
                                textFormat: Text.PlainText
                                font: Theme.ui(12, Font.DemiBold)
                                color: line.listVisible ? Theme.palette.ink : Theme.palette.inkMuted
                                elide: Text.ElideRight
                            }
                            Text {
                                objectName: "waypointListCount"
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
                        objectName: "waypointListActions_" + line.listId
                        symbol: "ellipsis"
                        tint: Theme.palette.inkMuted
                        Accessible.name: line.listMenuLabel
                        onClicked: listMenu.popup(listActions, 0, listActions.height)
                    }
                    ZoneIconButton {
                        objectName: "waypointListVisibility_" + line.listId
                        symbol: line.listVisible ? "eye" : "eye.slash"
                        tint: line.listVisible ? Theme.palette.brand : Theme.palette.inkMuted
                        Accessible.name: line.listVisibilityLabel
                        onClicked: area.model.toggleListVisible(line.listId)
                    }
                }
                Menu {
                    id: listMenu
                    objectName: "waypointListMenu"

                    MenuItem {
                        text: "&Renommer"
                        onTriggered: area.model.beginRenameList(line.listId)
                    }
                    MenuItem {
                        objectName: "waypointListShare"
                        text: "&Partager en GPX"
                        onTriggered: area.model.shareList(line.listId)
                    }
                    MenuItem {
                        objectName: "waypointListDelete"
                        visible: line.deletable
                        height: visible ? implicitHeight : 0
                        text: "&Supprimer la liste (waypoints gardés dans Mes waypoints)"
                        destructive: true
                        onTriggered: area.model.deleteList(line.listId)
                    }
                }
            }

            // The line of a list that shows no waypoint.
            Text {
                visible: line.kind === "empty"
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

            // A waypoint, washed in the brand colour and marked at its leading edge while selected.
            Rectangle {
                objectName: "waypointSelection"
                visible: line.kind === "waypoint" && line.selected
                anchors.fill: parent
                color: Qt.alpha(Theme.palette.brand, Theme.dark ? 0.26 : 0.14)

                Rectangle {
                    width: 3
                    height: parent.height
                    color: Theme.palette.brand
                }
            }
            MouseArea {
                visible: line.kind === "waypoint"
                anchors.fill: parent
                acceptedButtons: Qt.LeftButton | Qt.RightButton
                onClicked: mouse => {
                    list.forceActiveFocus()
                    if (mouse.button === Qt.RightButton) {
                        rowMenu.ids = area.model.menuIds(line.waypointId)
                        rowMenu.popup()
                        return
                    }
                    area.model.select(line.waypointId, (mouse.modifiers & Qt.ControlModifier) !== 0)
                }
                onDoubleClicked: {
                    area.model.select(line.waypointId, false)
                    area.model.openSelection()
                }
            }
            WaypointRow {
                id: waypointRow
                visible: line.kind === "waypoint"
                anchors.fill: parent
                name: line.title
                detail: line.detail
                shown: line.shown
                active: line.active
                waypointVisible: line.waypointVisible
                symbolImage: line.symbolImage
                symbolColor: line.symbolColor
                hasRange: line.hasRange
                distanceText: line.distanceText
                bearingText: line.bearingText
                gotoLabel: line.gotoLabel
                visibilityLabel: line.visibilityLabel
                onGotoClicked: area.model.toggleGoto(line.waypointId)
                onVisibilityClicked: area.model.toggleWaypointVisible(line.waypointId)
            }
            Menu {
                id: rowMenu
                objectName: "waypointRowMenu"

                property var ids: []
                readonly property bool single: area.model.singleWaypoint(rowMenu.ids)

                MenuItem {
                    visible: rowMenu.single
                    height: visible ? implicitHeight : 0
                    text: "&Modifier"
                    onTriggered: area.model.edit(rowMenu.ids[0])
                }
                MenuItem {
                    visible: rowMenu.single
                    height: visible ? implicitHeight : 0
                    text: rowMenu.single && area.model.isActive(rowMenu.ids[0]) ? "&Arrêter le GOTO" : "&GOTO"
                    onTriggered: area.model.toggleGoto(rowMenu.ids[0])
                }
                MenuItem {
                    visible: rowMenu.single
                    height: visible ? implicitHeight : 0
                    text: "&Centrer la carte"
                    onTriggered: area.model.centreOn(rowMenu.ids[0])
                }
                MenuItem {
                    objectName: "waypointRowDelete"
                    text: "&Supprimer"
                    destructive: true
                    onTriggered: area.model.deleteWaypoints(rowMenu.ids)
                }
            }
        }

        footer: Column {
            width: list.width
            spacing: 0

            Rectangle {
                width: parent.width
                height: 1
                color: Theme.palette.line
            }
            Item {
                width: parent.width
                height: 48

                ZoneIconButton {
                    objectName: "waypointListNew"
                    visible: !area.model.creatingList
                    anchors.left: parent.left
                    anchors.leftMargin: 8
                    anchors.verticalCenter: parent.verticalCenter
                    symbol: "plus"
                    text: "Nouvelle liste"
                    onClicked: area.model.creatingList = true
                }
                RowLayout {
                    visible: area.model.creatingList
                    anchors.fill: parent
                    anchors.leftMargin: 12
                    anchors.rightMargin: 8
                    spacing: 8

                    ZoneTextField {
                        objectName: "waypointListNameField"
                        Layout.fillWidth: true
                        text: area.model.newListName
                        placeholder: "Nom de la liste"
                        Accessible.name: "Nom de la liste"
                        onEdited: text => area.model.newListName = text
                        onAccepted: area.model.createList()
                        onVisibleChanged: {
                            if (visible)
                                input.forceActiveFocus()
                        }
                    }
                    Button {
                        objectName: "waypointListCreate"
                        text: "Créer"
                        enabled: area.model.canCreateList
                        onClicked: area.model.createList()
                    }
                    ZoneIconButton {
                        objectName: "waypointListCancel"
                        symbol: "xmark"
                        tint: Theme.palette.inkMuted
                        Accessible.name: "Annuler la nouvelle liste"
                        onClicked: area.model.cancelNewList()
                    }
                }
            }
            Text {
                objectName: "waypointFooter"
                width: parent.width - 24
                x: 12
                bottomPadding: 10
                text: area.model.footer
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: Theme.ui(11, Font.Normal)
                color: Theme.palette.inkMuted
            }
        }
    }

    // several waypoints go only once the user says so
    PLConfirmSheet {
        objectName: "waypointDeletionSheet"
        dialogName: "waypointDeletionConfirm"
        isPresented: area.model.confirmsDeletion
        title: area.model.deletionTitle
        message: "Ils sont retirés de leurs listes et de la carte."
        confirmTitle: "Supprimer"
        confirmTone: PLTone.Danger
        cancelTitle: "Annuler"
        onConfirmed: area.model.confirmDeletion()
        onDismissed: area.model.cancelDeletion()
    }

    Rectangle {
        Layout.fillWidth: true
        implicitHeight: 1
        color: Theme.palette.line
    }
    RowLayout {
        Layout.fillWidth: true
        Layout.margins: 10
        spacing: 2

        PLPrimaryButtonStyle {
            objectName: "waypointNew"
            Layout.fillWidth: true
            implicitHeight: 38
            text: "Nouveau waypoint"
            font: Theme.ui(13, Font.DemiBold)
            onClicked: area.model.addAtMapCenter()
            contentItem: Item {
                implicitWidth: newLabel.implicitWidth
                implicitHeight: newLabel.implicitHeight

                Row {
                    id: newLabel
                    anchors.centerIn: parent
                    spacing: 6

                    PLSymbol {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "plus"
                        size: 13
                        color: Theme.palette.onBrand
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: "Nouveau waypoint"
                        textFormat: Text.PlainText
                        font: Theme.ui(13, Font.DemiBold)
                        color: Theme.palette.onBrand
                    }
                }
            }
        }
        PLPrimaryButtonStyle {
            id: newMenuButton
            objectName: "waypointNewMenu"
            Layout.fillWidth: false
            implicitWidth: 38
            implicitHeight: 38
            padding: 0
            Accessible.name: "Nouveau waypoint"
            onClicked: newMenu.popup(newMenuButton, 0, -newMenu.implicitHeight)
            contentItem: Item {
                PLSymbol {
                    anchors.centerIn: parent
                    name: "chevron.down"
                    size: 12
                    color: Theme.palette.onBrand
                }
            }
        }
        Menu {
            id: newMenu
            objectName: "waypointNewChoices"

            MenuItem {
                text: "Au &centre de la carte"
                onTriggered: area.model.addAtMapCenter()
            }
            MenuItem {
                visible: area.model.boatKnown
                height: visible ? implicitHeight : 0
                text: "À la position du &bateau"
                onTriggered: area.model.addAtBoat()
            }
            MenuItem {
                text: "Cliquer sur la carte ou &saisir des coordonnées"
                onTriggered: area.model.addByTap()
            }
        }
    }
}
