import QtQuick
import QtQuick.Templates as T
import PelorinLink.Design

// Multi-line plain text in the frame of the program's text inputs, ringed while it holds the
// focus; the placeholder in muted ink while it is empty. Tab reaches it and leaves it. Inside a
// Flickable (set as the Flickable's TextArea.flickable) it fills the view, so a press anywhere
// in it places the cursor, and the view follows the cursor.
T.TextArea {
    id: control

    implicitWidth: Math.max(contentWidth + leftPadding + rightPadding,
                            implicitBackgroundWidth + leftInset + rightInset,
                            placeholder.implicitWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(contentHeight + topPadding + bottomPadding,
                             implicitBackgroundHeight + topInset + bottomInset,
                             placeholder.implicitHeight + topPadding + bottomPadding)

    padding: 6
    leftPadding: 8
    rightPadding: 8
    activeFocusOnTab: true
    textFormat: TextEdit.PlainText
    wrapMode: TextEdit.Wrap
    selectByMouse: true
    font: Theme.ui(13, Font.Normal)
    color: enabled ? Theme.palette.ink : Theme.palette.inkMuted
    placeholderTextColor: Theme.palette.inkMuted
    selectionColor: Theme.palette.brand
    selectedTextColor: Theme.palette.onBrand

    // Tab and Shift+Tab move through the form as in a one-line field: no tab is typed.
    Keys.onTabPressed: event => {
        const next = control.nextItemInFocusChain(true)
        if (next)
            next.forceActiveFocus(Qt.TabFocusReason)
    }
    Keys.onBacktabPressed: event => {
        const previous = control.nextItemInFocusChain(false)
        if (previous)
            previous.forceActiveFocus(Qt.BacktabFocusReason)
    }

    Text {
        id: placeholder
        x: control.leftPadding
        y: control.topPadding
        width: control.width - control.leftPadding - control.rightPadding
        text: control.placeholderText
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: control.font
        color: control.placeholderTextColor
        visible: control.length === 0 && !control.preeditText
        enabled: false
        Accessible.ignored: true
    }

    // Inside a Flickable the frame is laid under the whole view and keeps still as the text scrolls.
    background: PLInputFrame {
        radius: 5
        color: Theme.palette.panelAlt
        border.width: 1
        input: control
    }
}
