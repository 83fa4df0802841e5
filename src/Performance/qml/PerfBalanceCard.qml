import QtQuick
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Performance

// The card "Répartition": the sailing time per point of sail as one bar and its legend, then
// port against starboard on the points sailed long enough, then the wind bands.
PLCard {
    id: root

    required property PerfSessionColumn column

    title: "Répartition"

    Text {
        Layout.fillWidth: true
        text: "Allures, bords et vent"
        textFormat: Text.PlainText
        font: Theme.display(17, Font.DemiBold)
        color: Theme.palette.ink
    }
    Rectangle {
        objectName: "timeBar"
        Layout.fillWidth: true
        implicitHeight: 10
        radius: 5
        color: Theme.palette.line
        clip: true
        Row {
            Repeater {
                model: root.column.shares
                Rectangle {
                    required property perfShare modelData
                    width: parent.parent.width * modelData.fraction
                    height: 10
                    color: Theme.palette.ownColor(modelData.hex)
                }
            }
        }
    }
    Row {
        Layout.fillWidth: true
        Repeater {
            model: root.column.shares
            Column {
                id: shareEntry
                required property perfShare modelData
                width: parent.width / 3
                spacing: 2
                Row {
                    spacing: 4
                    PLSymbol {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "circle.fill"
                        size: 9
                        color: Theme.palette.ownColor(shareEntry.modelData.hex)
                    }
                    Text {
                        text: shareEntry.modelData.label
                        textFormat: Text.PlainText
                        font: Theme.ui(12, Font.Normal)
                        color: Theme.palette.ownColor(shareEntry.modelData.hex)
                    }
                }
                Text {
                    objectName: "shareText"
                    text: shareEntry.modelData.share
                    textFormat: Text.PlainText
                    font: Theme.mono(15, Font.Medium)
                    color: Theme.palette.ink
                }
                Text {
                    text: shareEntry.modelData.pct
                    textFormat: Text.PlainText
                    font: Theme.ui(12, Font.Normal)
                    color: Theme.palette.inkMuted
                }
            }
        }
    }
    Column {
        objectName: "tackSection"
        Layout.fillWidth: true
        visible: root.column.tackSections.length > 0
        spacing: 6
        PLEyebrow {
            text: "Bâbord · tribord amures"
        }
        Repeater {
            model: root.column.tackSections
            Column {
                id: section
                required property perfTackSection modelData
                width: parent.width
                spacing: 4
                Text {
                    text: section.modelData.label
                    textFormat: Text.PlainText
                    font: Theme.ui(12, Font.DemiBold)
                    color: Theme.palette.ink
                }
                Repeater {
                    model: section.modelData.rows
                    PerfSideRow {
                        required property perfSideFigure modelData
                        width: section.width
                        label: modelData.label
                        pct: modelData.pct
                        pctText: modelData.pctText
                    }
                }
            }
        }
    }
    Column {
        objectName: "windSection"
        Layout.fillWidth: true
        visible: root.column.windRows.length > 0
        spacing: 6
        PLEyebrow {
            text: "Selon la force du vent"
        }
        Repeater {
            model: root.column.windRows
            PerfSideRow {
                required property perfSideFigure modelData
                width: parent.width
                label: modelData.label
                pct: modelData.pct
                pctText: modelData.pctText
            }
        }
    }
}
