import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Auth
import PelorinLink.App

// The shell's toolbar: the brand at the leading edge (with the vessel's name when wide), the
// module bar in the centre, and at the trailing edge the position source, instruments,
// offline, theme, settings and account controls; a red mark while the boat's track is recorded.
Rectangle {
    id: root
    objectName: "shellToolbar"

    property bool wide: true

    implicitHeight: 52
    color: Theme.palette.panel

    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 1
        color: Theme.palette.line
    }
    RowLayout {
        id: brand
        anchors.left: parent.left
        anchors.leftMargin: 4
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8

        PLSymbol {
            id: brandMark
            name: "sailboat.fill"
            size: 15
            color: Theme.palette.brand
        }
        Text {
            id: brandName
            text: "PelorinLink"
            textFormat: Text.PlainText
            font: Theme.display(15, Font.DemiBold)
            color: Theme.palette.ink
        }
        Text {
            id: brandVessel
            objectName: "brandVessel"
            // The vessel's name gives way to the module titles: it takes only what the
            // bar and the trailing controls leave, cut short with an ellipsis, and steps aside
            // when that would leave less than a readable start.
            readonly property real room: Math.max(0, root.width - brand.anchors.leftMargin - brandMark.implicitWidth
                                                  - brandName.implicitWidth - 2 * brand.spacing - 8
                                                  - moduleBar.implicitWidth - trailing.implicitWidth
                                                  - trailing.anchors.rightMargin)
            Layout.maximumWidth: room
            visible: root.wide && Account.selectedVesselId.length > 0 && room >= Math.min(implicitWidth, 80)
            text: "· " + Account.selectedVesselName
            textFormat: Text.PlainText
            font: Theme.ui(13, Font.Normal)
            color: Theme.palette.inkMuted
            maximumLineCount: 1
            elide: Text.ElideRight
        }
    }
    Item {
        // The bar is centred in the window, moved aside only as far as the two ends need.
        anchors.left: brand.right
        anchors.right: trailing.left
        anchors.leftMargin: 4
        anchors.rightMargin: 4
        height: parent.height
        clip: true

        ModuleBar {
            id: moduleBar
            readonly property real centred: (root.width - width) / 2 - parent.x
            // Every title while they all fit between the brand and the trailing controls;
            // otherwise the selected module's alone, and where even that does not fit the
            // symbols alone, rather than the last capsules cut off.
            readonly property real room: root.width - brand.anchors.leftMargin - brandMark.implicitWidth
                                         - brandName.implicitWidth - brand.spacing - 8 - trailing.implicitWidth
                                         - trailing.anchors.rightMargin
            x: Math.max(0, Math.min(centred, parent.width - width))
            anchors.verticalCenter: parent.verticalCenter
            wide: root.wide && titledWidth <= room
            selectedTitled: selectedTitledWidth <= room
        }
    }
    RowLayout {
        id: trailing
        anchors.right: parent.right
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2

        PLSymbol {
            objectName: "trackRecording"
            visible: Shell.isRecordingTrack
            name: "largecircle.fill.circle"
            size: 14
            color: Theme.palette.danger
            Layout.rightMargin: 6

            HoverHandler {
                id: recordingHover
            }
            ToolTip.visible: recordingHover.hovered
            ToolTip.text: Shell.recordingTrackTip
        }
        PositionSourceMenu {
            wide: root.wide
        }
        UtilityButton {
            module: Shell.utilityModules[0]
        }
        UtilityButton {
            module: Shell.utilityModules[1]
        }
        ToolbarIconButton {
            objectName: "themeButton"
            systemImage: Shell.themeIcon
            tooltip: "Changer de thème"
            onClicked: Shell.cycleTheme()
        }
        UtilityButton {
            module: Shell.utilityModules[2]
        }
        AccountMenu {
        }
    }
}
