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
        if (!popupContent.item)
            popupContent.setSource("PLDateTimePickerGrid.qml", { picker: picker });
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

    PLInputFrame {
        id: field
        objectName: "dateTimeField"
        anchors.fill: parent
        implicitWidth: fieldText.implicitWidth + 40
        radius: 5
        color: Theme.palette.panelAlt
        border.width: 1
        input: root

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

        // The month grid and its controls are made the first time the popup opens: a form
        // holding the field is shown long before, and often without, a time being picked.
        contentItem: Loader {
            id: popupContent
            focus: true
        }
    }

    Connections {
        target: popupContent.item
        function onCommitRequested() {
            popup.commit();
        }
        function onCancelRequested() {
            popup.close();
            root.forceActiveFocus();
        }
    }
}
