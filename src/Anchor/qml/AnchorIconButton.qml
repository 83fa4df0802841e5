import QtQuick
import PelorinLink.Design

// The anchor panel's icon button: a 16-point symbol in a 36 × 36 frame; its label is its
// accessible name and its hover help.
PLIconButton {
    help: label
    symbolSize: 16
    frameWidth: 36
    frameHeight: 36
}
