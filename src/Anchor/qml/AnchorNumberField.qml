import QtQuick
import PelorinLink.Design

// A decimal entry of the anchor panel: the title as placeholder, figures in the monospaced
// font. `edited` reports each change, `accepted()` the Return key.
PLInputFrame {
    id: root

    property string text
    property string placeholder

    signal edited(string text)
    signal accepted()

    implicitWidth: 120
    implicitHeight: 34
    radius: 5
    color: Theme.palette.panelAlt
    border.width: 1
    input: input
    Accessible.name: root.placeholder

    TextInput {
        id: input
        anchors.fill: parent
        anchors.margins: 8
        verticalAlignment: TextInput.AlignVCenter
        clip: true
        font: Theme.mono(14, Font.Medium)
        color: Theme.palette.ink
        selectionColor: Theme.palette.brand
        selectedTextColor: Theme.palette.onBrand
        Accessible.role: Accessible.EditableText
        Accessible.name: root.placeholder
        onTextEdited: root.edited(text)
        onAccepted: root.accepted()
        // the given text, unless it is being typed
        Binding on text {
            when: !input.activeFocus
            value: root.text
            restoreMode: Binding.RestoreNone
        }
    }
    PLPlaceholder {
        anchors.fill: input
        verticalAlignment: Text.AlignVCenter
        when: root.text.length === 0 && input.text.length === 0
        text: root.placeholder
        font: Theme.mono(14, Font.Medium)
    }
}
