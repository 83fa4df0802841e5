import QtQuick
import QtQuick.Templates as T
import PelorinLink.Design

// A pop-up menu on the panel surface in a hairline frame; its items are this style's. While
// open it takes the keyboard: a mnemonic letter (with or without Alt) chooses its item.
T.Menu {
    id: control

    // A menu is as wide as its widest line (text and shortcut), never narrower than its frame.
    implicitWidth: {
        let widest = contentWidth
        for (let i = 0; i < count; ++i) {
            const entry = itemAt(i)
            if (entry && entry.visible)
                widest = Math.max(widest, entry.implicitWidth)
        }
        return Math.max(implicitBackgroundWidth + leftInset + rightInset, widest + leftPadding + rightPadding)
    }
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             contentHeight + topPadding + bottomPadding)
    margins: 0
    padding: 4
    overlap: 1
    font: Theme.ui(13, Font.Normal)

    delegate: MenuItem {
    }

    onOpened: contentItem.forceActiveFocus()

    contentItem: ListView {
        implicitHeight: contentHeight
        model: control.contentModel
        interactive: Window.window ? contentHeight + control.topPadding + control.bottomPadding > Window.window.height : false
        clip: true
        currentIndex: control.currentIndex
        Keys.onPressed: event => {
            const key = event.text.toLowerCase()
            if (key.length === 0)
                return
            for (let i = 0; i < control.count; ++i) {
                const entry = control.itemAt(i)
                if (entry && entry.enabled && entry.visible && entry.text !== undefined
                        && Theme.mnemonicKey(entry.text) === key) {
                    event.accepted = true
                    entry.triggered()
                    return
                }
            }
        }

        ScrollIndicator.vertical: ScrollIndicator {
        }
    }
    background: Rectangle {
        implicitWidth: 200
        implicitHeight: 28
        radius: 6
        color: Theme.palette.panel
        border.width: 1
        border.color: Theme.palette.lineStrong
    }
    T.Overlay.modal: Rectangle {
        color: Qt.rgba(0, 0, 0, 0.32)
    }
    T.Overlay.modeless: Rectangle {
        color: "transparent"
    }
}
