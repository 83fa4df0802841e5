import QtQuick
import QtQuick.Layouts
import PelorinLink.Design

// A collapsible group of the anchor panel: its caption with a chevron, and its content
// 6 points below while `open`.
ColumnLayout {
    id: root

    property string title
    property bool open: false
    property real contentSpacing: 6
    default property alias content: body.data

    spacing: 0

    Item {
        objectName: "disclosureHeader"
        Layout.fillWidth: true
        implicitHeight: 24
        Accessible.role: Accessible.Button
        Accessible.name: root.title

        PLEyebrow {
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            text: root.title
        }
        PLSymbol {
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            name: root.open ? "chevron.down" : "chevron.right"
            size: 12
            color: Theme.palette.inkMuted
        }
        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: root.open = !root.open
        }
    }
    ColumnLayout {
        id: body
        visible: root.open
        Layout.fillWidth: true
        Layout.topMargin: root.contentSpacing
        spacing: root.contentSpacing
    }
}
