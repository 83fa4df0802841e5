import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.App

// The position source menu: a freshness dot, the location symbol and, when wide, the chosen
// source's label; its menu picks the source, the chosen one checked.
PLButtonBase {
    id: control
    objectName: "positionSourceMenu"

    property bool wide: true

    implicitWidth: row.implicitWidth + 12
    implicitHeight: 24
    hoverEnabled: true
    Accessible.name: "Source de position"
    ToolTip.visible: hovered && !menu.visible
    ToolTip.text: "Source de position"
    ToolTip.delay: 600
    onClicked: menu.open()

    focusRadius: 6
    contentItem: Item {
        RowLayout {
            id: row
            anchors.centerIn: parent
            spacing: 6

            Rectangle {
                objectName: "sourceDot"
                implicitWidth: 8
                implicitHeight: 8
                radius: 4
                color: Shell.sourceDotTone < 0 ? Theme.palette.inkMuted : Theme.palette.tone(Shell.sourceDotTone)
            }
            PLSymbol {
                name: "location.fill"
                size: 11
            }
            Text {
                objectName: "sourceLabel"
                visible: control.wide && text.length > 0
                text: Shell.positionSourceLabel
                textFormat: Text.PlainText
                font: Theme.ui(13, Font.Medium)
                color: Theme.palette.ink
            }
        }
    }

    Menu {
        id: menu
        objectName: "positionSourcePopup"
        y: control.height

        MenuItem {
            text: "Source de position"
            enabled: false
        }
        Repeater {
            model: Shell.positionSources

            delegate: MenuItem {
                id: sourceItem
                required property shellPositionSourceRow modelData

                text: sourceItem.modelData.label
                exclusive: true
                checked: Shell.positionSource === sourceItem.modelData.id
                onTriggered: Shell.setPositionSource(sourceItem.modelData.id)
            }
        }
    }
}
