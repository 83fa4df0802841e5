import QtQuick
import PelorinLink.Design
import PelorinLink.Maintenance

// The attachment's preview, a window of its own titled with the file's name, over the preview
// view. Escape closes it.
Window {
    id: win

    required property string path
    required property string name

    signal closeRequested()

    objectName: "maintPreviewWindow"
    title: win.name
    width: 820
    height: 900
    color: Theme.palette.canvas
    onClosing: win.closeRequested()

    Shortcut {
        sequences: ["Escape"]
        onActivated: win.close()
    }

    MaintPreviewView {
        anchors.fill: parent
        path: win.path
    }
}
