import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Dashboard

// The KPI list of the settings form, in sections of rows: a row hands its id on and closes the
// list; the selected one carries a check mark.
Popup {
    id: root

    property list<instrumentKpiGroup> groups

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
                    required property instrumentKpiGroup modelData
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
                            required property instrumentKpiRow modelData
                            objectName: "kpiRow-" + modelData.id
                            width: group.width
                            implicitHeight: 30
                            text: modelData.text
                            hoverEnabled: true
                            Accessible.role: Accessible.ListItem
                            Accessible.name: text
                            Accessible.checked: modelData.selected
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
                                    font: Theme.ui(13, row.modelData.selected ? Font.DemiBold : Font.Normal)
                                    color: Theme.palette.ink
                                    elide: Text.ElideRight
                                }
                                PLSymbol {
                                    Layout.rightMargin: 8
                                    visible: row.modelData.selected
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
