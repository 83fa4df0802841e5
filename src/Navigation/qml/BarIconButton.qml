import QtQuick
import PelorinLink.Design

// A 36-point symbol button of the instrument bar's header; `active` tints it with the brand.
// Its text is its accessible name only.
PLIconButton {
    property string systemImage
    property bool active: false

    symbol: systemImage
    showsText: false
    selected: active
    selectedWashOpacity: 0.16
    tint: Theme.palette.ink
    hoverWash: Qt.alpha(Theme.palette.ink, 0.06)
    symbolSize: 16
    frameWidth: 36
    frameHeight: 36
    cornerRadius: 9
    pressedOpacity: 1
    focusPolicy: Qt.StrongFocus
}
