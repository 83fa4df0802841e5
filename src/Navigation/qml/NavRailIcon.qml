import QtQuick
import QtQuick.Controls
import PelorinLink.Design

// A square icon button of the navigation rail: a symbol in ink, or in its tint on a light wash
// of it while active; a count capsule or a dot at its top-right corner; a pulsing symbol while
// busy. The label is its tooltip and accessible name; it shows no text.
PLButtonBase {
    id: control

    property string systemImage
    property bool active: false
    property color tint: Theme.palette.brand
    property bool badge: false
    /** The count capsule's text, empty for none (NavigationScreenState.countText). */
    property string countText
    property bool busy: false
    property string label

    readonly property color foreground: control.active ? control.tint : Theme.palette.ink

    implicitWidth: 44
    implicitHeight: 44
    focusPolicy: Qt.TabFocus
    hoverEnabled: true
    Accessible.role: Accessible.Button
    Accessible.name: control.label
    Accessible.checkable: true
    Accessible.checked: control.active
    ToolTip.visible: control.hovered && control.label.length > 0
    ToolTip.text: control.label
    ToolTip.delay: 600

    contentItem: Item {
        PLSymbol {
            id: symbol
            objectName: "railSymbol"
            anchors.centerIn: parent
            name: control.systemImage
            size: 18
            color: control.foreground

            // a running animation has the whole window drawn at every frame: none while hidden
            SequentialAnimation on opacity {
                objectName: "busyPulse"
                running: control.busy && control.visible && !Theme.reduceMotion
                loops: Animation.Infinite
                alwaysRunToEnd: true
                NumberAnimation { to: 0.35; duration: 600; easing.type: Easing.InOutQuad }
                NumberAnimation { to: 1; duration: 600; easing.type: Easing.InOutQuad }
            }
        }
        Rectangle {
            objectName: "railCount"
            visible: control.countText.length > 0
            x: parent.width - width + 2
            y: -2
            width: Math.max(16, countLabel.implicitWidth + 8)
            height: 16
            radius: 8
            color: Theme.palette.countBadge

            Text {
                id: countLabel
                anchors.centerIn: parent
                text: control.countText
                textFormat: Text.PlainText
                font: Theme.mono(9, Font.Bold)
                color: Theme.overTint
            }
        }
        Rectangle {
            objectName: "railBadge"
            visible: control.badge && control.countText.length === 0
            x: parent.width - width - 6
            y: 6
            width: 8
            height: 8
            radius: 4
            color: control.tint
        }
    }
    background: Rectangle {
        objectName: "railWash"
        radius: 10
        color: control.active ? Qt.rgba(control.foreground.r, control.foreground.g, control.foreground.b, 0.14) : "transparent"
    }

    HoverHandler {
        cursorShape: Qt.PointingHandCursor
    }
}
