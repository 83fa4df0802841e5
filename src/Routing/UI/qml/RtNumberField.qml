import QtQuick
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Routing.UI

// A boxed number with its unit. It shows `value` with the step's decimals in the locale, and
// writes only when the edit is committed (Return or leaving the field): the typed number,
// clamped to [from, to], through `committed(value)`. A text that is no number writes nothing
// and the stored value shows again.
PLInputFrame {
    id: root

    property real value
    property real from: 0
    property real to: 100
    property string unit
    property real step: 1
    property string accessibleName
    property int fontSize: 13
    property bool horizontalCentred: false
    readonly property alias editing: input.activeFocus

    signal committed(real value)

    function commit() {
        const written = RtNumbers.commit(input.text, root.step, root.from, root.to);
        if (written !== null && written !== undefined)
            root.committed(written);
        input.text = RtNumbers.text(written !== null && written !== undefined ? written : root.value, root.step);
    }

    Layout.fillWidth: true
    implicitWidth: 96
    implicitHeight: 36
    radius: 6
    color: Theme.palette.panel
    border.width: 1
    input: input

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: root.horizontalCentred ? 4 : 8
        anchors.rightMargin: root.horizontalCentred ? 4 : 8
        spacing: 4

        TextInput {
            id: input
            objectName: "numberInput"
            Layout.fillWidth: true
            verticalAlignment: TextInput.AlignVCenter
            horizontalAlignment: root.horizontalCentred ? TextInput.AlignHCenter : TextInput.AlignRight
            clip: true
            maximumLength: 40
            selectByMouse: true
            // Tab walks the fields in order instead of leaving for the next button
            activeFocusOnTab: true
            font: Theme.mono(root.fontSize, root.fontSize < 13 ? Font.Medium : Font.DemiBold)
            color: Theme.palette.ink
            selectionColor: Theme.palette.brand
            selectedTextColor: Theme.palette.onBrand
            Accessible.role: Accessible.EditableText
            Accessible.name: root.accessibleName
            onEditingFinished: root.commit()

            // the stored value, unless it is being typed
            Binding on text {
                when: !input.activeFocus
                value: RtNumbers.text(root.value, root.step)
                restoreMode: Binding.RestoreNone
            }
        }
        Text {
            objectName: "numberUnit"
            visible: root.unit.length > 0
            text: root.unit
            textFormat: Text.PlainText
            font: Theme.ui(11, Font.Normal)
            color: Theme.palette.inkMuted
        }
    }
}
