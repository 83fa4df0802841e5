import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Templates as T
import PelorinLink.Design
import PelorinLink.Routing.UI

// The answer of a best start search: one row per tested departure with its bar and figures,
// the recommended departure's card, and the summary with the service's warnings. A usable
// row, or the card's button, applies its departure to the form and calculates it.
ColumnLayout {
    id: root

    required property RtBestStartPanel panel
    property bool storeLoading: panel.storeLoading
    readonly property color violet: panel.violet

    spacing: 10

    Column {
        objectName: "candidateRows"
        Layout.fillWidth: true
        spacing: 2

        Repeater {
            model: root.panel.rows

            delegate: T.AbstractButton {
                id: row

                required property int index
                required property string time
                required property real fraction
                required property string colour
                required property string status
                required property bool usable
                required property bool best
                required property string tooltip

                objectName: "candidateRow"
                width: parent.width
                implicitHeight: implicitContentHeight + topPadding + bottomPadding
                enabled: usable
                opacity: usable ? 1 : 0.5
                leftPadding: 6
                rightPadding: 6
                topPadding: 4
                bottomPadding: 4
                hoverEnabled: true
                Accessible.name: time + ", " + status
                ToolTip.text: tooltip
                ToolTip.visible: hovered
                ToolTip.delay: 600
                onClicked: root.panel.apply(index)

                background: Rectangle {
                    objectName: "rowBackground"
                    radius: 6
                    color: row.best ? Qt.alpha(root.violet, 0.15) : "transparent"
                }
                contentItem: RowLayout {
                    spacing: 6

                    Text {
                        objectName: "rowTime"
                        Layout.preferredWidth: 98
                        text: row.time
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font: Theme.mono(11, Font.DemiBold)
                        color: Theme.palette.ink
                    }
                    Item {
                        objectName: "rowBar"
                        Layout.fillWidth: true
                        implicitHeight: 8

                        Rectangle {
                            anchors.fill: parent
                            radius: height / 2
                            color: Qt.alpha(Theme.palette.inkMuted, 0.15)
                        }
                        Rectangle {
                            objectName: "rowFill"
                            visible: row.fraction >= 0
                            width: Math.max(0, row.fraction) * parent.width
                            height: parent.height
                            radius: height / 2
                            color: row.colour
                        }
                    }
                    Text {
                        objectName: "rowStatus"
                        Layout.preferredWidth: 98
                        horizontalAlignment: Text.AlignRight
                        text: row.status
                        textFormat: Text.PlainText
                        elide: Text.ElideLeft
                        font: Theme.mono(10, Font.Medium)
                        color: Theme.palette.inkMuted
                    }
                }
            }
        }
    }

    Rectangle {
        objectName: "bestCard"
        visible: root.panel.bestCard.shown
        Layout.fillWidth: true
        implicitHeight: bestColumn.implicitHeight + 16
        radius: 8
        color: Qt.alpha(root.violet, 0.10)

        ColumnLayout {
            id: bestColumn
            x: 8
            y: 8
            width: parent.width - 16
            spacing: 4

            Text {
                objectName: "bestTitle"
                Layout.fillWidth: true
                text: root.panel.bestCard.title ?? ""
                textFormat: Text.PlainText
                font: Theme.ui(11, Font.DemiBold)
                color: root.violet
            }
            Text {
                objectName: "bestTimes"
                Layout.fillWidth: true
                text: root.panel.bestCard.times ?? ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: Theme.ui(13, Font.Bold)
                color: Theme.palette.ink
            }
            Text {
                objectName: "bestFigures"
                Layout.fillWidth: true
                text: root.panel.bestCard.figures ?? ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: Theme.ui(11, Font.Normal)
                color: Theme.palette.inkMuted
            }
            Text {
                objectName: "bestQuickest"
                Layout.fillWidth: true
                visible: text !== ""
                text: root.panel.bestCard.quickest ?? ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: Theme.ui(11, Font.Normal)
                color: Theme.palette.inkMuted
            }
            RtBestStartButton {
                objectName: "applyBest"
                text: "Calculer la route pour ce départ"
                symbol: "arrow.right"
                tint: root.violet
                enabled: !root.storeLoading
                onClicked: root.panel.applyBest()
            }
        }
    }
    Text {
        objectName: "noBest"
        visible: !root.panel.bestCard.shown
        Layout.fillWidth: true
        text: "Aucun départ de la fenêtre ne convient."
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: Theme.ui(11, Font.DemiBold)
        color: Theme.palette.danger
    }
    Column {
        objectName: "summary"
        Layout.fillWidth: true
        spacing: 2

        Repeater {
            model: root.panel.summary

            delegate: Text {
                required property string modelData

                width: parent.width
                text: modelData
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: Theme.ui(10, Font.Normal)
                color: Theme.palette.inkMuted
            }
        }
    }
}
