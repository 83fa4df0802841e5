import QtQuick
import QtQuick.Layouts
import PelorinLink.Design

// A settings card of the routing form: a header that opens and closes it (its title, its
// description, and while closed a one-line summary of what is set inside), then the content.
// The open flag is the caller's: a click emits `toggled()` and the caller flips `expanded`.
Rectangle {
    id: root

    property string title
    property string description
    property string summary
    property bool expanded: false
    default property alias content: contentColumn.data
    readonly property var spring: Theme.spring(0.5, 0.85)

    signal toggled()

    Layout.fillWidth: true
    implicitWidth: 320
    implicitHeight: column.implicitHeight
    radius: 12
    color: Theme.palette.panelAlt
    border.width: 1
    border.color: Theme.palette.line
    clip: true

    Column {
        id: column
        width: parent.width

        PLButtonBase {
            id: header
            objectName: "sectionHeader"
            width: parent.width
            implicitHeight: Math.max(56, headerRow.implicitHeight + 24)
            padding: 12
            Accessible.role: Accessible.Button
            Accessible.name: root.title
            Accessible.description: root.expanded ? root.description : root.summary
            Accessible.selected: root.expanded
            onClicked: root.toggled()

            focusRadius: 12
            contentItem: RowLayout {
                id: headerRow
                spacing: 8

                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2

                    Text {
                        objectName: "sectionTitle"
                        Layout.fillWidth: true
                        text: root.title
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font: Theme.ui(13, Font.Bold)
                        color: Theme.palette.ink
                    }
                    Text {
                        objectName: "sectionDescription"
                        Layout.fillWidth: true
                        text: root.description
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font: Theme.ui(11, Font.Normal)
                        color: Theme.palette.inkMuted
                    }
                    Text {
                        objectName: "sectionSummary"
                        Layout.fillWidth: true
                        visible: !root.expanded
                        text: root.summary
                        textFormat: Text.PlainText
                        maximumLineCount: 1
                        elide: Text.ElideRight
                        font: Theme.ui(11, Font.DemiBold)
                        color: Theme.palette.brand
                    }
                }
                PLSymbol {
                    objectName: "sectionChevron"
                    name: "chevron.down"
                    color: Theme.palette.inkMuted
                    rotation: root.expanded ? 180 : 0

                    Behavior on rotation {
                        SpringAnimation {
                            spring: root.spring.spring
                            damping: root.spring.damping
                            mass: root.spring.mass
                            epsilon: 0.5
                        }
                    }
                }
            }
        }
        Rectangle {
            objectName: "sectionDivider"
            visible: root.expanded
            width: parent.width
            height: 1
            color: Theme.palette.line
        }
        Item {
            objectName: "sectionContent"
            visible: root.expanded
            width: parent.width
            height: contentColumn.implicitHeight + 24

            ColumnLayout {
                id: contentColumn
                x: 12
                y: 12
                width: parent.width - 24
                spacing: 12
            }
        }
    }
}
