import QtQuick
import PelorinLink.Design

// One named symbol ("sailboat.fill", "trash" …) from the design system's symbol table, drawn
// in the symbol font at the optical size of text of `size`; an unknown name draws a square.
Text {
    property string name
    property real size: 13

    color: Theme.palette.ink
    text: Theme.symbolGlyph(name)
    textFormat: Text.PlainText
    font.family: Theme.fonts.symbolFamily
    font.pixelSize: Theme.symbolPixelSize(size)
    Accessible.ignored: true
}
