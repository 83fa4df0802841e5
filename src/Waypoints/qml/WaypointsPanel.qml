import QtQuick
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Engine
import PelorinLink.Waypoints

// The waypoints panel of the navigation screen: the library's summary and its import. The
// waypoints themselves are drawn on the map of `engine` by its navigation data layer.
Rectangle {
    id: root

    property MapEngine engine
    property WaypointsPanelModel model: WaypointsPanelModel {}

    color: Theme.palette.panel

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 14
        spacing: 12
        visible: !root.model.importing

        RowLayout {
            Layout.fillWidth: true
            spacing: 10
            PLSymbol {
                name: "mappin.and.ellipse"
                size: 16
                color: Theme.palette.brand
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 1
                Text {
                    Layout.fillWidth: true
                    text: "Waypoints"
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font: Theme.ui(14, Font.DemiBold)
                    color: Theme.palette.ink
                }
                Text {
                    objectName: "waypointsSubtitle"
                    Layout.fillWidth: true
                    text: root.model.subtitle
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font: Theme.ui(11, Font.Normal)
                    color: Theme.palette.inkMuted
                }
            }
            Item {
                objectName: "waypointsImport"
                implicitWidth: 32
                implicitHeight: 32
                activeFocusOnTab: true
                Accessible.role: Accessible.Button
                Accessible.name: "Importer une image ou un document"
                Keys.onSpacePressed: root.model.importing = true
                Keys.onReturnPressed: root.model.importing = true
                PLFocusRing {
                    target: parent
                }
                PLSymbol {
                    anchors.centerIn: parent
                    name: "square.and.arrow.down"
                    size: 16
                    color: Theme.palette.brand
                }
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: root.model.importing = true
                }
            }
        }
        Text {
            objectName: "waypointsFeedback"
            Layout.fillWidth: true
            visible: text.length > 0
            wrapMode: Text.WordWrap
            text: root.model.feedback
            textFormat: Text.PlainText
            font: Theme.ui(12, Font.Medium)
            color: Theme.palette.ink
        }
        Item {
            Layout.fillHeight: true
        }
    }
    Loader {
        anchors.fill: parent
        active: root.model.importing
        sourceComponent: WaypointImportSheet {
            onImported: (count) => root.model.noteImported(count)
            onClosed: root.model.importing = false
        }
    }
}
