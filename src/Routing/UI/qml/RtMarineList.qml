import QtQuick
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Routing.UI

// One list of wave or current models: a click chooses a row; the chosen one is tinted, the
// recommended ones carry the badge. `rows` holds "id", "label", "detail", "chosen",
// "recommended"; `countText` is shown only while the recommendations are open.
ColumnLayout {
    id: root

    property string title
    property var rows: []
    property string countText

    signal chosen(string id)

    Layout.fillWidth: true
    spacing: 6

    RowLayout {
        Layout.fillWidth: true

        Text {
            Layout.fillWidth: true
            text: root.title
            textFormat: Text.PlainText
            font: Theme.ui(12, Font.Bold)
            color: Theme.palette.ink
        }
        Text {
            objectName: "recommendedCount"
            visible: root.countText.length > 0
            text: root.countText
            textFormat: Text.PlainText
            font: Theme.ui(10, Font.Bold)
            color: Theme.palette.warn
        }
    }
    // Rows rebuilt by the Repeater stay in a positioner (see docs/ARCHITECTURE.md).
    Column {
        Layout.fillWidth: true
        spacing: 6

        Repeater {
            model: root.rows
            delegate: PLButtonBase {
                id: row

                required property rtMarineModelRow modelData

                objectName: "marine_" + row.modelData.id
                width: parent.width
                padding: 10
                implicitHeight: implicitContentHeight + topPadding + bottomPadding
                Accessible.role: Accessible.Button
                Accessible.name: row.modelData.label
                Accessible.selected: row.modelData.chosen
                onClicked: root.chosen(row.modelData.id)

                background: Rectangle {
                    objectName: "marineBackground"
                    radius: 10
                    color: row.modelData.chosen ? Qt.alpha(Theme.palette.brand, 0.1) : "transparent"
                    border.width: 1
                    border.color: row.modelData.chosen ? Qt.alpha(Theme.palette.brand, 0.6) : Theme.palette.line
                }
                contentItem: RowLayout {
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2

                        Text {
                            text: row.modelData.label
                            textFormat: Text.PlainText
                            font: Theme.ui(12, Font.Bold)
                            color: Theme.palette.ink
                        }
                        Text {
                            Layout.fillWidth: true
                            text: row.modelData.detail
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            font: Theme.ui(10, Font.Normal)
                            color: Theme.palette.inkMuted
                        }
                    }
                    RtRecommendedBadge {
                        visible: row.modelData.recommended
                    }
                }
            }
        }
    }
}
