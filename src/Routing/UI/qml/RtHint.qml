import QtQuick
import QtQuick.Layouts
import PelorinLink.Design

// A small muted help text under a control: it wraps on as many lines as it needs within the
// width it is given and is never cut.
Text {
    Layout.fillWidth: true
    textFormat: Text.PlainText
    wrapMode: Text.Wrap
    font: Theme.ui(11, Font.Normal)
    color: Theme.palette.inkMuted
}
