import QtQuick
import QtQuick.Layouts
import PelorinLink.Design

// An inline choice: every option on a row of its own ({value, label, systemImage, and
// `enabled` false for one that cannot be picked, still shown and marked when selected}), the
// selected one marked with a check. The selection is the caller's: a click emits
// `activated(value)`; a selection that matches no option marks none.
Column {
    id: root

    property var options: []
    property var selection
    property string namePrefix: "choice"

    signal activated(var value)

    width: parent ? parent.width : implicitWidth
    spacing: 2

    Repeater {
        model: root.options

        delegate: PLButtonBase {
            id: choice

            required property var modelData
            readonly property bool selected: root.selection === modelData.value

            objectName: root.namePrefix + "_" + modelData.value
            width: root.width
            implicitHeight: Math.max(34, label.implicitHeight + 12)
            hoverEnabled: true
            checkable: false
            enabled: choice.modelData.enabled !== false
            opacity: enabled ? 1 : 0.45
            Accessible.role: Accessible.RadioButton
            Accessible.name: modelData.label
            Accessible.checked: selected
            onClicked: root.activated(modelData.value)

            background: Rectangle {
                radius: 6
                color: choice.hovered ? Theme.palette.panelAlt : "transparent"
            }
            contentItem: RowLayout {
                spacing: 10

                PLSymbol {
                    visible: (choice.modelData.systemImage || "").length > 0
                    name: choice.modelData.systemImage || ""
                    size: 14
                    color: Theme.palette.brand
                }
                Text {
                    id: label
                    Layout.fillWidth: true
                    text: choice.modelData.label
                    textFormat: Text.PlainText
                    font: Theme.ui(13, Font.Normal)
                    color: Theme.palette.ink
                    wrapMode: Text.Wrap
                }
                PLSymbol {
                    objectName: "choiceMark"
                    visible: choice.selected
                    name: "checkmark"
                    size: 13
                    color: Theme.palette.brand
                }
            }
        }
    }
}
