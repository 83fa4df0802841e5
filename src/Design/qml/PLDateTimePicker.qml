import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import PelorinLink.Design

// A date, hour and minute field: shows the value in the locale's short form and opens a popup
// with a month grid and hour and minute entry. With `boundToNow` no time before the program's
// clock can be chosen; the bound is read again when the popup opens and when it commits. A
// `minimum` (epoch ms) is a further earliest time, such as the start of a window for its end.
// Keys in the popup: arrows move the day (a week up and down), Page Up / Page Down the month,
// Return commits, Escape cancels. The caller writes `value` back from `committed(value)`.
// With `dateOnly` it picks a calendar day: no hour and minute, and `day` ("yyyy-MM-dd") is
// what the caller reads and writes.
FocusScope {
    id: root

    property alias value: picker.value
    property alias boundToNow: picker.boundToNow
    property alias minimum: picker.minimum
    property alias dateOnly: picker.dateOnly
    property alias day: picker.day
    property string accessibleName: "Date et heure"
    readonly property alias text: picker.text
    readonly property alias opened: popup.visible
    readonly property PLDateTimePickerModel model: picker

    signal committed(real value)

    function open() {
        picker.open();
        popup.open();
    }

    implicitWidth: field.implicitWidth
    implicitHeight: 32
    activeFocusOnTab: true

    Keys.onSpacePressed: root.open()
    Keys.onReturnPressed: root.open()

    PLDateTimePickerModel {
        id: picker
        onCommitted: root.committed(picker.value)
    }

    Rectangle {
        id: field
        objectName: "dateTimeField"
        anchors.fill: parent
        implicitWidth: fieldText.implicitWidth + 40
        radius: 5
        color: Theme.palette.panelAlt
        border.width: 1
        border.color: root.activeFocus ? Theme.palette.brand : Theme.palette.line

        Accessible.role: Accessible.Button
        Accessible.name: root.accessibleName + " : " + picker.text

        Text {
            id: fieldText
            anchors.verticalCenter: parent.verticalCenter
            x: 10
            text: picker.text
            textFormat: Text.PlainText
            font: Theme.mono(12, Font.Medium)
            color: Theme.palette.ink
        }
        PLSymbol {
            anchors.verticalCenter: parent.verticalCenter
            anchors.right: parent.right
            anchors.rightMargin: 8
            name: "calendar"
            size: 13
            color: Theme.palette.inkMuted
        }
        MouseArea {
            anchors.fill: parent
            onClicked: {
                root.forceActiveFocus();
                root.open();
            }
        }
    }

    Popup {
        id: popup
        objectName: "dateTimePopup"
        y: root.height + 4
        width: 280
        padding: 12
        // kept inside the window: near its bottom the popup moves up rather than lose its clock
        margins: 8
        modal: false
        focus: true
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

        function commit() {
            picker.commit();
            popup.close();
            root.forceActiveFocus();
        }

        contentItem: ColumnLayout {
            objectName: "dateTimePopupContent"
            spacing: 8
            focus: true

            Keys.onLeftPressed: picker.moveDay(-1)
            Keys.onRightPressed: picker.moveDay(1)
            Keys.onUpPressed: picker.moveDay(-7)
            Keys.onDownPressed: picker.moveDay(7)
            Keys.onPressed: event => {
                if (event.key === Qt.Key_PageUp) {
                    picker.showMonth(-1);
                    event.accepted = true;
                } else if (event.key === Qt.Key_PageDown) {
                    picker.showMonth(1);
                    event.accepted = true;
                }
            }
            Keys.onReturnPressed: popup.commit()
            Keys.onEnterPressed: popup.commit()

            RowLayout {
                Layout.fillWidth: true
                Button {
                    objectName: "previousMonth"
                    text: "‹"
                    Accessible.name: "Mois précédent"
                    focusPolicy: Qt.NoFocus
                    onClicked: picker.showMonth(-1)
                }
                Text {
                    objectName: "monthTitle"
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    text: picker.monthTitle
                    textFormat: Text.PlainText
                    font: Theme.ui(13, Font.DemiBold)
                    color: Theme.palette.ink
                }
                Button {
                    objectName: "nextMonth"
                    text: "›"
                    Accessible.name: "Mois suivant"
                    focusPolicy: Qt.NoFocus
                    onClicked: picker.showMonth(1)
                }
            }
            Grid {
                columns: 7
                columnSpacing: 2
                rowSpacing: 2
                Layout.alignment: Qt.AlignHCenter
                Repeater {
                    model: picker.weekdayNames
                    Text {
                        width: 34
                        horizontalAlignment: Text.AlignHCenter
                        text: modelData
                        textFormat: Text.PlainText
                        font: Theme.ui(10, Font.DemiBold)
                        color: Theme.palette.inkMuted
                    }
                }
                Repeater {
                    model: picker.days
                    Rectangle {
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
                            text: modelData.day
                            textFormat: Text.PlainText
                            font: Theme.ui(12, Font.Normal)
                            color: modelData.selected ? Theme.palette.onBrand
                                 : Theme.palette.ink
                            opacity: !modelData.enabled ? 0.3 : modelData.inMonth ? 1 : 0.55
                        }
                        MouseArea {
                            anchors.fill: parent
                            enabled: modelData.enabled
                            onClicked: picker.pickDay(index)
                        }
                    }
                }
            }
            RowLayout {
                visible: !picker.dateOnly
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
                        Rectangle {
                            required property var modelData
                            implicitWidth: 44
                            implicitHeight: 28
                            radius: 4
                            color: Theme.palette.panelAlt
                            border.width: 1
                            border.color: clockInput.activeFocus ? Theme.palette.brand : Theme.palette.line
                            TextInput {
                                id: clockInput
                                objectName: modelData.name + "Input"
                                anchors.fill: parent
                                horizontalAlignment: TextInput.AlignHCenter
                                verticalAlignment: TextInput.AlignVCenter
                                font: Theme.mono(13, Font.Medium)
                                color: Theme.palette.ink
                                selectByMouse: true
                                maximumLength: 2
                                inputMethodHints: Qt.ImhDigitsOnly
                                Accessible.name: modelData.label
                                readonly property int held: modelData.name === "hour" ? picker.draftHour : picker.draftMinute
                                text: String(held).padStart(2, "0")
                                onHeldChanged: text = String(held).padStart(2, "0")
                                onEditingFinished: {
                                    if (modelData.name === "hour")
                                        picker.setHourText(text);
                                    else
                                        picker.setMinuteText(text);
                                    text = String(held).padStart(2, "0");
                                }
                                Keys.onUpPressed: picker.stepMinute(modelData.name === "hour" ? 60 : 1)
                                Keys.onDownPressed: picker.stepMinute(modelData.name === "hour" ? -60 : -1)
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
                    onClicked: {
                        popup.close();
                        root.forceActiveFocus();
                    }
                }
                Button {
                    objectName: "pickerConfirm"
                    text: "Valider"
                    highlighted: true
                    onClicked: popup.commit()
                }
            }
        }
    }
}
