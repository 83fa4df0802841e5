import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Routing
import PelorinLink.Routing.UI

// The passage points of the form: up to eight, added from the library or by taps on the map,
// each exact or a zone with its radius, moved up or down and removed. Every edit goes to the
// routing store through RtPassagePoints.
Rectangle {
    id: root

    property QtObject model
    property color passage
    property bool pickerOpen: false
    readonly property alias points: editor

    Layout.fillWidth: true
    implicitHeight: column.implicitHeight + 20
    radius: 8
    color: Theme.palette.panelAlt
    border.width: 1
    border.color: Theme.palette.line

    RtPassagePoints {
        id: editor
        store: root.model
    }

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: 10
        spacing: 8

        RowLayout {
            Layout.fillWidth: true
            PLEyebrow {
                text: "Points de passage"
                color: root.passage
            }
            Item {
                Layout.fillWidth: true
            }
            Text {
                objectName: "passageCounter"
                text: editor.counter
                font: Theme.mono(10, Font.Medium)
                color: Theme.palette.inkMuted
            }
        }
        RtHint {
            objectName: "passageHint"
            text: editor.hint
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 8

            Button {
                objectName: "passageLibrary"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                text: "Mes waypoints"
                font: Theme.ui(12, Font.DemiBold)
                enabled: !editor.full || root.pickerOpen
                onClicked: root.pickerOpen = !root.pickerOpen
            }
            Button {
                objectName: "passageMap"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                text: editor.picking ? "Cliquez sur la carte" : "Sur la carte"
                font: Theme.ui(12, Font.DemiBold)
                enabled: !editor.full
                Accessible.name: "Ajouter un point de passage sur la carte"
                onClicked: editor.toggleMapPick()
            }
        }
        Column {
            Layout.fillWidth: true
            visible: passageCards.count > 0
            spacing: parent ? parent.spacing : 0
            Repeater {
                id: passageCards
                model: editor.cards

                delegate: Rectangle {
                    id: card
                    required property rtPassageCard modelData
                    required property int index
                    objectName: "passageCard"
                    width: parent ? parent.width : 0
                    implicitHeight: cardColumn.implicitHeight + 12
                    radius: 6
                    color: "transparent"
                    border.width: 1
                    border.color: Theme.palette.line

                    ColumnLayout {
                        id: cardColumn
                        anchors.fill: parent
                        anchors.margins: 6
                        spacing: 4

                        RowLayout {
                            Layout.fillWidth: true
                            spacing: 6

                            Rectangle {
                                width: 20
                                height: 20
                                radius: 4
                                color: root.passage
                                Text {
                                    anchors.centerIn: parent
                                    text: card.modelData.number
                                    font: Theme.mono(10, Font.DemiBold)
                                    color: "white"
                                }
                            }
                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: 0
                                Text {
                                    objectName: "passageName"
                                    Layout.fillWidth: true
                                    text: card.modelData.name
                                    textFormat: Text.PlainText
                                    elide: Text.ElideRight
                                    maximumLineCount: 1
                                    font: Theme.ui(12, Font.DemiBold)
                                    color: Theme.palette.ink
                                }
                                Text {
                                    Layout.fillWidth: true
                                    text: card.modelData.position
                                    textFormat: Text.PlainText
                                    elide: Text.ElideRight
                                    maximumLineCount: 1
                                    font: Theme.mono(10, Font.Medium)
                                    color: Theme.palette.inkMuted
                                }
                            }
                            Button {
                                objectName: "passageKind"
                                text: card.modelData.chip
                                font: Theme.ui(10, Font.DemiBold)
                                contentItem: Text {
                                    text: parent.text
                                    font: parent.font
                                    horizontalAlignment: Text.AlignHCenter
                                    verticalAlignment: Text.AlignVCenter
                                    color: card.modelData.soft ? Theme.palette.warn : Theme.palette.inkMuted
                                }
                                ToolTip.visible: hovered
                                ToolTip.text: card.modelData.tooltip
                                onClicked: editor.toggleKind(card.index)
                            }
                            // 28-pt symbol buttons: the three fit beside the name and the kind
                            // inside the card at the sidebar's width
                            RtIconButton {
                                objectName: "passageUp"
                                symbol: "arrow.up"
                                enabled: card.index > 0
                                label: "Monter " + card.modelData.name
                                onClicked: editor.move(card.index, -1)
                            }
                            RtIconButton {
                                objectName: "passageDown"
                                symbol: "arrow.down"
                                enabled: card.index < editor.cards.length - 1
                                label: "Descendre " + card.modelData.name
                                onClicked: editor.move(card.index, 1)
                            }
                            RtIconButton {
                                objectName: "passageRemove"
                                symbol: "xmark"
                                label: "Retirer " + card.modelData.name
                                onClicked: editor.remove(card.index)
                            }
                        }
                        RowLayout {
                            objectName: "passageZone"
                            visible: card.modelData.soft
                            Layout.fillWidth: true

                            Text {
                                text: "Zone"
                                font: Theme.ui(10, Font.Normal)
                                color: Theme.palette.inkMuted
                            }
                            PLStepSlider {
                                objectName: "passageRadius"
                                Layout.fillWidth: true
                                Layout.preferredWidth: 100
                                Layout.minimumWidth: 40
                                from: 2
                                to: 30
                                value: Math.round(card.modelData.radius * 10)
                                Accessible.name: "Rayon de la zone du point " + card.modelData.number + ", en milles"
                                onMoved: editor.setRadius(card.index, value / 10)
                            }
                            Text {
                                objectName: "passageRadiusText"
                                Layout.preferredWidth: 52
                                horizontalAlignment: Text.AlignRight
                                text: card.modelData.radiusText
                                font: Theme.mono(10, Font.Medium)
                                color: Theme.palette.inkMuted
                            }
                        }
                    }
                }
            }
        }
        RtLibraryPicker {
            objectName: "passagePicker"
            visible: root.pickerOpen
            store: root.model
            added: editor.added
            full: editor.full
            onPicked: location => editor.addLocation(location)
            onClosed: root.pickerOpen = false
        }
    }
}
