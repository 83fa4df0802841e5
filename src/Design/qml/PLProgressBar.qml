import QtQuick
import QtQuick.Layouts
import PelorinLink.Design

// A 4-high bar whose fill in the tone shows `value` (0 to 1, held to that range); it reads
// out as a French percentage, not held.
Item {
    id: root

    property real value: 0
    property int tone: PLTone.Brand

    Layout.fillWidth: true
    implicitWidth: 120
    implicitHeight: 4
    Accessible.role: Accessible.ProgressBar
    Accessible.name: Theme.progressAccessibleValue(value)

    Rectangle {
        anchors.fill: parent
        radius: 2
        color: Theme.palette.line
    }
    Rectangle {
        objectName: "progressFill"
        width: parent.width * Theme.progressFraction(root.value)
        height: parent.height
        radius: 2
        color: Theme.palette.tone(root.tone)
    }
}
