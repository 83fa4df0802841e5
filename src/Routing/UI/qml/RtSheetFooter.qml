import QtQuick
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Routing
import PelorinLink.Routing.UI

// The sheet's foot, outside its scrolling body: the calculate button under the form, the
// selected route's actions, or "Nouveau routage" under the list.
Item {
    id: root

    required property RoutingScreen screen
    readonly property string mode: root.screen.sheetMode

    objectName: "sheetFooter"
    implicitHeight: root.mode === "planner" ? calculate.implicitHeight
                  : root.mode === "result" ? (root.screen.routeSelected ? actions.implicitHeight : 0)
                  : newRouting.implicitHeight

    RtCalculateButton {
        id: calculate
        visible: root.mode === "planner"
        width: root.width
        screen: root.screen
    }
    RoutingActionBar {
        id: actions
        objectName: "sheetActions"
        visible: root.mode === "result" && root.screen.routeSelected
        width: root.width
        analysis: root.screen.analysis
        compact: false
    }
    PLPrimaryButtonStyle {
        id: newRouting
        objectName: "listNewRouting"
        visible: root.mode === "list"
        width: root.width
        implicitHeight: Math.max(44, implicitContentHeight + topPadding + bottomPadding)
        text: "Nouveau routage"
        onClicked: root.screen.startNewRouting()
        contentItem: Item {
            implicitHeight: Math.max(20, newRoutingLabel.implicitHeight)
            Row {
                anchors.centerIn: parent
                spacing: 6
                PLSymbol {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "plus"
                    size: 13
                    color: Theme.palette.onBrand
                }
                Text {
                    id: newRoutingLabel
                    anchors.verticalCenter: parent.verticalCenter
                    text: newRouting.text
                    textFormat: Text.PlainText
                    font: newRouting.font
                    color: Theme.palette.onBrand
                }
            }
        }
    }
}
