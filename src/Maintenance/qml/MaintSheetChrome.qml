import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import PelorinLink.Design

// The frame of every maintenance sheet: its title, the form's content, and the toolbar with
// "Annuler" and the confirm button (Return, unless a text area has the focus). While `busy`
// the confirm button gives way to a spinner and "Annuler" is disabled; without `hasSave` only
// "Annuler" shows, with `doneTitle` (when given) a closing button never disabled. The sheet is
// 560 × 680 by default and never smaller than 520 × 560. `firstField` has the keyboard
// once the sheet is open.
Rectangle {
    id: chrome

    property string title
    property bool busy: false
    property bool canSave: true
    property string saveTitle: "Enregistrer"
    property bool hasSave: true
    property string doneTitle
    /**
     * The box that takes the keyboard when the sheet opens, so that the first keys typed land
     * in it; without one, the first item of the Tab chain takes it.
     */
    property ZoneTextField firstField: null
    default property alias content: body.data

    function focusFirst() {
        if (chrome.firstField) {
            chrome.firstField.focusInput()
            return
        }
        const first = body.nextItemInFocusChain(true)
        if (first)
            first.forceActiveFocus(Qt.TabFocusReason)
    }

    signal cancelled()
    signal saved()
    signal done()

    implicitWidth: 560
    implicitHeight: 680
    width: Math.max(520, implicitWidth)
    height: Math.max(560, implicitHeight)
    color: Theme.palette.canvas

    Shortcut {
        sequences: ["Return", "Enter"]
        enabled: chrome.visible && chrome.hasSave && chrome.canSave && !chrome.busy
                 && !(chrome.Window.activeFocusItem && chrome.Window.activeFocusItem.textDocument !== undefined)
        onActivated: chrome.saved()
    }
    Shortcut {
        sequences: ["Ctrl+Return", "Ctrl+Enter"]
        enabled: chrome.visible && chrome.hasSave && chrome.canSave && !chrome.busy
        onActivated: chrome.saved()
    }

    Rectangle {
        id: header
        anchors.left: parent.left
        anchors.right: parent.right
        height: 52
        color: Theme.palette.panel
        Text {
            objectName: "sheetTitle"
            anchors.verticalCenter: parent.verticalCenter
            x: 20
            width: parent.width - 40
            text: chrome.title
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font: Theme.display(17, Font.DemiBold)
            color: Theme.palette.ink
        }
        Rectangle {
            anchors.bottom: parent.bottom
            width: parent.width
            height: 1
            color: Theme.palette.line
        }
    }

    Item {
        id: body
        anchors.top: header.bottom
        anchors.bottom: toolbar.top
        anchors.left: parent.left
        anchors.right: parent.right
        clip: true
    }

    Rectangle {
        id: toolbar
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 56
        color: Theme.palette.panel
        Rectangle {
            width: parent.width
            height: 1
            color: Theme.palette.line
        }
        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 20
            anchors.rightMargin: 20
            spacing: 10
            Button {
                objectName: "sheetCancel"
                text: "Annuler"
                enabled: !chrome.busy
                onClicked: chrome.cancelled()
            }
            Item { Layout.fillWidth: true }
            BusyIndicator {
                objectName: "sheetBusy"
                visible: chrome.hasSave && chrome.busy
                running: visible
                Layout.preferredWidth: 28
                Layout.preferredHeight: 28
            }
            PLPrimaryButtonStyle {
                objectName: "sheetSave"
                Layout.fillWidth: false
                implicitHeight: 34
                padding: 8
                horizontalPadding: 16
                font: Theme.ui(13, Font.DemiBold)
                visible: chrome.hasSave && !chrome.busy
                text: chrome.saveTitle
                enabled: chrome.canSave
                onClicked: chrome.saved()
            }
            PLPrimaryButtonStyle {
                objectName: "sheetDone"
                Layout.fillWidth: false
                implicitHeight: 34
                padding: 8
                horizontalPadding: 16
                font: Theme.ui(13, Font.DemiBold)
                visible: chrome.doneTitle.length > 0
                text: chrome.doneTitle
                onClicked: chrome.done()
            }
        }
    }
}
