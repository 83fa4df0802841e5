import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import PelorinLink.Design

// The date and time picker's popup: the month grid between its two month buttons, the hour and
// minute, and the cancel and confirm buttons. Made when the popup first opens.
ColumnLayout {
    id: grid

    required property PLDateTimePickerModel picker

    signal commitRequested()
    signal cancelRequested()

    objectName: "dateTimePopupContent"
    spacing: 8
    focus: true

    Keys.onLeftPressed: grid.picker.moveDay(-1)
    Keys.onRightPressed: grid.picker.moveDay(1)
    Keys.onUpPressed: grid.picker.moveDay(-7)
    Keys.onDownPressed: grid.picker.moveDay(7)
    Keys.onPressed: event => {
        if (event.key === Qt.Key_PageUp) {
            grid.picker.showMonth(-1);
            event.accepted = true;
        } else if (event.key === Qt.Key_PageDown) {
            grid.picker.showMonth(1);
            event.accepted = true;
        }
    }
    Keys.onReturnPressed: grid.commitRequested()
    Keys.onEnterPressed: grid.commitRequested()

    RowLayout {
        Layout.fillWidth: true
        Button {
            objectName: "previousMonth"
            text: "‹"
            Accessible.name: "Mois précédent"
            focusPolicy: Qt.NoFocus
            onClicked: grid.picker.showMonth(-1)
        }
        Text {
            objectName: "monthTitle"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: grid.picker.monthTitle
            textFormat: Text.PlainText
            font: Theme.ui(13, Font.DemiBold)
            color: Theme.palette.ink
        }
        Button {
            objectName: "nextMonth"
            text: "›"
            Accessible.name: "Mois suivant"
            focusPolicy: Qt.NoFocus
            onClicked: grid.picker.showMonth(1)
        }
    }
    Grid {
        columns: 7
        columnSpacing: 2
        rowSpacing: 2
        Layout.alignment: Qt.AlignHCenter
        Repeater {
            model: grid.picker.weekdayNames
            Text {
                required property string modelData
                width: 34
                horizontalAlignment: Text.AlignHCenter
                text: modelData
                textFormat: Text.PlainText
                font: Theme.ui(10, Font.DemiBold)
                color: Theme.palette.inkMuted
            }
        }
        Repeater {
            model: grid.picker.days
            Rectangle {
                id: cell
                objectName: "dayCell" + index
                required property int index
                required property var modelData
                width: 34
                height: 28
                radius: 4
                color: modelData.selected ? Theme.palette.brand : "transparent"
                border.width: modelData.today && !modelData.selected ? 1 : 0
                border.color: Theme.palette.line
                Accessible.role: Accessible.Button
                Accessible.name: String(modelData.day)
                Text {
                    anchors.centerIn: parent
                    text: cell.modelData.day
                    textFormat: Text.PlainText
                    font: Theme.ui(12, Font.Normal)
                    color: cell.modelData.selected ? Theme.palette.onBrand
                         : Theme.palette.ink
                    opacity: !cell.modelData.enabled ? 0.3 : cell.modelData.inMonth ? 1 : 0.55
                }
                MouseArea {
                    anchors.fill: parent
                    enabled: cell.modelData.enabled
                    onClicked: () => grid.picker.pickDay(cell.index)
                }
            }
        }
    }
    RowLayout {
        visible: !grid.picker.dateOnly
        spacing: 6
        Layout.fillWidth: true
        Text {
            text: "Heure"
            font: Theme.ui(12, Font.Normal)
            color: Theme.palette.inkMuted
        }
        Row {
            spacing: 6
            Repeater {
                model: [{ name: "hour", label: "Heure" }, { name: "minute", label: "Minute" }]
                PLInputFrame {
                    id: clock
                    required property var modelData
                    implicitWidth: 44
                    implicitHeight: 28
                    radius: 4
                    color: Theme.palette.panelAlt
                    border.width: 1
                    input: clockInput
                    TextInput {
                        id: clockInput
                        objectName: clock.modelData.name + "Input"
                        anchors.fill: parent
                        horizontalAlignment: TextInput.AlignHCenter
                        verticalAlignment: TextInput.AlignVCenter
                        font: Theme.mono(13, Font.Medium)
                        color: Theme.palette.ink
                        selectByMouse: true
                        maximumLength: 2
                        inputMethodHints: Qt.ImhDigitsOnly
                        Accessible.name: clock.modelData.label
                        readonly property int held: clock.modelData.name === "hour" ? grid.picker.draftHour : grid.picker.draftMinute
                        text: String(held).padStart(2, "0")
                        onHeldChanged: text = String(held).padStart(2, "0")
                        onEditingFinished: {
                            if (clock.modelData.name === "hour")
                                grid.picker.setHourText(text);
                            else
                                grid.picker.setMinuteText(text);
                            text = String(held).padStart(2, "0");
                        }
                        Keys.onUpPressed: () => grid.picker.stepMinute(clock.modelData.name === "hour" ? 60 : 1)
                        Keys.onDownPressed: () => grid.picker.stepMinute(clock.modelData.name === "hour" ? -60 : -1)
                    }
                }
            }
        }
        Item { Layout.fillWidth: true }
    }
    RowLayout {
        Layout.fillWidth: true
        Item { Layout.fillWidth: true }
        Button {
            objectName: "pickerCancel"
            text: "Annuler"
            onClicked: grid.cancelRequested()
        }
        Button {
            objectName: "pickerConfirm"
            text: "Valider"
            highlighted: true
            onClicked: grid.commitRequested()
        }
    }
}
