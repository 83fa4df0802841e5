import QtQuick
import QtQuick.Templates as T
import PelorinLink.Design

// Qt's button template with the keyboard focus ring: every button of the program starts here.
// The ring belongs to the button, around its background (around the button when it has none),
// so a view that draws the button's look keeps it. `focusRadius` rounds the ring where the
// background is not a rounded rectangle.
T.Button {
    id: control

    property real focusRadius: (background as Rectangle)?.radius ?? 0

    PLFocusRing {
        target: control
        frame: control.background
        cornerRadius: control.focusRadius
    }
}
