import QtQuick
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Routing

// One distribution card's content: a coloured row with its figures and bar per item, in the
// order given (rows without time faded), or the empty text. `section` is one of the
// analysis's sections.
ColumnLayout {
    id: root

    property rtAnalysisSection section

    spacing: 10

    // a colour of the route's own (its trace, a band) as the theme draws it: by hue in night red

    Rectangle {
        objectName: "distributionEmpty"
        visible: root.section.empty
        Layout.fillWidth: true
        implicitHeight: emptyText.implicitHeight + 20
        radius: 8
        color: Qt.alpha(Theme.palette.inkMuted, 0.05)
        Text {
            id: emptyText
            objectName: "distributionEmptyText"
            anchors.fill: parent
            anchors.margins: 10
            text: root.section.emptyText
            textFormat: Text.PlainText
            font: Theme.ui(11, Font.Normal)
            color: Theme.palette.inkMuted
            wrapMode: Text.Wrap
        }
    }
    Column {
        Layout.fillWidth: true
        spacing: 10
        Repeater {
            model: root.section.empty ? [] : root.section.rows
            delegate: ColumnLayout {
                id: entry
                required property rtDistributionRow modelData
                objectName: "distributionRow"
                width: parent.width
                spacing: 4
                opacity: entry.modelData.faded ? 0.45 : 1

                RowLayout {
                    Layout.fillWidth: true
                    Rectangle {
                        implicitWidth: 8
                        implicitHeight: 8
                        radius: 4
                        color: Theme.palette.ownColor(entry.modelData.color)
                    }
                    Text {
                        Layout.fillWidth: true
                        text: entry.modelData.label
                        textFormat: Text.PlainText
                        font: Theme.ui(11, Font.Bold)
                        color: Theme.palette.ink
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }
                    Text {
                        objectName: "distributionFigures"
                        text: entry.modelData.hoursText
                        textFormat: Text.PlainText
                        font: Theme.mono(10, Font.Medium)
                        color: Theme.palette.inkMuted
                    }
                    Text {
                        text: entry.modelData.percentText
                        textFormat: Text.PlainText
                        font: Theme.mono(10, Font.Bold)
                        color: Theme.palette.ink
                    }
                }
                Rectangle {
                    id: track
                    Layout.fillWidth: true
                    implicitHeight: 6
                    radius: 3
                    color: Qt.alpha(Theme.palette.inkMuted, 0.1)
                    clip: true
                    Rectangle {
                        objectName: "distributionBar"
                        height: parent.height
                        width: track.width * entry.modelData.fill
                        radius: 3
                        color: Theme.palette.ownColor(entry.modelData.color)
                    }
                }
            }
        }
    }
}
