import QtQuick
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Navigation

// The marine chart's options under the base-map choices: draft and safety margin steppers,
// the safety isobath that follows from them, and one small switch per layer group.
ColumnLayout {
    id: root

    required property var layers

    spacing: 6

    component Stepper: RowLayout {
        id: stepper
        property string title
        property string value
        signal stepped(int tenths)

        Layout.fillWidth: true
        spacing: 6

        Text {
            Layout.fillWidth: true
            text: stepper.title
            textFormat: Text.PlainText
            font: Theme.ui(12, Font.Normal)
            color: Theme.palette.ink
        }
        Text {
            objectName: stepper.objectName + "Value"
            text: stepper.value
            textFormat: Text.PlainText
            font: Theme.mono(12, Font.Medium)
            color: Theme.palette.ink
        }
        Row {
            spacing: 6
            Repeater {
                model: [{ symbol: "minus", tenths: -1, name: "Moins" }, { symbol: "plus", tenths: 1, name: "Plus" }]
                delegate: PLButtonBase {
                    id: stepButton
                    required property var modelData
                    objectName: stepper.objectName + (modelData.tenths < 0 ? "Down" : "Up")
                    implicitWidth: 28
                    implicitHeight: 24
                    Accessible.name: stepper.title + " : " + modelData.name
                    onClicked: stepper.stepped(modelData.tenths)
                    contentItem: PLSymbol {
                        name: stepButton.modelData.symbol
                        size: 12
                        color: Theme.palette.ink
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                    }
                    background: Rectangle {
                        radius: 5
                        color: stepButton.down ? Theme.palette.line : Theme.palette.panelAlt
                        border.width: 1
                        border.color: Theme.palette.line
                    }
                }
            }
        }
    }

    Stepper {
        objectName: "draftStepper"
        title: "Tirant d’eau"
        value: root.layers.draftText
        onStepped: (tenths) => root.layers.stepDraft(tenths)
    }
    Stepper {
        objectName: "marginStepper"
        title: "Marge de sécurité"
        value: root.layers.marginText
        onStepped: (tenths) => root.layers.stepMargin(tenths)
    }
    Text {
        objectName: "isobathText"
        Layout.fillWidth: true
        text: root.layers.isobathText
        textFormat: Text.PlainText
        font: Theme.ui(11, Font.Normal)
        color: Theme.palette.inkMuted
    }
    // the switches are rebuilt each time one of them is toggled
    Column {
        Layout.fillWidth: true
        spacing: 6
        Repeater {
            model: root.layers.chartGroups
            delegate: PLSwitch {
                id: group
                required property navChartGroupRow modelData
                objectName: "chartGroup_" + group.modelData.key
                width: parent.width
                mini: true
                text: group.modelData.title
                checked: group.modelData.on
                onToggled: root.layers.model.setChartGroupVisible(group.modelData.key, checked)
            }
        }
    }
}
