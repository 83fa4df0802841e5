import QtQuick
import QtQuick.Layouts
import PelorinLink.Design

// A titled group that folds: the title row opens and closes it (closed when made), its
// content stacks under the title on the panel colour. Children declared inside become its
// content.
Rectangle {
    id: root

    property string title
    property bool expanded: false
    default property alias content: body.data

    Layout.fillWidth: true
    implicitHeight: column.implicitHeight + 28
    radius: 6
    color: Theme.palette.panel

    ColumnLayout {
        id: column
        x: 14
        y: 14
        width: root.width - 28
        spacing: 8

        Item {
            objectName: "foldHeader"
            Layout.fillWidth: true
            implicitHeight: header.implicitHeight
            Accessible.role: Accessible.Button
            Accessible.name: root.title
            RowLayout {
                id: header
                width: parent.width
                spacing: 6
                PLSymbol {
                    name: root.expanded ? "chevron.down" : "chevron.right"
                    size: 11
                    color: Theme.palette.inkMuted
                }
                Text {
                    Layout.fillWidth: true
                    text: root.title
                    textFormat: Text.PlainText
                    font: Theme.ui(13, Font.DemiBold)
                    color: Theme.palette.ink
                    wrapMode: Text.WordWrap
                }
            }
            TapHandler {
                onTapped: root.expanded = !root.expanded
            }
        }
        ColumnLayout {
            id: body
            Layout.fillWidth: true
            visible: root.expanded
            spacing: 10
        }
    }
}
