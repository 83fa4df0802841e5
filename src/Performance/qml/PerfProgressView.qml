import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Performance

// The progress tab: the records of the vessel's sessions against the reference polar, with the
// date filter and the trend, the coverage table of wind × angle cells and the daily chart per
// point of sail. Its model owns the progress store and every text; the view only lays them out.
ColumnLayout {
    id: root

    required property PerformanceScreenModel screen
    readonly property PerfProgressModel model: progress

    spacing: 12

    PerfProgressModel {
        id: progress
        screen: root.screen
    }

    PLCard {
        objectName: "progressBase"
        Layout.fillWidth: true

        Text {
            text: "Base des relevés"
            textFormat: Text.PlainText
            font: Theme.display(17, Font.DemiBold)
            color: Theme.palette.ink
        }
        Flow {
            objectName: "progressFilter"
            Layout.fillWidth: true
            spacing: 8
            PLSwitch {
                objectName: "progressUseFrom"
                text: "Date de début"
                font: Theme.ui(12, Font.Normal)
                checked: progress.useFrom
                onToggled: progress.useFrom = checked
            }
            PLDateTimePicker {
                objectName: "progressFrom"
                visible: progress.useFrom
                dateOnly: true
                accessibleName: "Date de début"
                value: progress.from
                onCommitted: progress.from = value
            }
            Text {
                height: 28
                verticalAlignment: Text.AlignVCenter
                text: "→"
                textFormat: Text.PlainText
                font: Theme.ui(12, Font.Normal)
                color: Theme.palette.inkMuted
            }
            PLSwitch {
                objectName: "progressUseUntil"
                text: "Date de fin"
                font: Theme.ui(12, Font.Normal)
                checked: progress.useUntil
                onToggled: progress.useUntil = checked
            }
            PLDateTimePicker {
                objectName: "progressUntil"
                visible: progress.useUntil
                dateOnly: true
                accessibleName: "Date de fin"
                value: progress.until
                onCommitted: progress.until = value
            }
            PLPrimaryButtonStyle {
                objectName: "progressTodayOn"
                visible: progress.todayMode
                text: "Aujourd’hui"
            }
            PLSecondaryButtonStyle {
                objectName: "progressToday"
                visible: !progress.todayMode
                text: "Aujourd’hui"
                onClicked: progress.showToday()
            }
            PLSecondaryButtonStyle {
                objectName: "progressAllDates"
                text: "Toutes les dates"
                onClicked: progress.showAllDates()
            }
        }
        Text {
            text: "Comparaison"
            textFormat: Text.PlainText
            font: Theme.display(17, Font.DemiBold)
            color: Theme.palette.ink
        }
        PLSegmented {
            objectName: "progressPeriod"
            Layout.fillWidth: true
            Accessible.name: "Période de progression"
            options: progress.periodOptions
            selection: progress.period
            onActivated: value => progress.period = value
        }
        Row {
            spacing: 8
            Text {
                objectName: "progressScore"
                text: progress.scoreText
                textFormat: Text.PlainText
                font: Theme.mono(34, Font.Medium)
                color: Theme.palette.ink
            }
            Text {
                anchors.baseline: parent.children[0].baseline
                text: "% polaire"
                textFormat: Text.PlainText
                font: Theme.ui(12, Font.Normal)
                color: Theme.palette.inkMuted
            }
            Row {
                objectName: "progressDelta"
                visible: progress.deltaText !== ""
                anchors.verticalCenter: parent.verticalCenter
                spacing: 4
                readonly property color tint: progress.deltaRole === "ok" ? Theme.palette.ok
                                              : progress.deltaRole === "danger" ? Theme.palette.danger
                                              : Theme.palette.inkMuted
                PLSymbol {
                    name: progress.deltaSymbol
                    size: 13
                    color: parent.tint
                }
                Text {
                    objectName: "progressDeltaText"
                    text: progress.deltaText
                    textFormat: Text.PlainText
                    font: Theme.ui(13, Font.DemiBold)
                    color: parent.tint
                }
            }
        }
        Text {
            objectName: "progressComparison"
            Layout.fillWidth: true
            text: progress.comparisonText
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            font: Theme.ui(12, Font.Normal)
            color: Theme.palette.inkMuted
        }
        RowLayout {
            objectName: "progressBusy"
            visible: progress.busyText !== ""
            spacing: 6
            BusyIndicator {
                implicitWidth: 16
                implicitHeight: 16
                running: parent.visible
            }
            Text {
                objectName: "progressBusyText"
                text: progress.busyText
                textFormat: Text.PlainText
                font: Theme.ui(12, Font.Normal)
                color: Theme.palette.inkMuted
            }
        }
        Text {
            objectName: "progressTrendMessage"
            Layout.fillWidth: true
            visible: text !== ""
            text: progress.trendMessage
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            font: Theme.ui(12, Font.Normal)
            color: Theme.palette.inkMuted
        }
        Text {
            objectName: "progressInvalidRange"
            Layout.fillWidth: true
            visible: progress.invalidRange
            text: "La date de fin doit être postérieure ou égale à la date de début."
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            font: Theme.ui(12, Font.Normal)
            color: Theme.palette.danger
        }
        Text {
            objectName: "progressWarning"
            Layout.fillWidth: true
            visible: text !== ""
            text: progress.warningText
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            font: Theme.ui(12, Font.Normal)
            color: Theme.palette.warn
        }
    }

    PLCard {
        objectName: "progressConditions"
        Layout.fillWidth: true
        title: "Progression par conditions"

        Text {
            objectName: "progressTableTitle"
            Layout.fillWidth: true
            text: progress.tableTitle
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            font: Theme.display(17, Font.DemiBold)
            color: Theme.palette.ink
        }
        Text {
            objectName: "progressLegend"
            Layout.fillWidth: true
            text: progress.legendText
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            font: Theme.ui(12, Font.Normal)
            color: Theme.palette.inkMuted
        }
        Flickable {
            id: tableScroll
            objectName: "progressTable"
            Layout.fillWidth: true
            Layout.preferredHeight: Math.min(520, table.height)
            contentWidth: table.width
            contentHeight: table.height
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.horizontal: ScrollBar {}
            ScrollBar.vertical: ScrollBar {}

            Column {
                id: table
                spacing: 2
                readonly property int columns: progress.twsLabels.length
                Row {
                    spacing: 2
                    Text {
                        width: 64
                        height: 28
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        text: "Angle / vent"
                        textFormat: Text.PlainText
                        font: Theme.ui(9, Font.DemiBold)
                        color: Theme.palette.inkMuted
                    }
                    Repeater {
                        model: progress.twsLabels
                        Text {
                            required property string modelData
                            width: 46
                            height: 28
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                            text: modelData
                            textFormat: Text.PlainText
                            font: Theme.mono(10, Font.Medium)
                            color: Theme.palette.ink
                        }
                    }
                }
                Repeater {
                    model: progress.twaLabels
                    Row {
                        id: tableRow
                        required property string modelData
                        required property int index
                        spacing: 2
                        Text {
                            width: 64
                            height: 28
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                            text: tableRow.modelData
                            textFormat: Text.PlainText
                            font: Theme.mono(10, Font.Medium)
                            color: Theme.palette.ink
                        }
                        Repeater {
                            model: root.model.cells.slice(tableRow.index * table.columns, (tableRow.index + 1) * table.columns)
                            AbstractButton {
                                id: cellButton
                                required property perfCoverageCell modelData
                                objectName: "progressCell"
                                implicitWidth: 46
                                implicitHeight: 28
                                Accessible.name: modelData.name
                                onClicked: root.model.toggleCell(modelData.w, modelData.a)
                                background: Rectangle {
                                    radius: 3
                                    color: cellButton.modelData.sailed ? Theme.palette.ownColor(cellButton.modelData.hex)
                                                                       : Theme.palette.panelAlt
                                    opacity: cellButton.modelData.opacity
                                }
                                contentItem: Text {
                                    horizontalAlignment: Text.AlignHCenter
                                    verticalAlignment: Text.AlignVCenter
                                    text: cellButton.modelData.text
                                    textFormat: Text.PlainText
                                    font: Theme.mono(10, Font.Medium)
                                    color: cellButton.modelData.sailed ? Theme.overTint : Theme.palette.inkMuted
                                }
                            }
                        }
                    }
                }
            }
        }
        Text {
            objectName: "progressDetail"
            Layout.fillWidth: true
            text: progress.detailText
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            font: Theme.ui(12, Font.Normal)
            color: progress.detailMuted ? Theme.palette.inkMuted : Theme.palette.ink
        }
    }

    PLCard {
        objectName: "progressAllures"
        Layout.fillWidth: true
        title: "Évolution par allure"

        PerfProgressChart {
            objectName: "progressChart"
            visible: !progress.chartEmpty
            Layout.fillWidth: true
            Layout.preferredHeight: 240
            model: progress
        }
        Text {
            objectName: "progressChartEmpty"
            visible: progress.chartEmpty
            text: "Pas encore assez de séances avec vent."
            textFormat: Text.PlainText
            font: Theme.ui(12, Font.Normal)
            color: Theme.palette.inkMuted
        }
    }
}
