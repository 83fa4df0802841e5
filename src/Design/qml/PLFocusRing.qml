import QtQuick
import PelorinLink.Design

// The keyboard focus ring: a 2-point brand outline just outside its parent, shown while
// `target` holds the focus it got from the keyboard (Tab), not from a click; around a text
// input, while it has the focus. Declare it inside the control's background.
Rectangle {
    property Item target
    property real cornerRadius: parent && parent.radius !== undefined ? parent.radius : 0

    objectName: "focusRing"
    anchors.fill: parent
    anchors.margins: -3
    radius: cornerRadius + 3
    color: "transparent"
    border.width: 2
    border.color: Theme.palette.brand
    visible: target !== null && (target.visualFocus !== undefined ? target.visualFocus : target.activeFocus)
}
