import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Routing

// The route at the playback instant: the summary row, six metric cards (one chosen, the wind
// and sea cards with an eye for the map's arrows) and the chosen metric's evolution over the
// route, or the propulsion timeline. A click or a drag on the chart seeks to that instant.
ColumnLayout {
    id: details

    property RoutingPlaybackModel playback
    readonly property int columns: Math.max(1, Math.min(6, Math.floor((width + 6) / (104 + 6))))


    visible: playback !== null && playback !== undefined && playback.hasRoute
    spacing: 8

    RtPlaybackSummary {
        Layout.fillWidth: true
        playback: details.playback
    }

    Grid {
        id: cardsGrid
        objectName: "playbackCards"
        // every card as tall as the tallest, as a row of the grid shows them
        readonly property real cardHeight: {
            let tallest = 0;
            for (let i = 0; i < children.length; ++i)
                tallest = Math.max(tallest, children[i].implicitHeight);
            return tallest;
        }
        Layout.fillWidth: true
        // the column count follows the width, not the other way round
        Layout.minimumWidth: 104
        columns: details.columns
        columnSpacing: 6
        rowSpacing: 6

        Repeater {
            // six cards kept across playback steps: each reads its own entry again
            model: 6

            PLButtonBase {
                id: card

                required property int index
                readonly property RoutingPlaybackModel playback: details.playback
                // what a card shows before the playback has its six: no metric, empty texts
                property rtPlaybackCard blank
                readonly property rtPlaybackCard modelData: card.playback && card.playback.cards.length === 6
                                                            ? card.playback.card(card.index) : card.blank
                readonly property bool selected: card.modelData.selected

                objectName: "card_" + card.modelData.metric
                width: (cardsGrid.width - (cardsGrid.columns - 1) * cardsGrid.columnSpacing) / Math.max(1, cardsGrid.columns)
                height: cardsGrid.cardHeight
                implicitWidth: implicitContentWidth + leftPadding + rightPadding
                implicitHeight: implicitContentHeight + topPadding + bottomPadding
                padding: 6
                focusPolicy: Qt.TabFocus
                Accessible.name: card.modelData.accessibleLabel
                Accessible.selected: selected
                onClicked: card.playback.metric = card.modelData.metric

                contentItem: ColumnLayout {
                    spacing: 2
                    RowLayout {
                        Layout.fillWidth: true
                        Text {
                            Layout.fillWidth: true
                            text: card.modelData.title
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            font: Theme.ui(10, card.selected ? Font.Bold : Font.Normal)
                            color: card.selected ? Theme.palette.brand : Theme.palette.inkMuted
                        }
                        RtIconButton {
                            objectName: "eye_" + card.modelData.metric
                            visible: card.modelData.toggleLabel.length > 0
                            implicitWidth: 18
                            implicitHeight: 16
                            symbol: card.modelData.toggleOn ? "eye" : "eye.slash"
                            tint: card.modelData.toggleOn ? Theme.palette.brand : Theme.palette.inkMuted
                            glyph.size: 10
                            label: (card.modelData.toggleOn ? "Masquer les " : "Afficher les ") + card.modelData.toggleLabel
                            onClicked: card.modelData.metric === "wind" ? card.playback.toggleWindVectors()
                                                                    : card.playback.toggleCurrentVectors()
                        }
                    }
                    // a plain row: the value's width is its own at full size, up to what the
                    // card leaves it (a fitted text's implicit width follows the width it was
                    // last given, and a layout that laid it out narrow once kept it at 0)
                    Row {
                        Layout.fillWidth: true
                        spacing: 3
                        TextMetrics {
                            id: valueMetrics
                            font: valueText.font
                            text: valueText.text
                        }
                        Text {
                            id: valueText
                            objectName: "cardValue"
                            width: Math.max(0, Math.min(Math.ceil(valueMetrics.advanceWidth),
                                                        card.availableWidth - unitText.implicitWidth - 3))
                            text: card.modelData.value
                            textFormat: Text.PlainText
                            font: Theme.mono(16, Font.Medium)
                            fontSizeMode: Text.HorizontalFit
                            minimumPixelSize: 10
                            elide: Text.ElideRight
                            color: Theme.palette.brand
                        }
                        Text {
                            id: unitText
                            objectName: "cardUnit"
                            // on the value's baseline
                            y: valueText.baselineOffset - baselineOffset
                            text: card.modelData.unit
                            textFormat: Text.PlainText
                            font: Theme.ui(10, Font.Normal)
                            color: Theme.palette.inkMuted
                        }
                    }
                    // shrinks to keep its figure in a narrow card, then is cut
                    Text {
                        objectName: "cardDetail"
                        Layout.fillWidth: true
                        text: card.modelData.detail
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font: Theme.ui(10, Font.Normal)
                        fontSizeMode: Text.HorizontalFit
                        minimumPointSize: 7
                        minimumPixelSize: 9
                        color: Theme.palette.inkMuted
                    }
                }
                background: Rectangle {
                    radius: 10
                    color: card.selected ? Qt.alpha(Theme.palette.brand, 0.1) : Theme.palette.panelAlt
                    border.width: 1
                    border.color: card.selected ? Theme.palette.brand : Theme.palette.line
                }
            }
        }
    }

    Rectangle {
        objectName: "evolutionArea"
        Layout.fillWidth: true
        implicitHeight: area.implicitHeight + 16
        radius: 10
        color: Theme.palette.panelAlt
        border.width: 1
        border.color: Theme.palette.line

        ColumnLayout {
            id: area
            anchors.fill: parent
            anchors.margins: 8
            spacing: 4

            Text {
                objectName: "evolutionTitle"
                text: details.playback ? details.playback.chartTitle : ""
                textFormat: Text.PlainText
                font: Theme.ui(11, Font.Bold)
                color: Theme.palette.brand
            }
            RtPropulsionTimeline {
                objectName: "propulsionTimeline"
                Layout.fillWidth: true
                visible: details.playback && details.playback.metric === "propulsion"
                playback: details.playback
            }
            RtEvolutionChartItem {
                id: chart

                objectName: "evolutionChart"
                Layout.fillWidth: true
                Layout.preferredHeight: 148
                visible: details.playback && details.playback.metric !== "propulsion"
                values: details.playback ? details.playback.valueLine : []
                compare: details.playback ? details.playback.compareLine : []
                yMin: details.playback ? details.playback.yMin : 0
                yMax: details.playback ? details.playback.yMax : 1
                tMin: details.playback ? details.playback.tMin : 0
                tMax: details.playback ? details.playback.tMax : 1000
                cursor: details.playback ? details.playback.cursorMs : null
                mark: details.playback ? details.playback.markValue : null
                lineColor: Theme.palette.brand
                compareColor: Theme.palette.ownColor("#d39541")
                cursorColor: Theme.palette.ownColor("#f43f5e")
                axisColor: Theme.palette.line
                textColor: Theme.palette.inkMuted
                font: Theme.ui(9, Font.Normal)

                MouseArea {
                    id: seekArea
                    anchors.fill: parent
                    hoverEnabled: true
                    function seekAt(x) {
                        const t = chart.instantAtX(x)
                        if (t !== null && t !== undefined)
                            details.playback.seekInstant(t)
                    }
                    onPressed: mouse => seekAt(mouse.x)
                    onPositionChanged: mouse => {
                        if (pressed)
                            seekAt(mouse.x)
                    }
                    ToolTip.visible: containsMouse && !pressed
                    ToolTip.delay: 600
                    ToolTip.text: "Cliquez sur la courbe pour vous déplacer dans le temps"
                }
            }
        }
    }
}
