import QtQuick
import QtQuick.Controls
import PelorinLink.Design

// A PLConfirmDialog over the whole window rather than over the item declaring it, for a view
// that may be smaller than the card or clipped (a short list, a chart button). The same
// contract as the dialog: shown exactly while `isPresented` is true, which the caller owns and
// sets to false on `dismissed()`; confirming then emits `confirmed()`. `dialogName` names the
// card itself, the item a test finds.
Popup {
    id: root

    property bool isPresented: false
    property alias dialogName: dialog.objectName
    property alias title: dialog.title
    property alias message: dialog.message
    property alias confirmTitle: dialog.confirmTitle
    property alias confirmTone: dialog.confirmTone
    property alias cancelTitle: dialog.cancelTitle

    signal dismissed()
    signal confirmed()

    parent: Overlay.overlay
    visible: isPresented
    modal: false
    closePolicy: Popup.NoAutoClose
    x: 0
    y: 0
    width: parent ? parent.width : 0
    height: parent ? parent.height : 0
    padding: 0
    background: Item {}
    contentItem: PLConfirmDialog {
        id: dialog
        isPresented: root.isPresented
        onDismissed: root.dismissed()
        onConfirmed: root.confirmed()
    }
}
