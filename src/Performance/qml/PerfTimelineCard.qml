import QtQuick
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Performance

// The card "Chronologie": the session minute by minute, narrowed to the focus, with the
// button that goes back to the whole session.
PLCard {
    id: root

    required property PerfSessionState session
    required property PerfSessionColumn column

    title: "Chronologie"

    Item {
        Layout.fillWidth: true
        implicitHeight: Math.max(heading.implicitHeight, 28)
        Text {
            id: heading
            anchors.verticalCenter: parent.verticalCenter
            text: "La séance, minute par minute"
            textFormat: Text.PlainText
            font: Theme.display(17, Font.DemiBold)
            color: Theme.palette.ink
        }
        PLButtonBase {
            id: reset
            objectName: "timelineReset"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            visible: root.session.hasFocus
            implicitWidth: 28
            implicitHeight: 28
            focusPolicy: Qt.TabFocus
            Accessible.name: "Revenir à la séance entière"
            onClicked: root.session.clearFocus()
            contentItem: Item {
                PLSymbol {
                    anchors.centerIn: parent
                    name: "arrow.counterclockwise"
                    size: 14
                    color: Theme.palette.brand
                }
            }
            background: Rectangle {
                radius: 5
                color: reset.hovered ? Theme.palette.panelAlt : "transparent"
            }
        }
    }
    Text {
        objectName: "timelineCaption"
        Layout.fillWidth: true
        text: root.column.timelineCaption
        textFormat: Text.PlainText
        font: Theme.ui(12, Font.Normal)
        color: Theme.palette.inkMuted
    }
    PerfTimeline {
        objectName: "timeline"
        Layout.fillWidth: true
        Layout.preferredHeight: 240
        session: root.session
    }
}
