import QtQuick
import PelorinLink.Design

// The keyboard focus ring: a 2-point brand outline just outside `frame`, shown while `target`
// holds the focus it got from the keyboard (Tab), not from a click; around a text input, while
// it has the focus. A control holds its ring as its own child, with `frame` the part it
// surrounds (its background, indicator or handle, a sibling of the ring): a view that gives the
// control another part keeps the ring, which follows the new one. Without a frame it surrounds
// its parent.
Rectangle {
    property Item target
    property Item frame: null
    readonly property Item surrounded: frame ? frame : parent
    property real cornerRadius: (surrounded as Rectangle)?.radius ?? 0

    objectName: "focusRing"
    anchors.fill: surrounded
    anchors.margins: -3
    radius: cornerRadius + 3
    color: "transparent"
    border.width: 2
    border.color: Theme.palette.brand
    visible: target !== null && (target.visualFocus !== undefined ? target.visualFocus : target.activeFocus)
}
