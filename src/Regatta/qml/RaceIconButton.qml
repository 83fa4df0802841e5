import QtQuick
import PelorinLink.Design

// The race screen's icon button: a symbol, optionally followed by its text, in `tint` (the ink
// unless given); its label is its accessible name.
PLIconButton {
    tint: Theme.palette.ink
    horizontalPadding: 4
}
