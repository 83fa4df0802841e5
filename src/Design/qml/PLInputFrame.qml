import QtQuick
import PelorinLink.Design

// The frame around a bare text input: a rounded box on the second surface with a hairline,
// and the focus ring around it while `input` has the focus, from the keyboard or a click.
Rectangle {
    id: root

    property Item input

    radius: 5
    color: Theme.palette.panelAlt
    border.width: 1
    border.color: Theme.palette.line

    PLFocusRing {
        target: root.input
    }
}
