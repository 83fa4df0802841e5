import QtQuick
import PelorinLink.Design

// The placeholder text laid over a text field, aligned leading, shown only while `when` holds
// (callers pass the emptiness of the field's text). It takes no input and is hidden from
// accessibility; declare it after the field and fill the field with it.
Text {
    property bool when: false

    visible: when
    enabled: false
    verticalAlignment: Text.AlignVCenter
    textFormat: Text.PlainText
    font: Theme.ui(16, Font.Normal)
    color: Theme.palette.inkMuted
    elide: Text.ElideRight
    Accessible.ignored: true
}
