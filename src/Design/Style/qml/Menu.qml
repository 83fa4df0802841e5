import QtQuick
import QtQuick.Templates as T
import PelorinLink.Design

// A pop-up menu on the panel surface in a hairline frame; its items are this style's.
T.Menu {
    id: control

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            contentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             contentHeight + topPadding + bottomPadding)
    margins: 0
    padding: 4
    overlap: 1
    font: Theme.ui(13, Font.Normal)

    delegate: MenuItem {
    }

    contentItem: ListView {
        implicitHeight: contentHeight
        model: control.contentModel
        interactive: Window.window ? contentHeight + control.topPadding + control.bottomPadding > Window.window.height : false
        clip: true
        currentIndex: control.currentIndex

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
