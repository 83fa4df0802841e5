import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import PelorinLink.Design

// The KPI list of the settings form, in sections ({ title, rows: [{ id, text }] }): a row
// hands its id on and closes the list; the selected one carries a check mark.
Popup {
    id: root

    property var groups: []
    property string selected: ""

    signal picked(string id)

    objectName: "kpiMenu"
    padding: 6
    height: Math.min(list.contentHeight + 12, 420)
    modal: false
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutsideParent

    background: Rectangle {
        radius: 10
        color: Theme.palette.panel
        border.width: 1
        border.color: Theme.palette.lineStrong
    }
    contentItem: Flickable {
        id: list
        clip: true
        contentWidth: width
        contentHeight: column.implicitHeight
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        Column {
            id: column
            width: list.width

            Repeater {
                model: root.groups
                delegate: Column {
                    id: group
                    required property var modelData
                    width: column.width

                    PLEyebrow {
                        leftPadding: 8
                        topPadding: 8
                        bottomPadding: 4
                        text: group.modelData.title
                    }
                    Repeater {
                        model: group.modelData.rows
                        delegate: PLButtonBase {
                            id: row
                            required property var modelData
                            objectName: "kpiRow-" + modelData.id
                            width: group.width
                            implicitHeight: 30
                            text: modelData.text
                            hoverEnabled: true
                            Accessible.role: Accessible.ListItem
                            Accessible.name: text
                            Accessible.checked: modelData.id === root.selected
                            onClicked: {
                                root.picked(modelData.id)
                                root.close()
                            }
                            background: Rectangle {
                                radius: 6
                                color: row.hovered ? Theme.palette.panelAlt : "transparent"
                            }
                            contentItem: RowLayout {
                                spacing: 6
                                Text {
                                    Layout.fillWidth: true
                                    Layout.leftMargin: 8
                                    text: row.text
                                    textFormat: Text.PlainText
                                    font: Theme.ui(13, row.modelData.id === root.selected ? Font.DemiBold : Font.Normal)
                                    color: Theme.palette.ink
                                    elide: Text.ElideRight
                                }
                                PLSymbol {
                                    Layout.rightMargin: 8
                                    visible: row.modelData.id === root.selected
                                    name: "checkmark"
                                    size: 12
                                    color: Theme.palette.brand
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
