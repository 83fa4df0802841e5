import QtQuick
import QtQuick.Templates as T
import PelorinLink.Design

// The window's menu bar on the panel surface, over a hairline.
T.MenuBar {
    id: control

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            contentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             contentHeight + topPadding + bottomPadding)
    padding: 2
    leftPadding: 8
    spacing: 2

    delegate: MenuBarItem {
    }

    contentItem: Row {
        spacing: control.spacing

        Repeater {
            model: control.contentModel
        }
    }
    background: Rectangle {
        implicitHeight: 30
        color: Theme.palette.panel

        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: 1
            color: Theme.palette.line
        }
    }
}
