import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import PelorinLink.Design

// A titled choice among labelled options ({ value, label }): the title, then a button showing
// the chosen label that opens the menu of every option, the chosen one marked. The selection
// is the caller's: a choice emits `activated(value)` and the caller sets `selection`; a
// selection matching no option shows "—".
RowLayout {
    id: root

    property string title
    property var options: []
    property var selection
    readonly property int selectedIndex: options.findIndex(option => option.value === selection)
    signal activated(var value)

    Layout.fillWidth: true
    spacing: 8

    Text {
        Layout.fillWidth: true
        text: root.title
        textFormat: Text.PlainText
        font: Theme.ui(13, Font.Normal)
        color: Theme.palette.ink
        wrapMode: Text.WordWrap
    }
    Button {
        id: button
        objectName: "pickerButton"
        // at most 60 % of the room the picker is given (its own width follows its items)
        Layout.maximumWidth: Math.max(80, 0.6 * (root.parent ? root.parent.width : 320))
        Accessible.role: Accessible.ComboBox
        Accessible.name: root.title
        Accessible.description: text
        text: root.selectedIndex >= 0 ? root.options[root.selectedIndex].label : "—"
        horizontalPadding: 10
        onClicked: menu.popup(button, 0, button.height)
        contentItem: RowLayout {
            spacing: 6
            Text {
                objectName: "pickerLabel"
                Layout.fillWidth: true
                text: button.text
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font: Theme.mono(12, Font.Medium)
                color: Theme.palette.ink
            }
            PLSymbol {
                name: "chevron.down"
                size: 11
                color: Theme.palette.inkMuted
            }
        }

        Menu {
            id: menu
            objectName: "pickerMenu"
            title: root.title

            Instantiator {
                model: root.options
                delegate: MenuItem {
                    required property var modelData
                    required property int index
                    objectName: "choice_" + index
                    text: modelData.label
                    exclusive: true
                    checked: index === root.selectedIndex
                    onTriggered: root.activated(modelData.value)
                }
                onObjectAdded: (index, object) => menu.insertItem(index, object)
                onObjectRemoved: (index, object) => menu.removeItem(object)
            }
        }
    }
}
