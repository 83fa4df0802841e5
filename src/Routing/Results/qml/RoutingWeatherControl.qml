import QtQuick
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Routing

// The weather panel floating over the routing map: the layer's switch, its model and run, the
// moment drawn, the layer's message and the wind scale. In the compact layout it folds into a
// single "Météo" button. `weather` is a RoutingWeatherControlModel.
Item {
    id: root

    property RoutingWeatherControlModel weather
    property bool compact: false
    // view state: the compact panel starts folded
    property bool open: false

    readonly property bool folded: compact && !open

    objectName: "routingWeatherControl"
    implicitWidth: folded ? foldButton.implicitWidth + 16 : Math.min(260, column.implicitWidth + 16)
    implicitHeight: (folded ? foldButton.implicitHeight : column.implicitHeight) + 16
    width: implicitWidth
    height: implicitHeight

    PLGlass {
        anchors.fill: parent
        cornerRadius: 12
    }

    PLButtonBase {
        id: foldButton
        objectName: "weatherUnfold"
        visible: root.folded
        x: 8
        y: 8
        implicitHeight: Math.max(36, implicitContentHeight)
        leftPadding: 6
        rightPadding: 6
        implicitWidth: implicitContentWidth + leftPadding + rightPadding
        Accessible.name: "Ouvrir la météo de la zone"
        onClicked: root.open = true
        contentItem: RowLayout {
            spacing: 4
            PLSymbol {
                name: "wind"
                size: 12
                color: label.color
            }
            Text {
                id: label
                objectName: "weatherUnfoldLabel"
                text: "Météo"
                textFormat: Text.PlainText
                font: Theme.ui(12, Font.Bold)
                color: root.weather && root.weather.displayed ? Theme.palette.brand : Theme.palette.inkMuted
            }
        }
    }

    ColumnLayout {
        id: column
        visible: !root.folded
        x: 8
        y: 8
        width: Math.min(244, implicitWidth)
        spacing: 6

        RowLayout {
            Layout.fillWidth: true
            PLSwitch {
                id: toggle
                objectName: "weatherToggle"
                Layout.fillWidth: true
                mini: true
                text: "Météo de la zone"
                checked: !!root.weather && root.weather.showWeather
                onToggled: root.weather.showWeather = checked
                contentItem: RowLayout {
                    spacing: 4
                    PLSymbol {
                        objectName: "weatherToggleSymbol"
                        property string symbol: toggle.checked ? "wind" : "eye.slash"
                        name: symbol
                        size: 12
                    }
                    Text {
                        Layout.fillWidth: true
                        Layout.rightMargin: toggle.indicator.width + toggle.spacing
                        text: toggle.text
                        textFormat: Text.PlainText
                        font: Theme.ui(12, Font.Bold)
                        color: Theme.palette.ink
                    }
                }
            }
            PLButtonBase {
                id: foldBack
                objectName: "weatherFold"
                visible: root.compact
                implicitWidth: 24
                implicitHeight: 24
                Accessible.name: "Replier la météo de la zone"
                onClicked: root.open = false
                contentItem: PLSymbol {
                    name: "xmark"
                    size: 12
                    color: Theme.palette.inkMuted
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
            }
        }
        ColumnLayout {
            objectName: "weatherDetails"
            Layout.fillWidth: true
            visible: !!root.weather && root.weather.showWeather
            spacing: 3

            Text {
                objectName: "weatherModelLine"
                Layout.fillWidth: true
                visible: text.length > 0
                text: root.weather ? root.weather.modelLine : ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: Theme.ui(10, Font.Normal)
                color: Theme.palette.ink
            }
            Text {
                objectName: "weatherWindLine"
                Layout.fillWidth: true
                visible: text.length > 0
                text: root.weather ? root.weather.windLine : ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: Theme.ui(10, Font.Normal)
                color: Theme.palette.ink
            }
            Text {
                objectName: "weatherMessage"
                Layout.fillWidth: true
                visible: text.length > 0
                text: root.weather ? root.weather.message : ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: Theme.ui(10, Font.Normal)
                color: Theme.palette.warn
            }
            Rectangle {
                objectName: "weatherScale"
                Layout.fillWidth: true
                Layout.preferredWidth: 220
                visible: !!root.weather && root.weather.displayed
                implicitHeight: scaleRow.implicitHeight
                radius: 3
                clip: true
                color: "transparent"
                Accessible.role: Accessible.StaticText
                Accessible.name: "Échelle du vent en nœuds"
                layer.enabled: true

                RowLayout {
                    id: scaleRow
                    anchors.fill: parent
                    spacing: 0
                    Row {
                        id: scaleCellsRow
                        Layout.fillWidth: true
                        Layout.fillHeight: true
                        Repeater {
                            id: scaleCells
                            model: root.weather ? root.weather.scale : []
                            delegate: Rectangle {
                                id: scaleCell
                                required property rtWindScaleCell modelData
                                objectName: "weatherScaleCell"
                                property string hex: scaleCell.modelData.color
                                width: scaleCellsRow.width / Math.max(1, scaleCells.count)
                                implicitHeight: cellText.implicitHeight + 2
                                // the colour the map draws this speed in (night red: the palette's)
                                color: Theme.palette.ownColorOr(scaleCell.modelData.color, Theme.palette[scaleCell.modelData.nightKey])
                                Text {
                                    id: cellText
                                    anchors.centerIn: parent
                                    text: scaleCell.modelData.text
                                    textFormat: Text.PlainText
                                    font: Theme.mono(9, Font.DemiBold)
                                    // whichever of a light and a dark ink stands out more on the cell
                                    // (night red has no white: the palette's light and dark reds)
                                    color: root.weather.readableOn(scaleCell.color, Theme.palette.lightInk,
                                                                   Theme.palette.darkInk)
                                }
                            }
                        }
                    }
                    Rectangle {
                        implicitWidth: unitText.implicitWidth + 6
                        implicitHeight: unitText.implicitHeight + 2
                        color: Theme.palette.ownColor("#8e8e93")
                        Text {
                            id: unitText
                            objectName: "weatherScaleUnit"
                            anchors.centerIn: parent
                            text: "kn"
                            textFormat: Text.PlainText
                            font: Theme.mono(9, Font.Medium)
                            color: "white"
                        }
                    }
                }
            }
            Text {
                objectName: "weatherDisclaimer"
                Layout.fillWidth: true
                text: "Route météo indicative. Pas une carte de navigation."
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: Theme.ui(10, Font.Normal)
                color: Theme.palette.inkMuted
            }
        }
    }
}
