import QtQuick
import QtQuick.Templates as T
import PelorinLink.Design

// A short text under the control it explains, on the panel surface in a hairline frame.
T.ToolTip {
    id: control

    x: parent ? (parent.width - implicitWidth) / 2 : 0
    y: parent ? parent.height + 4 : 0
    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)
    margins: 6
    verticalPadding: 4
    horizontalPadding: 8
    closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutsideParent | T.Popup.CloseOnReleaseOutsideParent
    font: Theme.ui(12, Font.Normal)

    contentItem: Text {
        objectName: "toolTipText"
        text: control.text
        textFormat: Text.PlainText
        font: control.font
        color: Theme.palette.ink
        wrapMode: Text.Wrap
    }
    background: Rectangle {
        radius: 5
        color: Theme.palette.panel
        border.width: 1
        border.color: Theme.palette.lineStrong
    }
}
