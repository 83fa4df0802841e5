import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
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
                            readonly property color tint: modelData.color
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
                                    color: cell.selected ? "white" : cell.tint
                                }
                            }
                            background: Rectangle {
                                objectName: "waypointSymbolCell"
                                radius: 7
                                color: cell.selected ? cell.tint : "transparent"
                                border.width: cell.selected ? 0 : 1
                                border.color: Theme.palette.line

                                PLFocusRing {
                                    target: cell
                                }
                            }
                        }
                    }
                }
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 8

                ColumnLayout {
                    Layout.alignment: Qt.AlignBottom
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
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
        PLSecondaryButtonStyle {
            id: gotoButton
            objectName: "waypointSaveGoto"
            text: "Enregistrer + GOTO"
            onClicked: root.model.save(true)

            contentItem: RowLayout {
                spacing: 6

                Item {
                    Layout.fillWidth: true
                }
                PLSymbol {
                    Layout.alignment: Qt.AlignVCenter
                    name: "location.north.line"
                    size: 15
                }
                Text {
                    Layout.alignment: Qt.AlignVCenter
                    Layout.fillWidth: true
                    Layout.maximumWidth: implicitWidth
                    text: gotoButton.text
                    textFormat: Text.PlainText
                    font: gotoButton.font
                    color: Theme.palette.ink
                    elide: Text.ElideRight
                }
                Item {
                    Layout.fillWidth: true
                }
            }
        }
        PLPrimaryButtonStyle {
            objectName: "waypointSave"
            Layout.minimumWidth: implicitWidth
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
