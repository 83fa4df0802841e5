import QtQuick
import PelorinLink.Design

// The toolbar's icon button: a 13-point symbol in a 26 × 24 frame, brand on a light brand wash
// while `selected`; its tooltip is also its accessible name.
PLIconButton {
    property string systemImage
    property string tooltip

    symbol: systemImage
    label: tooltip
    help: tooltip
    helpDelay: 600
    tint: Theme.palette.ink
    symbolSize: 13
    frameWidth: 26
    frameHeight: 24
    cornerRadius: 6
    hoverWash: "transparent"
    pressedOpacity: 1
    focusPolicy: Qt.StrongFocus
}
