import QtQuick
import QtQuick.Templates as T
import PelorinLink.Design

// The bare button whose look its view draws, as large as its content or its background: the
// keyboard focus ring is its own, around its background (around the button when it has none),
// so it stays whatever the view draws. `focusRadius` rounds the ring where the background is
// not a rounded rectangle.
T.AbstractButton {
    id: control

    property real focusRadius: (background as Rectangle)?.radius ?? 0

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)

    PLFocusRing {
        target: control
        frame: control.background
        cornerRadius: control.focusRadius
    }
}
