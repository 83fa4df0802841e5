import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Navigation

// The floating bar at the bottom of the navigation map: the forecast row (model, steps, play,
// time, the forecast slider, the way into the history) or the history row (live badge, time,
// jumps back, the track's slider). It keeps no state: every value and action is the model's.
Item {
    id: root

    /** The screen's navigation model; nothing is shown from it while null. */
    property NavigationModel model: null
    /** Passed by the screen for narrow windows; the layout is the same. */
    property bool compact: false
    /** Whether the screen should show the bar: no replay, and the weather layer or the history on. */
    readonly property bool shown: bar.shown

    objectName: "weatherTimelineBar"
    implicitHeight: card.implicitHeight
    height: visible ? implicitHeight : 0

    WeatherTimelineBarModel {
        id: bar
        model: root.model
    }

    Rectangle {
        id: card
        anchors.fill: parent
        implicitHeight: rows.implicitHeight + 20
        radius: 14
        color: Qt.alpha(Theme.palette.panelAlt, 0.9)

        PLGlass {
            anchors.fill: parent
            cornerRadius: 14
        }

        Item {
            id: rows
            anchors.fill: parent
            anchors.margins: 10
            implicitHeight: bar.historyMode ? historyRow.implicitHeight : forecastRow.implicitHeight

            // the forecast row
            ColumnLayout {
                id: forecastRow
                objectName: "forecastRow"
                anchors.left: parent.left
                anchors.right: parent.right
                visible: !bar.historyMode
                spacing: 4

                RowLayout {
                    Layout.fillWidth: true
                    spacing: 8

                    // the leading field's symbol and the name of the model drawn for it
                    WeatherBarButton {
                        id: chooser
                        objectName: "modelChooser"
                        implicitWidth: chooserRow.implicitWidth + 16
                        implicitHeight: 32
                        Accessible.name: qsTr("Choisir le modèle")
                        onClicked: bar.chooseModel()

                        contentItem: Item {
                            RowLayout {
                                id: chooserRow
                                anchors.centerIn: parent
                                spacing: 4

                                PLSymbol {
                                    name: bar.chooserSymbol
                                    size: 12
                                    color: Theme.palette.ink
                                }
                                Text {
                                    objectName: "chooserLabel"
                                    text: bar.chooserLabel
                                    textFormat: Text.PlainText
                                    font: Theme.ui(12, Font.DemiBold)
                                    color: Theme.palette.ink
                                    maximumLineCount: 1
                                    elide: Text.ElideRight
                                    Layout.maximumWidth: 180
                                }
                            }
                        }
                        background: Rectangle {
                            radius: height / 2
                            color: Theme.palette.panel
                            opacity: chooser.down ? 0.8 : 1
                        }
                    }
                    WeatherBarButton {
                        objectName: "previousTimeButton"
                        systemImage: "backward.frame"
                        Accessible.name: qsTr("Échéance précédente")
                        onClicked: bar.step(-1)
                    }
                    WeatherBarButton {
                        objectName: "playButton"
                        side: 36
                        symbolSize: 16
                        systemImage: bar.playing ? "pause.fill" : "play.fill"
                        Accessible.name: bar.playing ? qsTr("Pause") : qsTr("Lecture")
                        onClicked: bar.togglePlaying()
                    }
                    WeatherBarButton {
                        objectName: "nextTimeButton"
                        systemImage: "forward.frame"
                        Accessible.name: qsTr("Échéance suivante")
                        onClicked: bar.step(1)
                    }
                    Item {
                        Layout.fillWidth: true
                        Layout.minimumWidth: 4
                    }
                    Text {
                        objectName: "selectedTimeText"
                        text: bar.selectedTimeText
                        textFormat: Text.PlainText
                        font: Theme.mono(12, Font.DemiBold)
                        color: Theme.palette.ink
                    }
                    BusyIndicator {
                        objectName: "weatherSpinner"
                        Layout.preferredWidth: 18
                        Layout.preferredHeight: 18
                        visible: bar.loading
                        running: bar.loading
                    }
                    WeatherBarButton {
                        objectName: "nowButton"
                        text: qsTr("Maintenant")
                        tint: Theme.palette.brand
                        onClicked: bar.jumpToNow()
                    }
                    WeatherBarButton {
                        objectName: "historyEntryButton"
                        visible: bar.showsHistoryEntry
                        systemImage: "clock.arrow.circlepath"
                        Accessible.name: qsTr("Remonter le temps sur la trace")
                        onClicked: bar.openHistory()
                    }
                }
                PLStepSlider {
                    objectName: "forecastSlider"
                    Layout.fillWidth: true
                    visible: bar.timeCount >= 2
                    from: 0
                    to: Math.max(1, bar.timeCount - 1)
                    value: bar.timeIndex
                    Accessible.name: qsTr("Échéance")
                    Accessible.description: bar.selectedTimeAccessible
                    onMoved: bar.moveForecast(value)
                }
            }

            // the history row
            ColumnLayout {
                id: historyRow
                objectName: "historyRow"
                anchors.left: parent.left
                anchors.right: parent.right
                visible: bar.historyMode
                spacing: 4

                RowLayout {
                    Layout.fillWidth: true
                    spacing: 8

                    Text {
                        objectName: "liveBadge"
                        text: bar.badge
                        textFormat: Text.PlainText
                        font: Theme.ui(10, Font.DemiBold)
                        color: bar.live ? Theme.palette.ok : Theme.palette.brand
                    }
                    Text {
                        objectName: "historyTimeText"
                        text: bar.historyTime
                        textFormat: Text.PlainText
                        font: Theme.mono(12, Font.DemiBold)
                        color: Theme.palette.ink
                    }
                    Item {
                        Layout.fillWidth: true
                    }
                    Row {
                        spacing: 8
                        Repeater {
                            model: bar.presets

                            delegate: WeatherBarButton {
                                id: preset
                                required property navHistoryPreset modelData
                                objectName: "preset_" + preset.modelData.minutes
                                text: preset.modelData.title
                                onClicked: bar.jump(preset.modelData.minutes)
                            }
                        }
                    }
                    WeatherBarButton {
                        objectName: "liveButton"
                        text: qsTr("Direct")
                        tint: Theme.palette.ok
                        onClicked: bar.goLive()
                    }
                    WeatherBarButton {
                        objectName: "closeHistoryButton"
                        side: 30
                        systemImage: "xmark"
                        Accessible.name: qsTr("Fermer l’historique")
                        onClicked: bar.closeHistory()
                    }
                }
                PLStepSlider {
                    objectName: "historySlider"
                    Layout.fillWidth: true
                    visible: bar.traceCount >= 2
                    from: 0
                    to: Math.max(1, bar.traceCount - 1)
                    value: bar.historyPosition
                    Accessible.name: qsTr("Historique récent")
                    onMoved: bar.moveHistory(value)
                }
                RowLayout {
                    objectName: "traceBounds"
                    Layout.fillWidth: true
                    visible: bar.traceCount >= 2

                    Text {
                        objectName: "traceStartText"
                        text: bar.traceStart
                        textFormat: Text.PlainText
                        font: Theme.mono(10, Font.Medium)
                        color: Theme.palette.inkMuted
                    }
                    Item {
                        Layout.fillWidth: true
                    }
                    Text {
                        objectName: "traceEndText"
                        text: bar.traceEnd
                        textFormat: Text.PlainText
                        font: Theme.mono(10, Font.Medium)
                        color: Theme.palette.inkMuted
                    }
                }
            }
        }
    }
}
