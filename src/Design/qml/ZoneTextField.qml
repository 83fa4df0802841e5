import QtQuick
import PelorinLink.Design

// An entry box with a rounded border and a placeholder. One line, or with `multiline` a box
// that grows from `minLines` to `maxLines` lines and then scrolls. `edited` reports each
// change the user makes; Return in a one-line box emits `accepted()`. The box is in the Tab
// chain (Tab and Shift+Tab leave a text area too, which would otherwise type a tab), and the
// list or page it sits in scrolls to show it when it takes the keyboard.
PLInputFrame {
    id: root

    property string text
    property string placeholder
    property bool multiline: false
    /** TextInput.Password masks a one-line box (a password entry). */
    property alias echoMode: line.echoMode
    /** Where a one-line box puts its text (TextInput.AlignRight for a value column). */
    property alias horizontalAlignment: line.horizontalAlignment
    property int minLines: 2
    property int maxLines: 4
    property font font: Theme.ui(13, Font.Normal)
    readonly property real lineHeight: fontMetrics.height

    signal edited(string text)
    signal accepted()

    /** Gives the keyboard to the box. */
    function focusInput() {
        root.input.forceActiveFocus(Qt.TabFocusReason)
    }
    /** Scrolls the nearest list or page holding the box so that all of it shows. */
    function reveal() {
        PLReveal.reveal(root)
    }

    implicitWidth: 200
    implicitHeight: root.multiline
        ? Math.min(Math.max(area.contentHeight, root.minLines * root.lineHeight), root.maxLines * root.lineHeight) + 16
        : 36
    radius: 6
    color: Theme.palette.panelAlt
    border.width: 1
    input: root.multiline ? area : line

    FontMetrics {
        id: fontMetrics
        font: root.font
    }

    TextInput {
        id: line
        visible: !root.multiline
        anchors.fill: parent
        anchors.leftMargin: 10
        anchors.rightMargin: 10
        verticalAlignment: TextInput.AlignVCenter
        clip: true
        text: root.text
        font: fontMetrics.font
        color: Theme.palette.ink
        selectionColor: Theme.palette.brand
        selectedTextColor: Theme.palette.onBrand
        activeFocusOnTab: !root.multiline
        Accessible.role: Accessible.EditableText
        Accessible.name: root.Accessible.name
        onTextEdited: root.edited(text)
        onAccepted: root.accepted()
        onActiveFocusChanged: if (activeFocus) root.reveal()
    }
    // A press below a text area's last line still gives it the keyboard.
    MouseArea {
        anchors.fill: scroller
        enabled: root.multiline
        cursorShape: Qt.IBeamCursor
        onPressed: mouse => {
            area.forceActiveFocus(Qt.MouseFocusReason)
            area.cursorPosition = area.length
            mouse.accepted = true
        }
    }
    Flickable {
        id: scroller
        visible: root.multiline
        anchors.fill: parent
        anchors.margins: 8
        anchors.leftMargin: 10
        anchors.rightMargin: 10
        clip: true
        contentWidth: width
        contentHeight: area.contentHeight
        boundsBehavior: Flickable.StopAtBounds
        interactive: contentHeight > height

        TextEdit {
            id: area
            width: scroller.width
            text: root.text
            textFormat: TextEdit.PlainText
            wrapMode: TextEdit.Wrap
            font: fontMetrics.font
            color: Theme.palette.ink
            selectionColor: Theme.palette.brand
            selectedTextColor: Theme.palette.onBrand
            activeFocusOnTab: root.multiline
            Accessible.role: Accessible.EditableText
            Accessible.name: root.Accessible.name
            Keys.onTabPressed: event => area.leave(event, !(event.modifiers & Qt.ShiftModifier))
            Keys.onBacktabPressed: event => area.leave(event, false)
            onActiveFocusChanged: if (activeFocus) root.reveal()
            function leave(event, forward) {
                const next = area.nextItemInFocusChain(forward)
                if (next && next !== area)
                    next.forceActiveFocus(forward ? Qt.TabFocusReason : Qt.BacktabFocusReason)
                event.accepted = true
            }
            onTextChanged: {
                if (text !== root.text)
                    root.edited(text)
            }
            onCursorRectangleChanged: {
                if (cursorRectangle.y < scroller.contentY)
                    scroller.contentY = cursorRectangle.y
                else if (cursorRectangle.y + cursorRectangle.height > scroller.contentY + scroller.height)
                    scroller.contentY = cursorRectangle.y + cursorRectangle.height - scroller.height
            }
        }
    }
    PLPlaceholder {
        anchors.fill: root.multiline ? scroller : line
        verticalAlignment: root.multiline ? Text.AlignTop : Text.AlignVCenter
        when: root.text.length === 0 && root.input.text.length === 0
        text: root.placeholder
        font: fontMetrics.font
    }
}
