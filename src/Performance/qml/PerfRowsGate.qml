import QtQuick

// Whether a list may make its rows: only while it shows, and from the event loop's turn after
// it appears, so that a view's first layout and the creation of its rows are separate steps of
// the main thread. A list hidden (another tab, the other width's form) makes none.
QtObject {
    id: gate

    required property bool shown
    property bool open: false

    onShownChanged: gate.follow()
    Component.onCompleted: gate.follow()

    function follow(): void {
        if (!gate.shown)
            gate.open = false
        else
            Qt.callLater(gate.openIfShown)
    }
    function openIfShown(): void {
        gate.open = gate.shown
    }
}
