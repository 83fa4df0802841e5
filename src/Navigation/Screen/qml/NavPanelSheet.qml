import QtQuick
import QtQuick.Controls
import PelorinLink.Design
import PelorinLink.Navigation

// A rail panel as a sheet from the bottom of the screen (compact layout): a drag indicator,
// the panel's title with a close button, and the scrolling content. Its heights are the
// panel's detents (320 points, half, nearly full); dragging the top edge moves between them.
// The map above it stays usable. Closing it closes the panel.
Item {
    id: root

    required property NavigationModel model
    required property var screenState
    required property string panel
    property real areaHeight: 600

    readonly property var detentHeights: root.screenState.sheetDetents(root.panel).map(detent =>
            detent === "medium" ? root.areaHeight / 2 : detent === "large" ? root.areaHeight - 40 : Number(detent))
    property int detent: 0

    signal dismissed

    objectName: "panelSheet"
    height: Math.min(root.detentHeights[Math.min(root.detent, root.detentHeights.length - 1)] ?? 320, root.areaHeight)

    // the panel's identity: another panel starts at the first height again
    onPanelChanged: root.detent = 0

    // the sheet floats over the map: what lands beside its controls stays in it
    PLInputShield {
        anchors.fill: parent
        z: -1000
    }
    Rectangle {
        anchors.fill: parent
        anchors.bottomMargin: -16
        radius: 16
        color: Theme.palette.panel
        border.width: 1
        border.color: Theme.palette.line
    }
    Item {
        id: grip
        width: parent.width
        height: 52

        Rectangle {
            objectName: "sheetDragIndicator"
            anchors.horizontalCenter: parent.horizontalCenter
            y: 6
            width: 36
            height: 5
            radius: 2.5
            color: Theme.palette.inkMuted
            opacity: 0.5
        }
        Text {
            objectName: "panelSheetTitle"
            anchors.centerIn: parent
            anchors.verticalCenterOffset: 4
            width: parent.width - 96
            horizontalAlignment: Text.AlignHCenter
            text: root.screenState.panelTitle(root.panel)
            textFormat: Text.PlainText
            font: Theme.ui(15, Font.DemiBold)
            color: Theme.palette.ink
            elide: Text.ElideRight
        }
        NavCloseButton {
            objectName: "panelSheetClose"
            anchors.left: parent.left
            anchors.leftMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            anchors.verticalCenterOffset: 4
            onClicked: root.dismissed()
        }
        DragHandler {
            id: drag
            target: null
            xAxis.enabled: false
            property real startHeight: 0
            onActiveChanged: {
                if (active) {
                    startHeight = root.height
                    return
                }
                const wanted = startHeight - drag.translation.y
                let nearest = 0
                for (let i = 1; i < root.detentHeights.length; ++i) {
                    if (Math.abs(root.detentHeights[i] - wanted) < Math.abs(root.detentHeights[nearest] - wanted))
                        nearest = i
                }
                root.detent = nearest
            }
        }
    }
    Flickable {
        id: body
        anchors.top: grip.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        // the cue's strip while the content is taller than the room: bound to the cue's state,
        // which follows this height, the margin would loop
        anchors.bottomMargin: !content.fillsHeight && content.implicitHeight + 32 > parent.height - grip.y - grip.height + 0.5 ? 26 : 0
        clip: true
        contentWidth: width
        contentHeight: content.fillsHeight ? height : content.implicitHeight + 32
        interactive: contentHeight > height
        boundsBehavior: Flickable.StopAtBounds

        NavPanelContent {
            id: content
            x: 16
            y: 16
            width: body.width - 32
            height: fillsHeight ? body.height - 32 : implicitHeight
            model: root.model
            screenState: root.screenState
            panel: root.panel
        }
        ScrollIndicator.vertical: ScrollIndicator {}
    }
    // the rest of the content below the fold: a cue in a strip under it says so and scrolls there
    PLScrollCue {
        id: bodyMore
        objectName: "panelSheetMore"
        flickable: body
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 2
        anchors.horizontalCenter: parent.horizontalCenter
    }
}
