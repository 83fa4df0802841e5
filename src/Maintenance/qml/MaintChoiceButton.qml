import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import PelorinLink.Design

// A choice among {key, label, symbol} entries, shown as the chosen label and opened as a menu.
// The labels are drawn as plain text: ticket and intervention titles are the crew's own.
Button {
    id: button

    property var choices: []
    property string current
    property string keyName: "key"
    property string labelName: "label"
    property string accessibleName
    readonly property var chosen: choices.find(c => c[keyName] === current)

    signal chosenKey(string key)

    Layout.maximumWidth: 260
    Accessible.name: accessibleName + " : " + (chosen ? chosen[labelName] : "")
    onClicked: menu.open()

    contentItem: RowLayout {
        spacing: 6
        PLSymbol {
            visible: !!(button.chosen && button.chosen.symbol)
            name: button.chosen && button.chosen.symbol ? button.chosen.symbol : ""
            size: 12
            color: Theme.palette.inkMuted
        }
        Text {
            objectName: "choiceText"
            Layout.fillWidth: true
            text: button.chosen ? button.chosen[button.labelName] : button.current
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font: Theme.ui(13, Font.Normal)
            color: Theme.palette.ink
        }
        PLSymbol {
            name: "chevron.down"
            size: 10
            color: Theme.palette.inkMuted
        }
    }

    Menu {
        id: menu
        y: button.height
        width: 320
        Repeater {
            model: button.choices
            MenuItem {
                required property var modelData
                text: modelData[button.labelName]
                checkable: true
                exclusive: true
                checked: modelData[button.keyName] === button.current
                contentItem: Text {
                    leftPadding: 0
                    text: parent.modelData[button.labelName]
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font: Theme.ui(13, Font.Normal)
                    color: Theme.palette.ink
                    verticalAlignment: Text.AlignVCenter
                }
                onTriggered: button.chosenKey(modelData[button.keyName])
            }
        }
    }
}
