import QtQuick
import QtQuick.Controls
import PelorinLink.Design
import PelorinLink.Routing.UI

// "Calculer les routes", the primary button at the foot of the form, in the sidebar and in the
// sheet: the search indicator and "Exploration en cours…" while a calculation runs, when it is
// disabled. Ctrl+R presses it while it shows and can be pressed.
PLPrimaryButtonStyle {
    id: root

    required property RoutingScreen screen

    objectName: "calculateButton"
    enabled: !root.screen.loading
    // busy is not unavailable: "Exploration en cours…" is drawn at full strength, not faded
    opacity: root.screen.loading ? 1 : (enabled ? pressOpacity : 0.4)
    text: root.screen.loading ? "Exploration en cours…" : "Calculer les routes"
    onClicked: root.screen.calculate()
    contentItem: Item {
        implicitHeight: Math.max(20, calcRow.implicitHeight)
        Row {
            id: calcRow
            anchors.centerIn: parent
            spacing: 8
            BusyIndicator {
                anchors.verticalCenter: parent.verticalCenter
                visible: root.screen.loading
                running: visible
                width: 16
                height: 16
            }
            PLSymbol {
                anchors.verticalCenter: parent.verticalCenter
                visible: !root.screen.loading
                name: "location.north.line.fill"
                size: 14
                color: Theme.palette.onBrand
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: root.text
                textFormat: Text.PlainText
                font: root.font
                color: Theme.palette.onBrand
            }
        }
    }
    Shortcut {
        sequence: "Ctrl+R"
        enabled: root.visible && root.enabled && root.screen.shown
        onActivated: root.screen.calculate()
    }
}
