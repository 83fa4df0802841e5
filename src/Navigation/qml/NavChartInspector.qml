import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Navigation

// The chart objects under the last click on the marine chart: one section per object, its
// title and subtitle as written, then its label and value rows in their order.
NavSheetFrame {
    id: root

    /** The objects, navChartFeatureRow each. */
    property var features: []

    objectName: "chartInspector"
    title: "Carte marine"
    confirm: true
    large: true

    ListView {
        id: list
        objectName: "chartInspectorList"
        anchors.fill: parent
        anchors.margins: 12
        clip: true
        spacing: 14
        model: root.features
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        delegate: ColumnLayout {
            id: feature
            required property navChartFeatureRow modelData
            required property int index
            objectName: "chartFeature_" + index
            width: ListView.view.width
            spacing: 6

            Text {
                objectName: "chartFeatureTitle_" + feature.index
                Layout.fillWidth: true
                text: feature.modelData.title
                textFormat: Text.PlainText
                font: Theme.ui(14, Font.DemiBold)
                color: Theme.palette.ink
                wrapMode: Text.Wrap
            }
            Text {
                objectName: "chartFeatureSubtitle_" + feature.index
                Layout.fillWidth: true
                visible: feature.modelData.hasSubtitle
                text: visible ? feature.modelData.subtitle : ""
                textFormat: Text.PlainText
                font: Theme.ui(11, Font.Normal)
                color: Theme.palette.inkMuted
                wrapMode: Text.Wrap
            }
            Rectangle {
                Layout.fillWidth: true
                visible: feature.modelData.rows.length > 0
                implicitHeight: rowsColumn.implicitHeight
                radius: 8
                color: Theme.palette.panelAlt
                border.width: 1
                border.color: Theme.palette.line

                Column {
                    id: rowsColumn
                    width: parent.width
                    topPadding: 7
                    bottomPadding: 7
                    spacing: 14

                    Repeater {
                        model: feature.modelData.rows
                        delegate: RowLayout {
                            id: row
                            required property navLabelValue modelData
                            required property int index
                            objectName: "chartFeatureRow_" + feature.index + "_" + index
                            x: 10
                            width: rowsColumn.width - 20
                            spacing: 12

                            Text {
                                objectName: "rowLabel"
                                Layout.alignment: Qt.AlignTop
                                text: row.modelData.label
                                textFormat: Text.PlainText
                                font: Theme.ui(13, Font.Normal)
                                color: Theme.palette.ink
                            }
                            Text {
                                objectName: "rowValue"
                                Layout.fillWidth: true
                                text: row.modelData.value
                                textFormat: Text.PlainText
                                font: Theme.ui(13, Font.Normal)
                                color: Theme.palette.inkMuted
                                horizontalAlignment: Text.AlignRight
                                wrapMode: Text.Wrap
                            }
                        }
                    }
                }
            }
        }
    }
}
