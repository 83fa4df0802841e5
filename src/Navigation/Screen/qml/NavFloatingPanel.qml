import QtQuick
import QtQuick.Controls
import PelorinLink.Design
import PelorinLink.Navigation

// A rail panel floating over the map beside the rail (wide layout): a title bar with the
// panel's symbol and title and a close button, a line, and the scrolling content, over the
// palette's panelAlt on glass. Escape closes it through the screen's shortcut.
Item {
    id: root

    required property NavigationModel model
    required property var screenState
    required property string panel
    property real maximumHeight: 600

    /**
     * The content is taller than the whole body: a strip under it holds the cue. Measured
     * against the body without the strip, so that making room for the strip never changes
     * the answer.
     */
    readonly property bool overflows: !content.fillsHeight
                                      && content.implicitHeight + 24 > root.height - separator.y - separator.height + 0.5

    objectName: "floatingPanel"
    implicitHeight: Math.min(titleBar.height + 1 + content.implicitHeight + 24, root.maximumHeight)

    PLGlass {
        anchors.fill: parent
        cornerRadius: 14
    }
    Rectangle {
        anchors.fill: parent
        radius: 14
        color: Theme.palette.panelAlt
        opacity: 0.94
    }
    Item {
        id: titleBar
        width: parent.width
        height: 38

        PLSymbol {
            id: titleSymbol
            anchors.left: parent.left
            anchors.leftMargin: 12
            anchors.verticalCenter: closeButton.verticalCenter
            name: root.screenState.panelSymbol(root.panel)
            size: 13
            color: Theme.palette.ink
        }
        Text {
            objectName: "floatingPanelTitle"
            anchors.left: titleSymbol.right
            anchors.leftMargin: 8
            anchors.right: closeButton.left
            anchors.verticalCenter: closeButton.verticalCenter
            text: root.screenState.panelTitle(root.panel)
            textFormat: Text.PlainText
            font: Theme.ui(13, Font.DemiBold)
            color: Theme.palette.ink
            elide: Text.ElideRight
        }
        NavCloseButton {
            id: closeButton
            objectName: "floatingPanelClose"
            anchors.right: parent.right
            anchors.rightMargin: 6
            anchors.top: parent.top
            anchors.topMargin: 6
            onClicked: root.model.closePanel()
        }
    }
    Rectangle {
        id: separator
        anchors.top: titleBar.bottom
        width: parent.width
        height: 1
        color: Theme.palette.line
    }
    Flickable {
        id: body
        anchors.top: separator.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.bottomMargin: root.overflows ? 26 : 0
        clip: true
        contentWidth: width
        contentHeight: content.fillsHeight ? height : content.implicitHeight + 24
        interactive: contentHeight > height
        boundsBehavior: Flickable.StopAtBounds

        NavPanelContent {
            id: content
            x: 12
            y: 12
            width: body.width - 24
            height: fillsHeight ? body.height - 24 : implicitHeight
            model: root.model
            screenState: root.screenState
            panel: root.panel
        }
        ScrollIndicator.vertical: ScrollIndicator {}
    }
    // the rest of the content below the fold: a cue in a strip under it says so and scrolls there
    PLScrollCue {
        id: bodyMore
        objectName: "floatingPanelMore"
        flickable: body
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 2
        anchors.horizontalCenter: parent.horizontalCenter
    }
}
