import QtQuick
import QtQuick.Layouts
import PelorinLink.Design

// The confirmation card drawn over the view it is declared in, shown exactly while
// `isPresented` is true; the caller owns that value. Confirming, cancelling or tapping the
// backdrop emits `dismissed()`, upon which the caller sets `isPresented` to false; confirming
// then emits `confirmed()`. While shown it holds the keyboard: no shortcut of the window under
// it fires, and no key confirms or cancels it (Tab reaches its buttons). The focus goes back
// where it was when it closes.
FocusScope {
    id: root

    property bool isPresented: false
    property string title
    property string message
    property string confirmTitle
    property int confirmTone: PLTone.Brand
    property string cancelTitle
    readonly property var presentSpring: Theme.spring(0.32, 0.86)
    readonly property var dismissSpring: Theme.spring(0.30, 0.88)
    readonly property var activeSpring: isPresented ? presentSpring : dismissSpring

    property Item focusBefore: null

    signal dismissed()
    signal confirmed()

    function dismiss() {
        dismissed()
    }

    onIsPresentedChanged: {
        if (isPresented) {
            focusBefore = Window.activeFocusItem
            forceActiveFocus()
        } else if (activeFocus) {
            if (focusBefore)
                focusBefore.forceActiveFocus()
            else
                focus = false
            focusBefore = null
        }
    }
    Component.onCompleted: {
        if (isPresented)
            forceActiveFocus()
        if (visible && !counted) {
            PLBackdrops.shown += 1
            counted = true
        }
    }
    // Holding the focus alone does not stop the window's shortcuts: claiming every key as a
    // shortcut override does, and the keys themselves go nowhere.
    Keys.onShortcutOverride: event => event.accepted = isPresented
    Keys.onPressed: event => event.accepted = isPresented

    anchors.fill: parent
    z: 1000
    visible: isPresented || backdrop.opacity > 0 || card.opacity > 0
    // counted while its backdrop darkens the view
    property bool counted: false
    onVisibleChanged: {
        if (visible !== counted) {
            PLBackdrops.shown += visible ? 1 : -1
            counted = visible
        }
    }
    Component.onDestruction: {
        if (counted)
            PLBackdrops.shown -= 1
    }

    Rectangle {
        id: backdrop
        objectName: "confirmBackdrop"
        anchors.fill: parent
        color: "black"
        opacity: root.isPresented ? 0.32 : 0

        Behavior on opacity {
            SpringAnimation {
                spring: root.activeSpring.spring
                damping: root.activeSpring.damping
                epsilon: 0.005
            }
        }
        MouseArea {
            anchors.fill: parent
            enabled: root.isPresented
            onClicked: root.dismiss()
        }
    }
    Item {
        id: card
        objectName: "confirmCard"
        anchors.centerIn: parent
        width: 300
        height: column.implicitHeight
        opacity: root.isPresented ? 1 : 0
        scale: root.isPresented || Theme.reduceMotion ? 1 : 0.94

        Behavior on opacity {
            SpringAnimation {
                spring: root.activeSpring.spring
                damping: root.activeSpring.damping
                epsilon: 0.005
            }
        }
        Behavior on scale {
            SpringAnimation {
                spring: root.activeSpring.spring
                damping: root.activeSpring.damping
                epsilon: 0.005
            }
        }

        PLConfirmShadow {
            anchors.fill: parent
        }
        Rectangle {
            anchors.fill: parent
            radius: 12
            color: Theme.palette.panel
            border.width: 1
            border.color: Theme.palette.line
        }
        MouseArea {
            // Clicks on the card itself must not reach the backdrop.
            anchors.fill: parent
        }
        ColumnLayout {
            id: column
            width: parent.width
            spacing: 0

            Text {
                Layout.fillWidth: true
                Layout.topMargin: 22
                Layout.leftMargin: 22
                Layout.rightMargin: 22
                text: root.title
                textFormat: Text.PlainText
                font: Theme.display(19, Font.DemiBold)
                color: Theme.palette.ink
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
            }
            Text {
                Layout.fillWidth: true
                Layout.topMargin: 8
                Layout.leftMargin: 22
                Layout.rightMargin: 22
                text: root.message
                textFormat: Text.PlainText
                font: Theme.ui(14, Font.Normal)
                color: Theme.palette.inkMuted
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                lineHeightMode: Text.FixedHeight
                lineHeight: messageMetrics.lineSpacing + 2

                FontMetrics {
                    id: messageMetrics
                    font: Theme.ui(14, Font.Normal)
                }
            }
            ColumnLayout {
                Layout.fillWidth: true
                Layout.topMargin: 20
                Layout.leftMargin: 16
                Layout.rightMargin: 16
                Layout.bottomMargin: 14
                spacing: 8

                PLPrimaryButtonStyle {
                    objectName: "confirmButton"
                    text: root.confirmTitle
                    tone: root.confirmTone
                    focusPolicy: Qt.TabFocus
                    onClicked: {
                        root.dismiss()
                        root.confirmed()
                    }
                }
                PLButtonBase {
                    id: cancelButton
                    objectName: "cancelButton"
                    Layout.fillWidth: true
                    implicitHeight: 44
                    text: root.cancelTitle
                    focusPolicy: Qt.TabFocus
                    focusRadius: 5
                    onClicked: root.dismiss()

                    contentItem: Text {
                        text: cancelButton.text
                        textFormat: Text.PlainText
                        font: Theme.ui(15, Font.Medium)
                        color: Theme.palette.inkMuted
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                    }
                }
            }
        }
    }
}
