import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Routing

// One row of the routes list: the comparison check in compare mode, the route's map colour,
// its name (a field while it is renamed) and subtitle, then its actions. A tap on the name
// column selects the route; a long press on the name renames it; a saved routing's row has a
// menu (right click). Reads the model's roles of its row.
Rectangle {
    id: row

    required property int index
    required property string rowId
    required property bool current
    required property string editId
    required property string dotColor
    required property string name
    required property string storedName
    required property bool active
    required property bool shownOnMap
    required property bool ticked
    required property bool recalculating
    required property bool newerWeather
    required property bool starred
    required property bool pivot
    required property bool engine
    required property bool partial
    required property string arrivalText
    required property string refreshHelp
    required property string refreshLabel
    required property var actionLabels
    property RoutingRoutesListModel list

    readonly property bool editing: list.editingId.length > 0 && list.editingId === editId

    // a colour of the route's own (its trace, a band) as the theme draws it: by hue in night red

    objectName: "routeRow"
    implicitHeight: Math.max(52, content.implicitHeight + 16)
    radius: 10
    color: active ? Qt.alpha(Theme.palette.brand, 0.1) : Theme.palette.panelAlt
    border.width: 1
    border.color: active ? Qt.alpha(Theme.palette.brand, 0.5) : Theme.palette.line
    Accessible.role: Accessible.ListItem
    Accessible.name: name
    Accessible.selected: active

    TapHandler {
        acceptedButtons: Qt.RightButton
        enabled: !row.current
        onTapped: menu.popup()
    }

    RowLayout {
        id: content
        anchors.fill: parent
        anchors.margins: 8
        spacing: 8

        RtIconButton {
            objectName: "compareCheck"
            visible: row.list.compareMode
            symbol: row.ticked ? "checkmark.square.fill" : "square"
            tint: row.ticked ? Theme.palette.brand : Theme.palette.inkMuted
            label: row.ticked ? "Retirer ce routage de la comparaison" : "Ajouter ce routage de la comparaison"
            onClicked: row.list.toggleComparison(row.index)
        }
        Rectangle {
            objectName: "routeDot"
            implicitWidth: 10
            implicitHeight: 10
            radius: 5
            color: Theme.palette.ownColor(row.dotColor)
        }
        Item {
            id: info
            objectName: "routeInfo"
            Layout.fillWidth: true
            implicitHeight: infoColumn.implicitHeight

            Column {
                id: infoColumn
                width: parent.width
                spacing: 2

                Text {
                    id: nameText
                    objectName: "routeName"
                    visible: !row.editing
                    width: Math.min(implicitWidth, parent.width)
                    text: row.name
                    textFormat: Text.PlainText
                    font: Theme.ui(12, Font.DemiBold)
                    color: Theme.palette.ink
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    HoverHandler {
                        id: nameHover
                    }
                    ToolTip.visible: nameHover.hovered
                    ToolTip.text: "Renommer ce routage"
                }
                PLInputFrame {
                    objectName: "renameBox"
                    visible: row.editing
                    width: parent.width
                    height: field.implicitHeight + 8
                    radius: 5
                    color: Theme.palette.panel
                    border.width: 1
                    input: field

                    TextInput {
                        id: field
                        objectName: "renameField"
                        anchors.fill: parent
                        anchors.margins: 4
                        verticalAlignment: TextInput.AlignVCenter
                        font: Theme.ui(12, Font.DemiBold)
                        color: Theme.palette.ink
                        selectionColor: Theme.palette.brand
                        selectedTextColor: Theme.palette.onBrand
                        clip: true
                        text: row.editing ? row.list.draft : ""
                        onTextEdited: row.list.draft = text
                        onAccepted: row.list.commitRename()
                        Accessible.name: "Nouveau nom du routage"
                    }
                    PLPlaceholder {
                        anchors.fill: field
                        when: field.text.length === 0
                        text: "Nouveau nom du routage"
                        font: Theme.ui(12, Font.Normal)
                    }
                }
                RtRouteSubtitle {
                    width: parent.width
                    pivot: row.pivot
                    engine: row.engine
                    partial: row.partial
                    arrivalText: row.arrivalText
                }
            }
            TapHandler {
                objectName: "infoTap"
                longPressThreshold: 0.5
                onTapped: row.list.tap(row.index)
                onLongPressed: {
                    const p = nameText.mapFromItem(info, point.position)
                    if (nameText.visible && nameText.contains(p))
                        row.list.startRename(row.index, false)
                }
            }
        }
        Row {
            spacing: 2

            RtIconButton {
                id: refresh
                objectName: "refreshButton"
                symbol: "arrow.clockwise"
                enabled: !row.list.loading
                tint: row.recalculating || row.newerWeather ? Theme.palette.ok : Theme.palette.inkMuted
                label: row.refreshLabel
                help: row.refreshHelp
                onClicked: row.list.refresh(row.index)

                RotationAnimator {
                    objectName: "refreshSpin"
                    target: refresh.glyph
                    from: 0
                    to: 360
                    duration: 1000
                    loops: Animation.Infinite
                    running: row.recalculating
                    onRunningChanged: if (!running) refresh.glyph.rotation = 0
                }
            }
            RtIconButton {
                objectName: "removeButton"
                visible: row.current
                enabled: !row.list.loading
                symbol: "trash"
                label: row.actionLabels.remove
                onClicked: row.list.discard(row.index)
            }
            RtIconButton {
                objectName: "saveButton"
                visible: row.current
                symbol: row.starred ? "star.fill" : "square.and.arrow.down"
                label: "Enregistrer ce routage"
                onClicked: row.list.toggleStar(row.index)
            }
            RtIconButton {
                objectName: "visibilityButton"
                visible: !row.current
                symbol: row.shownOnMap ? "eye" : "eye.slash"
                label: row.actionLabels.visibility ?? ""
                onClicked: row.list.toggleVisibility(row.index)
            }
            RtIconButton {
                objectName: "deleteButton"
                visible: !row.current
                symbol: "trash"
                label: row.actionLabels.remove
                onClicked: row.list.askDelete(row.index)
            }
        }
    }

    Menu {
        id: menu
        MenuItem {
            text: "Reprendre les réglages"
            onTriggered: row.list.applySettings(row.index)
        }
        MenuItem {
            objectName: "menuRename"
            text: "Renommer"
            onTriggered: row.list.startRename(row.index, true)
        }
        MenuItem {
            text: "Supprimer"
            destructive: true
            onTriggered: row.list.askDelete(row.index)
        }
    }

    onEditingChanged: if (editing) field.forceActiveFocus()
    Component.onCompleted: if (editing) field.forceActiveFocus()
}
