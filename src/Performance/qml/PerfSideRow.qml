import QtQuick
import PelorinLink.Design
import PelorinLink.Performance

// A label, a target bar of its percentage of the polar and the figure, on one line.
Item {
    id: root

    property string label
    property var pct
    property string pctText

    implicitHeight: 18

    Text {
        width: 120
        anchors.verticalCenter: parent.verticalCenter
        text: root.label
        textFormat: Text.PlainText
        font: Theme.ui(12, Font.Normal)
        color: Theme.palette.ink
        elide: Text.ElideRight
    }
    PerfTargetBar {
        x: 124
        width: Math.max(0, root.width - 124 - 48)
        height: 6
        anchors.verticalCenter: parent.verticalCenter
        pct: root.pct
    }
    Text {
        width: 44
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        horizontalAlignment: Text.AlignRight
        text: root.pctText
        textFormat: Text.PlainText
        font: Theme.mono(11, Font.Medium)
        color: Theme.palette.ink
    }
}
