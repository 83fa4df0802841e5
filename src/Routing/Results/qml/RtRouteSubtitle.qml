import QtQuick
import QtQuick.Controls
import PelorinLink.Design

// The one-line summary under a route's name: the pivot badge, sail (and engine), the arrival
// or, for a partial route, the end of the forecasts in the warning tone. The texts are given.
Row {
    id: root

    property bool pivot: false
    property bool engine: false
    property bool partial: false
    property string arrivalText

    spacing: 4
    clip: true

    Item {
        objectName: "subtitlePivot"
        visible: root.pivot
        width: 14
        height: 14
        anchors.verticalCenter: parent.verticalCenter

        Rectangle {
            anchors.fill: parent
            radius: 4
            color: "transparent"
            border.width: 1
            border.color: Qt.alpha(Theme.palette.warn, 0.6)
        }
        Text {
            anchors.centerIn: parent
            text: "P"
            font: Theme.ui(8, Font.Black)
            color: Theme.palette.warn
        }
        HoverHandler {
            id: pivotHover
        }
        ToolTip.visible: pivotHover.hovered
        ToolTip.text: "Routage avec pivot"
    }
    PLSymbol {
        objectName: "subtitleSail"
        name: "sailboat.fill"
        size: 10
        color: Theme.palette.ok
        anchors.verticalCenter: parent.verticalCenter
        Accessible.name: "Voile"
        Accessible.ignored: false
    }
    Text {
        visible: root.engine
        text: "+"
        font: Theme.ui(10, Font.Bold)
        color: Theme.palette.inkMuted
        anchors.verticalCenter: parent.verticalCenter
    }
    PLSymbol {
        objectName: "subtitleEngine"
        visible: root.engine
        name: "fanblades.fill"
        size: 10
        color: Theme.palette.warn
        anchors.verticalCenter: parent.verticalCenter
        Accessible.name: "Moteur"
        Accessible.ignored: false
    }
    Text {
        text: "–"
        font: Theme.ui(10, Font.Bold)
        color: Theme.palette.inkMuted
        anchors.verticalCenter: parent.verticalCenter
    }
    Text {
        objectName: "subtitleArrival"
        width: Math.max(0, root.width - x)
        text: root.arrivalText
        textFormat: Text.PlainText
        font: Theme.ui(10, Font.Bold)
        color: root.partial ? Theme.palette.warn : Theme.palette.inkMuted
        elide: Text.ElideRight
        maximumLineCount: 1
        anchors.verticalCenter: parent.verticalCenter
    }
}
