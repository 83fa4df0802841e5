import QtQuick

// The keyboard of a sheet drawn over a view behind its backdrop. While `shown`, the focus is in
// the sheet (its first control once it opens, back where it was once it closes), Tab and
// Shift+Tab go round the sheet's own controls and never reach the view behind, and Escape asks
// to close it (`escaped`). The sheet hands its keys on with `Keys.forwardTo: [sheetKeys]`.
Item {
    id: root

    /** The sheet's root item: the controls it holds are the ones Tab goes round. */
    required property Item sheet
    property bool shown: false
    property Item focusBefore: null
    /** The sheet's control that last had the focus. */
    property Item lastInside: null

    signal escaped()

    function inside(item) {
        for (let at = item; at; at = at.parent) {
            if (at === root.sheet)
                return true
        }
        return false
    }
    function first() {
        const next = root.sheet.nextItemInFocusChain(true)
        return next && root.inside(next) ? next : null
    }
    function last() {
        const start = root.first()
        let item = start
        // the chain goes round the whole window: the sheet's last control is the one before it leaves
        for (let guard = 0; item && guard < 1000; ++guard) {
            const next = item.nextItemInFocusChain(true)
            if (!next || next === start || !root.inside(next))
                return item
            item = next
        }
        return item
    }
    // Tab is taken by the control that has the focus (it moves the focus along the window's
    // chain itself), so the sheet cannot catch it on its way: a focus that has left the sheet while
    // it shows is brought back round, to its first control past the last, to its last before the first.
    function comeBack() {
        const from = root.lastInside
        const start = root.first()
        const end = root.last()
        let next = start
        if (from && from === start && start !== end)
            next = end
        else if (from && from !== end && root.inside(from) && from.visible)
            next = from
        if (next)
            next.forceActiveFocus(next === end && next !== start ? Qt.BacktabFocusReason : Qt.TabFocusReason)
    }
    function enter() {
        const window = root.sheet.Window.window
        const current = window ? window.activeFocusItem : null
        if (current && root.inside(current))
            return
        root.lastInside = null
        const start = root.first()
        if (start)
            start.forceActiveFocus(Qt.TabFocusReason)
        else
            root.sheet.forceActiveFocus()
    }

    // after the sheet's content is laid out for what it now shows
    onShownChanged: {
        if (root.shown) {
            // where the focus was before the sheet's own controls could take it as it opened
            root.focusBefore = root.outside
            entering.restart()
        } else {
            root.lastInside = null
            const before = root.focusBefore
            root.focusBefore = null
            const window = root.sheet.Window.window
            const current = window ? window.activeFocusItem : null
            // The sheet held the focus unless the user put it elsewhere meanwhile: a sheet hidden
            // before it is told closed drops its focus to the window's root item, or to nothing.
            const held = window && (!current || current === window.contentItem || !current.visible || root.inside(current))
            // a hidden sheet keeps no focus: it goes back where it was, or to the window
            if (held && before && before.visible)
                before.forceActiveFocus()
            else if (held && window.activeFocusItem)
                window.activeFocusItem.focus = false
        }
    }
    Component.onCompleted: {
        const window = root.sheet.Window.window
        root.outside = window && window.activeFocusItem && !root.inside(window.activeFocusItem) ? window.activeFocusItem : null
        if (root.shown)
            entering.restart()
    }
    Timer {
        id: entering
        interval: 0
        onTriggered: if (root.shown) root.enter()
    }

    // the last control outside the sheet that had the focus while it was closed
    property Item outside: null
    Connections {
        target: root.sheet.Window.window
        enabled: !root.shown
        function onActiveFocusItemChanged() {
            const window = root.sheet.Window.window
            const current = window ? window.activeFocusItem : null
            if (current && !root.inside(current) && current !== window.contentItem)
                root.outside = current
        }
    }
    Connections {
        target: root.sheet.Window.window
        enabled: root.shown
        function onActiveFocusItemChanged() {
            const window = root.sheet.Window.window
            const current = window ? window.activeFocusItem : null
            if (!root.shown)
                return
            if (current && root.inside(current))
                root.lastInside = current
            else if (current && root.lastInside)
                returning.restart()
        }
    }
    // after the change that moved the focus is done (a control going away, the sheet closing)
    Timer {
        id: returning
        interval: 0
        onTriggered: {
            const window = root.sheet.Window.window
            const current = window ? window.activeFocusItem : null
            if (root.shown && root.sheet.visible && current && !root.inside(current))
                root.comeBack()
        }
    }

    Keys.onPressed: event => {
        if (root.shown && event.key === Qt.Key_Escape) {
            event.accepted = true
            root.escaped()
        }
    }
}
