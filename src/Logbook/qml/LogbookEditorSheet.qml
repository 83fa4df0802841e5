import QtQuick
import QtQuick.Controls
import PelorinLink.Logbook

// The sheet of the navigation editor over the logbook screen: opened at its completion and
// whenever the screen model holds a draft, closed when the draft goes. The screen makes it from
// this file while a draft is open and until the sheet has closed.
Popup {
    id: editorSheet
    required property LogbookScreenModel screen
    // the screen over which it shows, told when the sheet is up, from its opening until it has closed
    required property LogbookScreen host

    objectName: "logbookEditorSheet"
    parent: Overlay.overlay
    anchors.centerIn: parent
    width: parent ? Math.min(460, parent.width - 20) : 460
    height: parent ? Math.min(460, parent.height - 20) : 460
    padding: 0
    modal: true
    // holds the keyboard, so that Escape reaches it
    focus: true
    // no way out while the window is being saved
    closePolicy: editorSheet.screen.editor && editorSheet.screen.editor.saving ? Popup.NoAutoClose : Popup.CloseOnEscape
    onClosed: {
        editorSheet.host.editorSheetUp = false
        editorSheet.screen.closeEditor()
    }
    // the editor, made from its file at each opening
    contentItem: Loader {}
    readonly property Loader editorLoader: editorSheet.contentItem as Loader
    function show() {
        editorSheet.editorLoader.setSource("LogbookNavigationEditor.qml", { editor: editorSheet.screen.editor })
        editorSheet.host.editorSheetUp = true
        open()
    }
    Component.onCompleted: show()
    // the first keys typed land in the name
    onOpened: {
        const editor = editorSheet.editorLoader.item as LogbookNavigationEditor
        if (editor)
            editor.focusFirst()
    }
    Connections {
        target: editorSheet.screen
        function onEditorChanged() {
            if (editorSheet.screen.editor) {
                editorSheet.show()
            } else {
                editorSheet.close()
                editorSheet.editorLoader.source = ""
            }
        }
    }
}
