import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Shapes
import QtQml
import PelorinLink.Design
import PelorinLink.Engine
import PelorinLink.Waypoints

// The form that creates or edits one waypoint: its name, symbol, list and typed position, then
// delete, save with GOTO and save. It edits the map layer's waypoint draft through `model`; the
// host shows it while a draft is open and stops when a save or a delete clears the draft.
ColumnLayout {
    id: root

    required property WaypointEditorModel model
    property MapEngine engine: null
    property bool compact: false
    readonly property string selectedListName: {
        for (const list of root.model.lists) {
            if (list.id === root.model.listId)
                return list.name
        }
        return ""
    }

    // Run each time the form comes on screen, once the layer has settled the draft and the
    // map picking that opened it.
    function takeFocus() {
        Qt.callLater(() => {
            if (root.visible && root.model.focusesName)
                nameField.input.forceActiveFocus()
        })
    }

    objectName: "waypointEditor"
    spacing: 0

    // A host without a library model of its own hands its map here.
    Binding {
        target: root.model
        property: "engine"
        value: root.engine
        when: root.engine !== null
    }
    onVisibleChanged: root.takeFocus()
    Component.onCompleted: root.takeFocus()

    Flickable {
        id: scroller
        objectName: "waypointEditorScroll"
        Layout.fillWidth: true
        Layout.fillHeight: true
        clip: true
        contentWidth: width
        contentHeight: form.implicitHeight + 24
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {
            policy: scroller.contentHeight > scroller.height ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded
        }

        ColumnLayout {
            id: form
            x: 12
            y: 12
            width: scroller.width - 24
            spacing: 14

            // The placement section: the banner while the map waits for a first tap, else the
            // position card with its placement menu.
            Item {
                objectName: "waypointPickingBanner"
                Layout.fillWidth: true
                visible: root.model.showsPickingBanner
                implicitHeight: bannerRow.implicitHeight + 20

                Rectangle {
                    anchors.fill: parent
                    radius: 8
                    color: Qt.alpha(Theme.palette.brand, 0.08)
                }
                Shape {
                    id: bannerBorder
                    anchors.fill: parent

                    ShapePath {
                        strokeColor: Qt.alpha(Theme.palette.brand, 0.35)
                        strokeWidth: 1
                        strokeStyle: ShapePath.DashLine
                        dashPattern: [4, 3]
                        fillColor: "transparent"

                        PathSvg {
                            // a rounded rectangle of radius 8 along the inside of the banner
                            readonly property real w: bannerBorder.width - 0.5
                            readonly property real h: bannerBorder.height - 0.5
                            path: "M 8.5 0.5 H " + (w - 8) + " A 8 8 0 0 1 " + w + " 8.5 V " + (h - 8)
                                  + " A 8 8 0 0 1 " + (w - 8) + " " + h + " H 8.5 A 8 8 0 0 1 0.5 " + (h - 8)
                                  + " V 8.5 A 8 8 0 0 1 8.5 0.5 Z"
                        }
                    }
                }
                RowLayout {
                    id: bannerRow
                    anchors.fill: parent
                    anchors.margins: 10
                    spacing: 10

                    PLSymbol {
                        Layout.alignment: Qt.AlignVCenter
                        name: "scope"
                        size: 16
                        color: Theme.palette.brand
                        SequentialAnimation on opacity {
                            running: root.model.showsPickingBanner && !Theme.reduceMotion
                            loops: Animation.Infinite
                            NumberAnimation { to: 0.35; duration: 700 }
                            NumberAnimation { to: 1; duration: 700 }
                        }
                    }
                    Text {
                        Layout.fillWidth: true
                        text: "Cliquez sur la carte pour déposer le waypoint"
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font: Theme.ui(13, Font.DemiBold)
                        color: Theme.palette.brand
                    }
                    ZoneIconButton {
                        objectName: "waypointPickingCancel"
                        text: "Annuler"
                        onClicked: root.model.cancelPicking()
                    }
                }
            }
            Rectangle {
                objectName: "waypointPositionCard"
                Layout.fillWidth: true
                visible: !root.model.showsPickingBanner
                implicitHeight: cardRow.implicitHeight + 20
                radius: 8
                color: "transparent"
                border.width: 1
                border.color: Theme.palette.line

                RowLayout {
                    id: cardRow
                    anchors.fill: parent
                    anchors.margins: 10
                    spacing: 10

                    WaypointSymbolBadge {
                        Layout.alignment: Qt.AlignVCenter
                        image: root.model.symbolImage
                        tint: root.model.symbolColor
                        size: 28
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2

                        Text {
                            objectName: "waypointNoPosition"
                            visible: !root.model.hasPosition
                            Layout.fillWidth: true
                            text: "Pas encore de position."
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            font: Theme.ui(12, Font.Normal)
                            color: Theme.palette.inkMuted
                        }
                        Text {
                            objectName: "waypointPositionText"
                            visible: root.model.hasPosition
                            Layout.fillWidth: true
                            text: root.model.positionText
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            font: Theme.mono(12, Font.DemiBold)
                            color: Theme.palette.ink
                        }
                        Text {
                            objectName: "waypointRangeText"
                            visible: root.model.hasPosition
                            Layout.fillWidth: true
                            text: root.model.rangeText
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            font: Theme.ui(11, Font.Normal)
                            color: Theme.palette.inkMuted
                        }
                    }
                    ZoneIconButton {
                        id: placeButton
                        objectName: "waypointPlace"
                        Layout.alignment: Qt.AlignVCenter
                        text: root.model.placeLabel
                        symbol: "scope"
                        font: Theme.ui(12, Font.DemiBold)
                        Accessible.role: Accessible.ButtonMenu
                        onClicked: placeMenu.popup(placeButton, 0, placeButton.height)
                    }
                    Menu {
                        id: placeMenu
                        objectName: "waypointPlaceMenu"

                        MenuItem {
                            objectName: "waypointPlacePick"
                            text: root.model.pickLabel
                            onTriggered: root.model.togglePicking()
                        }
                        MenuItem {
                            objectName: "waypointPlaceCentre"
                            text: "Au centre de la carte"
                            onTriggered: root.model.placeAtMapCentre()
                        }
                        MenuItem {
                            objectName: "waypointPlaceBoat"
                            text: "À la position du bateau"
                            visible: root.model.boatKnown
                            height: visible ? implicitHeight : 0
                            onTriggered: root.model.placeAtBoat()
                        }
                    }
                }
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 4

                PLEyebrow {
                    text: "Nom"
                }
                ZoneTextField {
                    id: nameField
                    objectName: "waypointNameField"
                    Layout.fillWidth: true
                    text: root.model.name
                    placeholder: root.model.namePlaceholder
                    Accessible.name: "Nom"
                    onEdited: text => root.model.name = text
                }
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 4

                PLEyebrow {
                    objectName: "waypointSymbolCaption"
                    text: root.model.symbolCaption
                }
                Row {
                    id: symbolRow
                    Layout.fillWidth: true
                    spacing: 6

                    Repeater {
                        model: root.model.symbols
                        delegate: AbstractButton {
                            id: cell
                            required property var modelData
                            readonly property bool selected: modelData.value === root.model.symbol
                            // the symbol's colour, its red in night red; an unchosen pictogram is drawn
                            // lighter on dark glass so that it stays seen
                            readonly property color tint: Theme.palette.ownColor(modelData.color)
                            readonly property color ink: Theme.palette.symbolOnGlass(modelData.color)
                            objectName: "waypointSymbol_" + modelData.value
                            width: (symbolRow.width - symbolRow.spacing * 7) / 8
                            height: 36
                            focusPolicy: Qt.TabFocus
                            opacity: down ? 0.7 : 1
                            checkable: false
                            checked: cell.selected
                            Accessible.name: modelData.label
                            Accessible.role: Accessible.RadioButton
                            Accessible.checkable: true
                            Accessible.checked: cell.selected
                            onClicked: root.model.chooseSymbol(modelData.value)

                            contentItem: Item {
                                PLSymbol {
                                    anchors.centerIn: parent
                                    name: cell.modelData.image
                                    size: 14
                                    font.weight: Font.DemiBold
                                    color: !cell.selected ? cell.ink : Theme.palette.overFill
                                }
                            }
                            background: Rectangle {
                                objectName: "waypointSymbolCell"
                                radius: 7
                                color: cell.selected ? cell.tint : "transparent"
                                border.width: cell.selected ? 0 : 1
                                border.color: Theme.palette.line
                            }
                        }
                    }
                }
            }
            GridLayout {
                id: placeGrid
                // The list's name takes the width it needs, up to 40 % of the form's, and the two
                // coordinates share the rest, each whole; where that leaves them too little, the
                // list has a row of its own above them.
                readonly property real listWidth: Math.min(Math.ceil(listPicker.implicitWidth), root.width * 0.4)
                readonly property real coordinateWidth: Math.ceil(coordinateMetrics.advanceWidth) + 20
                // judged on the width the form gives, not the grid's own, which its minimum widens
                readonly property bool oneRow: listWidth + 2 * coordinateWidth + 2 * columnSpacing <= parent.width
                Layout.fillWidth: true
                columns: oneRow ? 3 : 2
                columnSpacing: 8
                rowSpacing: 8

                TextMetrics {
                    id: coordinateMetrics
                    font: Theme.mono(13, Font.Medium)
                    text: "-000.000000"
                }
                ColumnLayout {
                    Layout.alignment: Qt.AlignBottom
                    Layout.columnSpan: placeGrid.oneRow ? 1 : 2
                    Layout.fillWidth: !placeGrid.oneRow
                    Layout.preferredWidth: placeGrid.oneRow ? placeGrid.listWidth : 0
                    Layout.maximumWidth: placeGrid.oneRow ? placeGrid.listWidth : Number.POSITIVE_INFINITY
                    spacing: 4

                    PLEyebrow {
                        text: "Liste"
                    }
                    ZoneIconButton {
                        id: listPicker
                        objectName: "waypointListPicker"
                        Layout.fillWidth: true
                        implicitHeight: 36
                        text: root.selectedListName
                        tint: Theme.palette.brand
                        Accessible.name: "Liste"
                        Accessible.role: Accessible.ComboBox
                        onClicked: listMenu.popup(listPicker, 0, listPicker.height)
                    }
                    Menu {
                        id: listMenu
                        objectName: "waypointListMenu"

                        Instantiator {
                            model: root.model.lists
                            delegate: MenuItem {
                                required property var modelData
                                objectName: "waypointListChoice_" + modelData.id
                                text: modelData.name
                                exclusive: true
                                checked: modelData.id === root.model.listId
                                onTriggered: root.model.chooseList(modelData.id)
                            }
                            onObjectAdded: (index, object) => listMenu.insertItem(index, object)
                            onObjectRemoved: (index, object) => listMenu.removeItem(object)
                        }
                    }
                }
                ColumnLayout {
                    Layout.alignment: Qt.AlignBottom
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    Layout.minimumWidth: placeGrid.oneRow ? placeGrid.coordinateWidth : 0
                    spacing: 4

                    PLEyebrow {
                        text: "Latitude"
                    }
                    ZoneTextField {
                        objectName: "waypointLatField"
                        Layout.fillWidth: true
                        text: root.model.lat
                        placeholder: "—"
                        Accessible.name: "Latitude"
                        font: Theme.mono(13, Font.Medium)
                        onEdited: text => root.model.lat = text
                    }
                }
                ColumnLayout {
                    Layout.alignment: Qt.AlignBottom
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    Layout.minimumWidth: placeGrid.oneRow ? placeGrid.coordinateWidth : 0
                    spacing: 4

                    PLEyebrow {
                        text: "Longitude"
                    }
                    ZoneTextField {
                        objectName: "waypointLngField"
                        Layout.fillWidth: true
                        text: root.model.lng
                        placeholder: "—"
                        Accessible.name: "Longitude"
                        font: Theme.mono(13, Font.Medium)
                        onEdited: text => root.model.lng = text
                    }
                }
            }
            Text {
                objectName: "waypointEditorError"
                visible: root.model.error.length > 0
                Layout.fillWidth: true
                text: root.model.error
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: Theme.ui(12, Font.Medium)
                color: Theme.palette.danger
            }
        }
    }
    Rectangle {
        Layout.fillWidth: true
        implicitHeight: 1
        color: Theme.palette.line
    }
    RowLayout {
        Layout.fillWidth: true
        Layout.margins: 10
        spacing: 8

        // The cell stays in the row and only narrows: a child shown again while the form
        // was hidden would not make the row lay itself out again.
        Item {
            Layout.preferredWidth: root.model.canDelete ? 40 : 0
            Layout.rightMargin: root.model.canDelete ? 0 : -8
            implicitHeight: 40

            ZoneIconButton {
                objectName: "waypointDelete"
                anchors.fill: parent
                visible: root.model.canDelete
                symbol: "trash"
                symbolSize: 15
                tint: Theme.palette.danger
                Accessible.name: root.model.deleteLabel
                onClicked: root.model.remove()
            }
        }
        // both labels whole at the panel's width: a face and a padding a little smaller than the
        // full-width buttons'
        PLSecondaryButtonStyle {
            id: gotoButton
            objectName: "waypointSaveGoto"
            Layout.minimumWidth: implicitWidth
            padding: 8
            font: Theme.ui(13, Font.Medium)
            text: "Enregistrer + GOTO"
            systemImage: "location.north.line"
            onClicked: root.model.save(true)
        }
        PLPrimaryButtonStyle {
            objectName: "waypointSave"
            Layout.minimumWidth: implicitWidth
            padding: 8
            font: Theme.ui(13, Font.DemiBold)
            text: "Enregistrer"
            tone: PLTone.Brand
            onClicked: root.model.save(false)
        }
    }
    Shortcut {
        sequences: ["Return", "Enter"]
        enabled: root.visible && root.model.hasDraft
        onActivated: root.model.save(false)
    }
}
