import QtQuick
import QtQuick.Layouts
import PelorinLink.Design

// A label and, when given, its value in figures, then any trailing items declared inside the
// row; at least 28 high, no background or divider.
Item {
    id: root

    property string label
    property string value
    /** The value is an identifier written as its owner writes it (a version, a revision), not a figure. */
    property bool valueIsIdentifier: false
    /**
     * In a narrow row the label keeps its width and the value's figures get smaller (down to
     * 10 px) rather than run past the row's edge.
     */
    property bool fitValue: false
    default property alias trailing: trailingSlot.data

    Layout.fillWidth: true
    implicitWidth: row.implicitWidth
    implicitHeight: Math.max(28, row.implicitHeight)
    Accessible.role: Accessible.StaticText
    Accessible.name: value.length > 0 ? label + " " + value : label

    RowLayout {
        id: row
        anchors.fill: parent
        spacing: 10

        Text {
            Layout.minimumWidth: root.fitValue ? implicitWidth : 0
            text: root.label
            textFormat: Text.PlainText
            font: Theme.ui(15, Font.Normal)
            color: Theme.palette.inkMuted
        }
        Item {
            Layout.fillWidth: true
            Layout.minimumWidth: 8
        }
        Text {
            objectName: "rowValue"
            readonly property bool identifier: root.valueIsIdentifier
            visible: root.value.length > 0
            text: root.value
            textFormat: Text.PlainText
            font: Theme.mono(15, Font.Medium)
            color: Theme.palette.ink
            maximumLineCount: 1
            elide: Text.ElideRight
            // a layout squeezes only what fills
            Layout.fillWidth: root.fitValue
            fontSizeMode: root.fitValue ? Text.HorizontalFit : Text.FixedSize
            minimumPixelSize: 10
            horizontalAlignment: Text.AlignRight
        }
        Row {
            id: trailingSlot
            spacing: 10
        }
    }
}
