import QtQuick
import QtQuick.Templates as T
import PelorinLink.Design

// Something Tab reaches that is not a button (a drag strip, the part of a row that toggles, a
// button held down): its keys and pointer handlers are the view's. The focus ring shows around
// it (around its background when it has one) while the keyboard gave it the focus, never after
// a click or a call; `focusRadius` rounds the ring.
T.Control {
    id: control

    property real focusRadius: (background as Rectangle)?.radius ?? 0

    focusPolicy: Qt.TabFocus
    hoverEnabled: false

    PLFocusRing {
        target: control
        frame: control.background
        cornerRadius: control.focusRadius
    }
}
