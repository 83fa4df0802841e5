import QtQuick
import PelorinLink.Design

// A one-line text field of the performance views: its placeholder while empty, the shared
// focus ring while typed in, plain text only. The caller owns `text` and hears `edited`.
PLInputFrame {
    id: root

    property string text
    property string placeholder
    property string accessibleName: placeholder
    property int maximumLength: 200
    signal edited(string text)
    signal accepted()

    implicitWidth: 160
    implicitHeight: 32
    radius: 6
    color: Theme.palette.canvas
    input: field

    TextInput {
        id: field
        objectName: "fieldInput"
        anchors.fill: parent
        anchors.leftMargin: 8
        anchors.rightMargin: 8
        verticalAlignment: TextInput.AlignVCenter
        clip: true
        selectByMouse: true
        maximumLength: root.maximumLength
        font: Theme.ui(13, Font.Normal)
        color: Theme.palette.ink
        selectionColor: Theme.palette.brand
        selectedTextColor: Theme.palette.onBrand
        Accessible.role: Accessible.EditableText
        Accessible.name: root.accessibleName
        onTextEdited: root.edited(text)
        onAccepted: root.accepted()
        Binding on text {
            when: !field.activeFocus
            value: root.text
            restoreMode: Binding.RestoreNone
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            visible: field.text.length === 0
            text: root.placeholder
            textFormat: Text.PlainText
            font: field.font
            color: Theme.palette.inkMuted
        }
    }
}
