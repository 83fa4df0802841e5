import QtQuick
import PelorinLink.Engine

// Shows an engine's one web view: the engine moves the view in and fills this item with it. The
// view stays with its engine when this item goes; the last view to attach it holds it, and is
// where a map that rested while hidden makes its view again once shown.
Item {
    id: root

    property MapEngine engine

    function attach() {
        if (root.engine)
            root.engine.place(root)
    }

    onEngineChanged: attach()
    Component.onCompleted: attach()
}
