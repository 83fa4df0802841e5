import QtQuick
import PelorinLink.Design

// The small upper-case caption above sections and cards, in the muted ink of the palette.
Text {
    color: Theme.palette.inkMuted
    textFormat: Text.PlainText
    font.family: Theme.fonts.eyebrow.family
    font.pixelSize: Theme.fonts.eyebrow.pixelSize
    font.weight: Theme.fonts.eyebrow.weight
    font.capitalization: Font.AllUppercase
    font.letterSpacing: 0.55
}
