import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Routing.UI

// The compact layout's sheet: the grabber (bottom sheet only), the header, the scrolling body
// and the footer on the canvas, its top corners rounded and its shadow cast on the map above.
// A drag on the grabber of more than 40 points moves it one step up or down; a tap opens it
// from peek and drops it back. A change of step springs; a resize does not.
Item {
    id: root

    required property RoutingScreen screen
    property bool side: false
    // true from a change of step until the spring has settled
    property bool springing: false
    readonly property var spring: Theme.spring(0.25, 0.85)

    objectName: root.side ? "sideSheet" : "bottomSheet"
    height: root.side ? (parent ? parent.height : 0) : root.screen.sheetHeight

    Behavior on height {
        enabled: root.springing && !root.side && !Theme.reduceMotion
        SpringAnimation {
            spring: root.spring.spring
            damping: root.spring.damping
            mass: root.spring.mass
            epsilon: 0.25
            onRunningChanged: if (!running) root.springing = false
        }
    }
    Connections {
        target: root.screen
        function onSnapChanged() { root.springing = true }
    }

    // the shadow cast on the map, stacked soft outlines of the sheet (Qt Quick 6.4 has no blur)
    Repeater {
        model: 6
        delegate: Rectangle {
            required property int index
            x: -(index + 1)
            y: -2 - (index + 1)
            width: root.width + 2 * (index + 1)
            height: root.height + 2 * (index + 1)
            radius: root.radius + index + 1
            color: "black"
            opacity: 0.18 / 6
        }
    }

    readonly property real radius: root.side ? 0 : 18
    Rectangle {
        id: background
        anchors.fill: parent
        color: Theme.palette.canvas
        radius: root.radius
        // square bottom corners
        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: Math.min(parent.height, root.radius)
            color: parent.color
        }
    }
    // swallows what falls on the sheet, so it never reaches the map below
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
        onWheel: (wheel) => wheel.accepted = true
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        // the grabber: the whole strip takes the drag and the tap
        PLFocusItem {
            id: grabber
            objectName: "sheetGrabber"
            visible: !root.side
            Layout.fillWidth: true
            Layout.preferredHeight: 19
            activeFocusOnTab: true
            Accessible.role: Accessible.Button
            Accessible.name: root.screen.sheetTitle
            Accessible.onPressAction: root.screen.tapSheet()
            Keys.onSpacePressed: root.screen.tapSheet()
            Keys.onUpPressed: root.screen.dragSheet(-41)
            Keys.onDownPressed: root.screen.dragSheet(41)

            Rectangle {
                anchors.horizontalCenter: parent.horizontalCenter
                y: 8
                width: 40
                height: 5
                radius: 2.5
                color: Theme.palette.lineStrong
            }
            MouseArea {
                id: grab
                objectName: "sheetGrabberArea"
                property point pressed
                property bool dragging: false
                anchors.fill: parent
                preventStealing: true
                onPressed: (mouse) => {
                    pressed = mapToItem(null, mouse.x, mouse.y)
                    dragging = false
                }
                onPositionChanged: (mouse) => {
                    const at = mapToItem(null, mouse.x, mouse.y)
                    if (!dragging && Math.hypot(at.x - pressed.x, at.y - pressed.y) >= 10)
                        dragging = true
                }
                onReleased: (mouse) => {
                    const at = mapToItem(null, mouse.x, mouse.y)
                    if (dragging)
                        root.screen.dragSheet(at.y - pressed.y)
                    else
                        root.screen.tapSheet()
                    dragging = false
                }
                onCanceled: dragging = false
            }
        }

        RtSheetHeader {
            Layout.fillWidth: true
            Layout.topMargin: root.side ? 14 : 0
            screen: root.screen
        }

        Flickable {
            id: scroller
            objectName: "sheetScroll"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            contentWidth: width
            contentHeight: body.implicitHeight + 12
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {
                policy: scroller.contentHeight > scroller.height ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded
            }

            RtSheetBody {
                id: body
                x: 14
                width: scroller.width - 28
                screen: root.screen
            }
        }

        RtSheetFooter {
            id: footer
            visible: footer.implicitHeight > 0
            Layout.fillWidth: true
            Layout.leftMargin: 12
            Layout.rightMargin: 12
            Layout.topMargin: 8
            Layout.bottomMargin: 8
            screen: root.screen
        }
    }
}
