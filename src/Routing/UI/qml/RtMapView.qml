import QtQuick
import PelorinLink.Design
import PelorinLink.Engine
import PelorinLink.Routing
import PelorinLink.Routing.UI

// The routing map: the engine's page under everything, the weather control's place in the top
// trailing corner once the map controller exists, the search indicator while a first result is
// computed, and a message when the page cannot be loaded.
Item {
    id: root

    required property RoutingScreen screen

    objectName: "routingMapView"
    /** Where the weather card ends, from the top; 0 while it is not shown. */
    readonly property real weatherBottom: weatherRow.visible ? weatherRow.y + weatherRow.height : 0

    MapEngineView {
        objectName: "routingMap"
        anchors.fill: parent
        engine: root.screen.engine
        Accessible.name: qsTr("Carte du routage")
    }

    // the weather row
    Item {
        id: weatherRow
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.topMargin: 8
        anchors.rightMargin: 10
        width: weather.implicitWidth
        height: weather.implicitHeight
        visible: root.screen.map !== null
        RoutingWeatherControl {
            id: weather
            objectName: "weatherControlSlot"
            anchors.fill: parent
            weather: root.screen.weather
        }
    }

    Item {
        objectName: "searchIndicator"
        visible: root.screen.searching
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.top: parent.top
        anchors.topMargin: root.screen.isCompact ? 56 : 10
        width: searchRow.implicitWidth + 24
        height: searchRow.implicitHeight + 16
        Accessible.role: Accessible.StaticText
        Accessible.name: "Exploration des isochrones"

        PLGlass {
            anchors.fill: parent
            shape: PLGlass.Capsule
        }
        Row {
            id: searchRow
            anchors.centerIn: parent
            spacing: 8
            Rectangle {
                anchors.verticalCenter: parent.verticalCenter
                width: 8
                height: 8
                radius: 4
                color: Theme.palette.brand
            }
            PLEyebrow {
                anchors.verticalCenter: parent.verticalCenter
                text: "Exploration des isochrones"
                color: Theme.palette.brand
            }
        }
    }

    Rectangle {
        objectName: "mapProblem"
        visible: root.screen.mapProblem.length > 0
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 420)
        height: problemText.implicitHeight + 32
        radius: 10
        color: Theme.palette.panel
        border.width: 1
        border.color: Theme.palette.line
        Text {
            id: problemText
            anchors.fill: parent
            anchors.margins: 16
            text: root.screen.mapProblem
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            font: Theme.ui(13, Font.Normal)
            color: Theme.palette.ink
        }
    }
}
