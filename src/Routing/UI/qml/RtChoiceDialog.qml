import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import PelorinLink.Design

// A modal card in the middle of the window: a title, an optional message, the choices given
// as its content (each a button in a column) and "Annuler". Shown exactly while `presented`
// holds; Escape, a click beside it or "Annuler" emit `dismissed()`, upon which the caller
// clears what presented it.
Popup {
    id: dialog

    property bool presented: false
    property string title
    property string message
    default property alias choices: choiceColumn.data
    signal dismissed()

    modal: true
    focus: true
    parent: Overlay.overlay
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    width: parent ? Math.min(420, parent.width - 32) : 420
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? Math.max(16, (parent.height - height) / 2) : 0
    padding: 20

    onPresentedChanged: dialog.presented ? dialog.open() : dialog.close()
    Component.onCompleted: if (dialog.presented) dialog.open()
    onClosed: if (dialog.presented) dialog.dismissed()

    contentItem: ColumnLayout {
        // the card's items are found under this name: the pop-up itself is no item
        objectName: dialog.objectName + "Card"
        spacing: 12

        Text {
            objectName: "dialogTitle"
            Layout.fillWidth: true
            visible: dialog.title.length > 0
            text: dialog.title
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: Theme.display(17, Font.DemiBold)
            color: Theme.palette.ink
        }
        Text {
            objectName: "dialogMessage"
            Layout.fillWidth: true
            visible: dialog.message.length > 0
            text: dialog.message
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: Theme.ui(13, Font.Normal)
            color: Theme.palette.inkMuted
        }
        ColumnLayout {
            id: choiceColumn
            Layout.fillWidth: true
            spacing: 8
        }
        Button {
            objectName: "dialogCancel"
            Layout.fillWidth: true
            flat: true
            text: "Annuler"
            onClicked: dialog.close()
        }
    }
}
