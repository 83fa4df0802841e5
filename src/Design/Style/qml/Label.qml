import QtQuick
import QtQuick.Templates as T
import PelorinLink.Design

// Plain text in the theme's ink.
T.Label {
    color: Theme.palette.ink
    linkColor: Theme.palette.brand
    font: Theme.ui(13, Font.Normal)
}
