import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Maintenance

// The editor of one ticket cell: the due day (a day, or none) or an amount of hours or euros.
// It starts from the ticket as it stands, saves one key through the tab's model when the value
// changed, and closes; a typed text that is no number stays with its error shown.
ColumnLayout {
    id: root

    required property MaintTicketListModel tickets
    required property string field
    readonly property var start: tickets.inlineStart()
    property string error
    property string typed: start.text || ""

    spacing: 10
    // a fixed width: a subject of any length is cut short on its line
    implicitWidth: 300

    Text {
        Layout.fillWidth: true
        Layout.maximumWidth: 300
        text: (root.field === "due" ? "Échéance de " : root.field === "effort" ? "Effort estimé de " : "Budget estimé de ")
              + (root.start.title || "")
        textFormat: Text.PlainText
        elide: Text.ElideRight
        font: Theme.ui(15, Font.DemiBold)
        color: Theme.palette.ink
    }

    // due day
    PLDateTimePicker {
        id: picker
        objectName: "inlineDuePicker"
        visible: root.field === "due"
        dateOnly: true
        accessibleName: "Échéance"
        Component.onCompleted: if (root.start.day) day = root.start.day
    }
    RowLayout {
        visible: root.field === "due"
        Layout.fillWidth: true
        Button {
            objectName: "inlineNoDue"
            text: "Sans échéance"
            onClicked: root.tickets.commitDue("")
        }
        Item { Layout.fillWidth: true }
        Button {
            objectName: "inlineDueOk"
            text: "OK"
            highlighted: true
            onClicked: root.tickets.commitDue(picker.day)
        }
    }

    // amount
    RowLayout {
        visible: root.field !== "due"
        spacing: 6
        MaintNumberField {
            id: amount
            objectName: "inlineAmount"
            placeholder: "0"
            text: root.typed
            Accessible.name: root.field === "effort" ? "Effort estimé" : "Budget estimé"
            onAccepted: root.commitNumber()
            onEdited: value => { root.typed = value; root.error = "" }
            Component.onCompleted: if (root.field !== "due") input.forceActiveFocus()
        }
        Text {
            text: root.field === "effort" ? "h" : "€"
            textFormat: Text.PlainText
            font: Theme.ui(13, Font.Normal)
            color: Theme.palette.inkMuted
        }
    }
    Text {
        objectName: "inlineError"
        Layout.fillWidth: true
        visible: root.error !== ""
        text: root.error
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
        font: Theme.ui(12, Font.Normal)
        color: Theme.palette.danger
    }
    RowLayout {
        visible: root.field !== "due"
        Layout.fillWidth: true
        Button {
            objectName: "inlineCancel"
            text: "Annuler"
            onClicked: root.tickets.closeInline()
        }
        Item { Layout.fillWidth: true }
        Button {
            objectName: "inlineOk"
            text: "OK"
            highlighted: true
            onClicked: root.commitNumber()
        }
    }
    Shortcut {
        sequences: ["Escape"]
        onActivated: root.tickets.closeInline()
    }

    function commitNumber() {
        root.error = root.tickets.commitNumber(root.typed)
    }
}
