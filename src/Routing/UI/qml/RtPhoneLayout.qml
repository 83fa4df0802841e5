import QtQuick
import PelorinLink.Design
import PelorinLink.Routing.UI

// The compact layout: the map fills it and the sheet lies over it, at the bottom in one of its
// three steps or, for a low window, as a full-height panel on the left; the toast and the pick
// banner float just above the sheet. The sheet's height is the screen's, from the space given
// here, and the screen tells the map what the sheet covers.
Item {
    id: root

    required property RoutingScreen screen
    readonly property bool side: root.screen.isSideSheet

    objectName: "phoneLayout"
    clip: true

    Binding {
        target: root.screen
        property: "sheetSpace"
        value: root.height
    }

    RtMapView {
        anchors.fill: parent
        screen: root.screen
    }

    // the toast and the pick banner; only the banner's button takes clicks, the rest reach the map
    Column {
        objectName: "sheetOverlay"
        anchors.bottom: parent.bottom
        anchors.bottomMargin: root.side ? 12 : sheet.height + 8
        x: root.side ? 380 : 12
        width: root.side ? Math.max(0, root.width - 392) : root.width - 24
        spacing: 8

        RtToast {
            anchors.horizontalCenter: parent.horizontalCenter
            text: root.screen.toast
        }
        RtPickBanner {
            anchors.horizontalCenter: parent.horizontalCenter
            text: root.screen.pickText
            buttonTitle: root.screen.pickButton
            onEnded: root.screen.endPick()
        }
    }

    RtSheet {
        id: sheet
        screen: root.screen
        side: root.side
        x: 0
        width: root.side ? 360 : root.width
        y: root.height - height
    }
}
