import QtQuick
import QtQuick.Layouts
import PelorinLink.Design

// A row that acts: its symbol and label, an optional value on the trailing side, and a
// chevron; the caller's `onClicked` does the work (opening a link, showing another module).
// A destructive row (one that deletes) draws its symbol and label in the danger colour.
PLButtonBase {
    id: control

    property string systemImage
    property string value
    property bool destructive: false
    readonly property color tint: destructive ? Theme.palette.danger : Theme.palette.brand

    width: parent ? parent.width : implicitWidth
    implicitHeight: Math.max(36, row.implicitHeight + 12)
    hoverEnabled: true
    Accessible.name: value.length > 0 ? text + " " + value : text

    background: Rectangle {
        radius: 6
        color: control.down ? Theme.palette.line : control.hovered ? Theme.palette.panelAlt : "transparent"
    }
    contentItem: RowLayout {
        id: row
        spacing: 10

        PLSymbol {
            visible: control.systemImage.length > 0
            name: control.systemImage
            size: 15
            color: control.tint
        }
        Text {
            Layout.fillWidth: true
            text: control.text
            textFormat: Text.PlainText
            font: Theme.ui(13, Font.Medium)
            color: control.tint
            elide: Text.ElideRight
        }
        Text {
            objectName: "linkValue"
            visible: control.value.length > 0
            text: control.value
            textFormat: Text.PlainText
            font: Theme.ui(12, Font.Normal)
            color: Theme.palette.inkMuted
            elide: Text.ElideRight
        }
        PLSymbol {
            name: "chevron.right"
            size: 11
            color: Theme.palette.inkMuted
        }
    }
}
