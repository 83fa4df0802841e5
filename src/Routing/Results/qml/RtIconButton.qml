import QtQuick
import PelorinLink.Design

// A routing row's symbol button: the design system's icon button at its own size (28 points,
// a 14-point symbol, muted unless given a tint), `help` its hover text.
PLIconButton {
}
