import QtQuick
import QtQuick.Layouts
import PelorinLink.Design

// One saved waypoint of the library lists: its badge, name, coordinates or why it is hidden,
// distance and bearing from the boat, and its GOTO and show/hide buttons. The texts come from
// the row of the lists model; the row adds no click handling of its own.
Rectangle {
    id: row

    property string name
    property string detail
    property bool shown: true
    property bool active: false
    property bool waypointVisible: true
    property string symbolImage
    property color symbolColor
    property bool hasRange: false
    property string distanceText
    property string bearingText
    property string gotoLabel
    property string visibilityLabel

    signal gotoClicked()
    signal visibilityClicked()

    implicitHeight: Math.max(36, content.implicitHeight) + 4
    color: row.active ? Qt.rgba(Theme.palette.brand.r, Theme.palette.brand.g, Theme.palette.brand.b, 0.07)
                      : "transparent"

    RowLayout {
        id: content
        anchors.fill: parent
        anchors.topMargin: 2
        anchors.bottomMargin: 2
        anchors.leftMargin: 12
        anchors.rightMargin: 6
        spacing: 10

        WaypointSymbolBadge {
            objectName: "waypointBadge"
            image: row.symbolImage
            tint: row.symbolColor
            dimmed: !row.shown
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 1

            Text {
                objectName: "waypointName"
                Layout.fillWidth: true
                text: row.name
                textFormat: Text.PlainText
                maximumLineCount: 1
                elide: Text.ElideRight
                font: Theme.ui(13, Font.DemiBold)
                color: row.shown ? Theme.palette.ink : Theme.palette.inkMuted
            }
            Text {
                objectName: "waypointDetail"
                Layout.fillWidth: true
                text: row.detail
                textFormat: Text.PlainText
                maximumLineCount: 1
                elide: Text.ElideRight
                font: Theme.mono(10, Font.Medium)
                color: Theme.palette.inkMuted
            }
        }
        ColumnLayout {
            visible: row.hasRange
            spacing: 1

            Text {
                objectName: "waypointDistance"
                Layout.alignment: Qt.AlignRight
                text: row.distanceText
                textFormat: Text.PlainText
                font: Theme.mono(12, Font.DemiBold)
                color: Theme.palette.ink
            }
            Text {
                objectName: "waypointBearing"
                Layout.alignment: Qt.AlignRight
                text: row.bearingText
                textFormat: Text.PlainText
                font: Theme.mono(10, Font.Medium)
                color: Theme.palette.inkMuted
            }
        }
        ZoneIconButton {
            objectName: "waypointGoto"
            implicitWidth: 32
            implicitHeight: 32
            symbol: "location.north.line.fill"
            tint: row.active ? Theme.palette.onBrand : Theme.palette.inkMuted
            Accessible.name: row.gotoLabel
            onClicked: row.gotoClicked()
            background: Rectangle {
                radius: 7
                color: row.active ? Theme.palette.brand
                                  : parent.hovered ? Theme.palette.panelAlt : "transparent"
            }
        }
        ZoneIconButton {
            objectName: "waypointVisibility"
            implicitWidth: 28
            implicitHeight: 32
            symbol: row.waypointVisible ? "eye" : "eye.slash"
            tint: Theme.palette.inkMuted
            opacity: row.waypointVisible ? 1 : 0.6
            Accessible.name: row.visibilityLabel
            onClicked: row.visibilityClicked()
        }
    }
}
