import QtQuick
import QtQuick.Templates as T
import PelorinLink.Design

// The window of the program: the canvas of the theme, and the theme's colours as the palette
// every control and popup inside it inherits.
T.ApplicationWindow {
    id: window

    color: Theme.palette.canvas
    font: Theme.ui(13, Font.Normal)

    palette.window: Theme.palette.canvas
    palette.windowText: Theme.palette.ink
    palette.base: Theme.palette.panelAlt
    palette.alternateBase: Theme.palette.panel
    palette.text: Theme.palette.ink
    palette.button: Theme.palette.panelAlt
    palette.buttonText: Theme.palette.ink
    palette.brightText: Theme.palette.onBrand
    palette.highlight: Theme.palette.brand
    palette.highlightedText: Theme.palette.onBrand
    palette.link: Theme.palette.brand
    palette.toolTipBase: Theme.palette.panel
    palette.toolTipText: Theme.palette.ink
    palette.light: Theme.palette.panel
    palette.midlight: Theme.palette.line
    palette.mid: Theme.palette.lineStrong
    palette.dark: Theme.palette.inkMuted
    palette.shadow: "black"
}
