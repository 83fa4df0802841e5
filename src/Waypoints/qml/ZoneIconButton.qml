import QtQuick
import PelorinLink.Design

// A borderless button of the zone panels: the design system's icon button with a symbol, a text
// or both in the brand (unless given a tint), from its leading edge, the text cut short.
PLIconButton {
    tint: Theme.palette.brand
    frameWidth: 30
    frameHeight: 32
    padding: 4
    horizontalPadding: text.length > 0 ? 6 : 4
    spacing: 6
    font: Theme.ui(13, Font.Medium)
    pressedOpacity: 0.7
    leading: true
}
