import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Navigation

// The forecast at the point chosen on the map, in the weather panel: the hint before any point,
// then the point's coordinates with the meteogram, its failure or a spinner, the button that
// compares the weather models there and their chart. Everything is read from the model.
ColumnLayout {
    id: root

    /** The navigation model. */
    property NavigationModel model: null

    objectName: "meteogramSection"
    spacing: 8

    MeteogramSectionModel {
        id: section
        model: root.model
    }

    RowLayout {
        Layout.fillWidth: true

        PLEyebrow {
            objectName: "meteogramTitle"
            text: qsTr("Météogramme")
        }
        Item {
            Layout.fillWidth: true
        }
        PLButtonBase {
            id: clearButton
            objectName: "meteogramClear"
            visible: section.hasPoint
            implicitWidth: 24
            implicitHeight: 24
            focusPolicy: Qt.TabFocus
            hoverEnabled: true
            Accessible.role: Accessible.Button
            Accessible.name: qsTr("Effacer le point")
            onClicked: root.model.clearPoint()

            contentItem: PLSymbol {
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                name: "xmark.circle"
                size: 14
                color: Theme.palette.inkMuted
                opacity: clearButton.down ? 0.6 : 1
            }

            HoverHandler {
                cursorShape: Qt.PointingHandCursor
            }
        }
    }
    Text {
        objectName: "meteogramHint"
        visible: section.body === "hint"
        Layout.fillWidth: true
        text: qsTr("Cliquez sur la carte pour lire la prévision en ce point.")
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
        font: Theme.ui(12, Font.Normal)
        color: Theme.palette.inkMuted
    }
    Text {
        objectName: "meteogramCoordinates"
        visible: section.hasPoint
        Layout.fillWidth: true
        text: section.coordinates
        textFormat: Text.PlainText
        elide: Text.ElideRight
        font: Theme.mono(11, Font.Medium)
        color: Theme.palette.inkMuted
    }
    Text {
        objectName: "meteogramError"
        visible: section.body === "error"
        Layout.fillWidth: true
        text: section.errorText
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
        font: Theme.ui(12, Font.Normal)
        color: Theme.palette.danger
    }
    BusyIndicator {
        objectName: "meteogramLoading"
        visible: section.body === "loading"
        running: visible
    }
    MeteogramChart {
        visible: section.body === "series"
        Layout.fillWidth: true
        series: section.series
        cursor: section.cursor
    }
    PLSecondaryButtonStyle {
        id: compareButton
        objectName: "meteogramCompare"
        visible: section.body === "series"
        text: qsTr("Comparer les modèles")
        onClicked: root.model.loadComparison()

        contentItem: Item {
            implicitWidth: compareLabel.implicitWidth
            implicitHeight: compareLabel.implicitHeight

            Row {
                id: compareLabel
                anchors.centerIn: parent
                spacing: 8

                PLSymbol {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "chart.xyaxis.line"
                    size: 14
                    color: Theme.palette.ink
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: compareButton.text
                    textFormat: Text.PlainText
                    font: compareButton.font
                    color: Theme.palette.ink
                }
            }
        }
    }
    BusyIndicator {
        objectName: "comparisonLoading"
        visible: section.body === "series" && section.comparisonLoading
        running: visible
    }
    ModelComparisonChart {
        visible: section.body === "series" && section.hasComparison
        Layout.fillWidth: true
        Layout.preferredHeight: 180
        items: section.comparison
    }
}
