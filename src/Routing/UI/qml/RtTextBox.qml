import QtQuick
import QtQuick.Layouts
import PelorinLink.Design

// A one-line text field in the form's box: `text` shows the stored value unless it is being
// typed; each edit is handed to `edited(text)`, whose caller writes it and may give back what it
// kept (shown at once).
PLInputFrame {
    id: root

    property string text
    property string placeholder
    property font font: Theme.ui(13, Font.Bold)

    signal edited(string text)

    Layout.fillWidth: true
    implicitHeight: 32
    radius: 6
    color: Theme.palette.panel
    border.width: 1
    input: field

    TextInput {
        id: field
        objectName: "textInput"
        anchors.fill: parent
        anchors.leftMargin: 8
        anchors.rightMargin: 8
        verticalAlignment: TextInput.AlignVCenter
        clip: true
        selectByMouse: true
        font: root.font
        color: Theme.palette.ink
        selectionColor: Theme.palette.brand
        selectedTextColor: Theme.palette.onBrand
        Accessible.role: Accessible.EditableText
        Accessible.name: root.placeholder
        onTextEdited: root.edited(text)

        Binding on text {
            when: !field.activeFocus
            value: root.text
            restoreMode: Binding.RestoreNone
        }
        Text {
            anchors.fill: parent
            verticalAlignment: Text.AlignVCenter
            visible: field.text.length === 0
            text: root.placeholder
            textFormat: Text.PlainText
            font: root.font
            color: Theme.palette.inkMuted
            elide: Text.ElideRight
        }
    }
}
