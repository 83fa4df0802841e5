import QtQuick
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Performance

// The curves of the polar: the readings of the selected wind or of every wind, one chip a
// wind, the half polar plot (a tap picks the nearest grid angle), its caption and note.
ColumnLayout {
    id: root

    required property PerfPolarModel polar

    spacing: 8

    PLSegmented {
        objectName: "curvesReadings"
        Layout.fillWidth: true
        Layout.maximumWidth: 360
        Accessible.name: "Relevés"
        options: [{ value: false, label: "Même force de vent" }, { value: true, label: "Toutes les forces" }]
        selection: root.polar.allWinds
        onActivated: value => root.polar.allWinds = value
    }
    Flickable {
        objectName: "windChips"
        Layout.fillWidth: true
        implicitHeight: chips.implicitHeight
        contentWidth: chips.implicitWidth
        flickableDirection: Flickable.HorizontalFlick
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        Row {
            id: chips
            spacing: 4
            Repeater {
                model: root.polar.windChips
                delegate: Rectangle {
                    id: chip
                    required property perfWindChip modelData
                    readonly property bool selected: root.polar.wi === modelData.index
                    objectName: "windChip_" + modelData.index
                    implicitWidth: chipLabel.implicitWidth + 16
                    implicitHeight: 30
                    width: implicitWidth
                    height: implicitHeight
                    radius: 5
                    color: selected ? Qt.alpha(Theme.palette.brand, 0.12) : "transparent"
                    border.width: 1
                    border.color: selected ? Theme.palette.brand : Theme.palette.line
                    Accessible.role: Accessible.Button
                    Accessible.name: modelData.label
                    Accessible.selected: selected
                    Row {
                        id: chipLabel
                        anchors.centerIn: parent
                        spacing: 5
                        Rectangle {
                            anchors.verticalCenter: parent.verticalCenter
                            width: 7
                            height: 7
                            radius: 3.5
                            // read again with the theme, which the function alone would not tell
                            color: Theme.palette, Theme.ownColor(chip.modelData.color)
                        }
                        Text {
                            text: chip.modelData.label
                            textFormat: Text.PlainText
                            font: Theme.mono(11, Font.Medium)
                            color: Theme.palette.ink
                        }
                    }
                    TapHandler {
                        enabled: !root.polar.disabled
                        onTapped: root.polar.wind = chip.modelData.index
                    }
                }
            }
        }
    }
    PerfPolarPlot {
        objectName: "polarPlot"
        Layout.fillWidth: true
        // the half plot is as tall as twice its radius: in a wide card it grows with the card,
        // to a height that still leaves room for its caption on a laptop's screen
        Layout.preferredHeight: Math.min(640, Math.max(380, width * 0.9))
        polar: root.polar
        // one element for a screen reader: the angle steps with its adjustments
        Accessible.role: Accessible.Slider
        Accessible.name: root.polar.plotLabel
        Accessible.description: root.polar.plotValue
        Accessible.onIncreaseAction: root.polar.stepAngle(1)
        Accessible.onDecreaseAction: root.polar.stepAngle(-1)
    }
    Text {
        objectName: "curvesCaption"
        Layout.fillWidth: true
        text: root.polar.curvesCaption
        textFormat: Text.PlainText
        font: Theme.ui(12, Font.Normal)
        color: Theme.palette.inkMuted
        wrapMode: Text.WordWrap
    }
    Text {
        objectName: "curvesNote"
        Layout.fillWidth: true
        visible: text !== ""
        text: root.polar.curvesNote
        textFormat: Text.PlainText
        font: Theme.ui(12, Font.Normal)
        color: Theme.palette.inkMuted
        wrapMode: Text.WordWrap
    }
}
