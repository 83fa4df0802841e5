import QtQuick
import PelorinLink.Engine

// Shows an engine's one web view: it moves the view in and fills itself with it. The view stays
// with its engine when this item goes; the last view to attach it holds it.
Item {
    id: root

    property MapEngine engine

    function attach() {
        if (!root.engine || !root.engine.webView)
            return
        const view = root.engine.webView
        if (view.parent !== root) {
            view.parent = root
            view.anchors.fill = root
        }
    }

    onEngineChanged: attach()
    Component.onCompleted: attach()
}
