import QtQuick
import QtQuick.Templates as T
import PelorinLink.Design

// A pop-up card on the panel surface; a modal one dims the window under it and takes the
// keyboard while open, so Tab walks its own fields, not the window's behind it.
T.Popup {
    focus: modal
    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)
    padding: 12

    background: Rectangle {
        radius: 12
        color: Theme.palette.panel
        border.width: 1
        border.color: Theme.palette.line
    }
    T.Overlay.modal: Rectangle {
        color: Qt.rgba(0, 0, 0, 0.32)
    }
    T.Overlay.modeless: Rectangle {
        color: "transparent"
    }
}
