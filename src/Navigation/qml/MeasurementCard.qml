import QtQuick
import QtQuick.Controls
import PelorinLink.Design
import PelorinLink.Navigation

// The measuring tool's card beside the rail: the kind, then the hint, the bearing from the boat
// or the legs of the chain with their total. Every text comes from the card's model.
Item {
    id: root

    required property NavigationModel model

    objectName: "measurementCard"
    width: 280
    implicitWidth: 280
    implicitHeight: column.implicitHeight
    Accessible.role: Accessible.Grouping
    Accessible.name: card.title

    MeasurementCardModel {
        id: card
        model: root.model
    }

    Rectangle {
        anchors.fill: parent
        radius: 12
        color: Qt.alpha(Theme.palette.panelAlt, 0.94)
    }
    PLGlass {
        anchors.fill: parent
        cornerRadius: 12
    }

    Column {
        id: column
        width: parent.width

        Row {
            x: 10
            width: parent.width - 10
            height: 36
            spacing: 6

            PLSymbol {
                anchors.verticalCenter: parent.verticalCenter
                name: "ruler"
                size: 14
                color: Theme.palette.violet
            }
            PLEyebrow {
                objectName: "measureTitle"
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - 14 - 2 * 32 - 3 * 6
                text: card.title
            }
            BarIconButton {
                objectName: "measureReset"
                anchors.verticalCenter: parent.verticalCenter
                width: 32
                height: 32
                systemImage: "arrow.counterclockwise"
                text: qsTr("Recommencer")
                enabled: card.hasPoints
                opacity: enabled ? 1 : 0.4
                onClicked: card.reset()
            }
            NavCloseButton {
                objectName: "measureClose"
                anchors.verticalCenter: parent.verticalCenter
                Accessible.name: qsTr("Fermer la mesure")
                onClicked: root.model.closePanel()
            }
        }
        PLSegmented {
            objectName: "measureKind"
            x: 8
            width: parent.width - 16
            options: [{ value: "bearing", label: qsTr("Relèvement") }, { value: "distance", label: qsTr("Mesure") }]
            selection: card.isBearing ? "bearing" : "distance"
            onActivated: (value) => root.model.measureKind = value
        }
        Item {
            width: 1
            height: 8
        }
        Text {
            objectName: "measureHint"
            visible: text.length > 0
            x: 10
            width: parent.width - 20
            topPadding: 2
            bottomPadding: 10
            text: card.hint
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: Theme.ui(12, Font.Normal)
            color: Theme.palette.inkMuted
        }
        Text {
            objectName: "measureBoatUnknown"
            visible: text.length > 0
            x: 10
            width: parent.width - 20
            topPadding: 2
            bottomPadding: 10
            text: card.boatUnknown
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: Theme.ui(11, Font.Normal)
            color: Theme.palette.inkMuted
        }
        Flickable {
            id: legs
            objectName: "measureBlocks"
            visible: card.blocks.length > 0
            width: parent.width
            height: Math.min(260, blockColumn.implicitHeight)
            contentHeight: blockColumn.implicitHeight
            clip: true
            interactive: contentHeight > height
            ScrollBar.vertical: ScrollBar {
                policy: legs.interactive ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
            }

            Column {
                id: blockColumn
                width: legs.width

                Repeater {
                    model: card.blocks

                    delegate: Item {
                        id: block

                        required property navMeasureBlock modelData
                        required property int index

                        objectName: "measureBlock" + index
                        width: blockColumn.width
                        implicitHeight: blockText.implicitHeight + 20

                        Column {
                            id: blockText
                            x: 10
                            y: 10
                            width: parent.width - 20
                            spacing: 4

                            PLEyebrow {
                                objectName: "blockTitle"
                                text: block.modelData.title
                            }
                            Item {
                                width: parent.width
                                height: Math.max(bearingColumn.implicitHeight, distanceColumn.implicitHeight)

                                Column {
                                    id: bearingColumn
                                    Text {
                                        text: qsTr("Relèvement")
                                        textFormat: Text.PlainText
                                        font: Theme.ui(9, Font.Normal)
                                        color: Theme.palette.inkMuted
                                    }
                                    Text {
                                        objectName: "blockBearing"
                                        text: block.modelData.bearing
                                        textFormat: Text.PlainText
                                        font: Theme.mono(24, Font.DemiBold)
                                        color: Theme.palette.ink
                                    }
                                }
                                Column {
                                    id: distanceColumn
                                    anchors.right: parent.right
                                    Text {
                                        text: qsTr("Distance")
                                        textFormat: Text.PlainText
                                        font: Theme.ui(9, Font.Normal)
                                        color: Theme.palette.inkMuted
                                    }
                                    Text {
                                        objectName: "blockDistance"
                                        text: block.modelData.distance
                                        textFormat: Text.PlainText
                                        font: Theme.mono(24, Font.DemiBold)
                                        color: Theme.palette.ink
                                    }
                                }
                            }
                            Text {
                                objectName: "blockNote"
                                width: parent.width
                                text: block.modelData.note
                                textFormat: Text.PlainText
                                wrapMode: Text.Wrap
                                font: Theme.ui(10, Font.Normal)
                                color: Theme.palette.inkMuted
                            }
                        }
                        Rectangle {
                            anchors.bottom: parent.bottom
                            width: parent.width
                            height: 1
                            color: Theme.palette.line
                        }
                    }
                }
            }
        }
        Text {
            objectName: "measureTotal"
            visible: text.length > 0
            x: 10
            width: parent.width - 20
            topPadding: 10
            bottomPadding: 10
            text: card.total
            textFormat: Text.PlainText
            font: Theme.ui(12, Font.DemiBold)
            color: Theme.palette.ink
        }
        Text {
            objectName: "measureFooter"
            visible: card.footer
            x: 8
            width: parent.width - 16
            topPadding: 8
            bottomPadding: 8
            text: qsTr("Glissez un point pour l’ajuster. Échap pour fermer.")
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: Theme.ui(10, Font.Normal)
            color: Theme.palette.inkMuted
        }
    }
}
