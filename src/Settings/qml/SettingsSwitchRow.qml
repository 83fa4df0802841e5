import QtQuick
import QtQuick.Layouts
import PelorinLink.Design

// A switch row of a settings pane: an optional symbol, the title above a caption, the switch
// on the trailing edge. It shows `value` and reports the user's flips in `flipped(on)`; the
// caller writes the store, whose change comes back through `value`.
PLSwitch {
    id: control

    property bool value
    property string detail
    property string systemImage

    signal flipped(bool on)

    width: parent ? parent.width : implicitWidth
    topPadding: 4
    bottomPadding: 4
    checked: value
    Accessible.name: detail.length > 0 ? text + ", " + detail : text
    onToggled: {
        const on = checked
        control.flipped(on)
        // the user's flip broke the binding: the store is what the switch shows
        checked = Qt.binding(() => control.value)
    }

    contentItem: RowLayout {
        spacing: 10

        Item {
            Layout.preferredWidth: 18
            Layout.preferredHeight: 18
            visible: control.systemImage.length > 0

            PLSymbol {
                anchors.centerIn: parent
                name: control.systemImage
                size: 15
                color: Theme.palette.brand
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            Layout.rightMargin: control.indicator.width + control.spacing
            spacing: 2

            Text {
                Layout.fillWidth: true
                text: control.text
                textFormat: Text.PlainText
                font: Theme.ui(13, Font.Medium)
                color: Theme.palette.ink
                wrapMode: Text.Wrap
            }
            Text {
                objectName: "switchDetail"
                Layout.fillWidth: true
                visible: control.detail.length > 0
                text: control.detail
                textFormat: Text.PlainText
                font: Theme.ui(11, Font.Normal)
                color: Theme.palette.inkMuted
                wrapMode: Text.Wrap
            }
        }
    }
}
