import QtQuick
import PelorinLink.Design

// The routing store's latest status for a few seconds: bold brand text in a glass capsule,
// fading in and out.
Item {
    id: root

    property string text

    objectName: "routingToast"
    implicitWidth: label.implicitWidth + 24
    implicitHeight: root.text.length > 0 ? label.implicitHeight + 16 : 0
    visible: opacity > 0
    opacity: root.text.length > 0 ? 1 : 0
    Behavior on opacity {
        NumberAnimation {
            duration: Theme.reduceMotion ? 0 : 200
            easing.type: Easing.OutCubic
        }
    }
    Accessible.role: Accessible.AlertMessage
    Accessible.name: root.text

    PLGlass {
        anchors.fill: parent
        shape: PLGlass.Capsule
    }
    Text {
        id: label
        anchors.centerIn: parent
        width: Math.min(implicitWidth, root.parent ? root.parent.width - 48 : implicitWidth)
        text: root.text
        textFormat: Text.PlainText
        elide: Text.ElideRight
        font: Theme.ui(12, Font.Bold)
        color: Theme.palette.brand
    }
}
