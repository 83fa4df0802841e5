import QtQuick
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Routing
import PelorinLink.Routing.UI

// The "Meilleur départ" card of the routing form: a departure window, a step and an
// objective, the sweep of the routing service over them and its answer. The card's state is
// its controller's and goes with it; a search still running then is cancelled.
Rectangle {
    id: root

    required property QtObject model
    readonly property RtBestStartPanel panel: controller
    readonly property color violet: controller.violet

    Layout.fillWidth: true
    implicitWidth: 320
    implicitHeight: column.implicitHeight + 20
    radius: 10
    color: controller.open ? Qt.alpha(violet, 0.05) : Theme.palette.panelAlt
    border.width: 1
    border.color: controller.open ? Qt.alpha(violet, 0.40) : Theme.palette.line

    RtBestStartPanel {
        id: controller
        store: root.model
    }

    ColumnLayout {
        id: column
        x: 10
        y: 10
        width: parent.width - 20
        spacing: 10

        PLButtonBase {
            id: header
            objectName: "bestStartHeader"
            Layout.fillWidth: true
            implicitHeight: headerRow.implicitHeight
            Accessible.role: Accessible.Button
            Accessible.name: "Meilleur départ"
            Accessible.description: controller.subtitle
            onClicked: controller.toggle()

            focusRadius: 6
            contentItem: RowLayout {
                id: headerRow

                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2

                    Row {
                        spacing: 4

                        PLSymbol {
                            name: "calendar.badge.clock"
                            size: 11
                            color: root.violet
                            anchors.verticalCenter: parent.verticalCenter
                        }
                        Text {
                            text: "Meilleur départ"
                            textFormat: Text.PlainText
                            font: Theme.ui(11, Font.Bold)
                            color: root.violet
                        }
                    }
                    Text {
                        objectName: "bestStartSubtitle"
                        Layout.fillWidth: true
                        text: controller.subtitle
                        textFormat: Text.PlainText
                        maximumLineCount: 1
                        elide: Text.ElideRight
                        font: Theme.ui(11, Font.Normal)
                        color: Theme.palette.inkMuted
                    }
                }
                PLSymbol {
                    objectName: "bestStartChevron"
                    name: "chevron.down"
                    color: Theme.palette.inkMuted
                    rotation: controller.open ? 180 : 0
                }
            }
        }

        ColumnLayout {
            objectName: "bestStartContent"
            visible: controller.open
            Layout.fillWidth: true
            spacing: 10

            RowLayout {
                Layout.fillWidth: true

                Text {
                    Layout.fillWidth: true
                    text: "Partir entre"
                    textFormat: Text.PlainText
                    font: Theme.ui(12, Font.Normal)
                    color: Theme.palette.ink
                }
                PLDateTimePicker {
                    objectName: "windowStartPicker"
                    accessibleName: "Partir entre"
                    boundToNow: true
                    value: controller.windowStart
                    onCommitted: value => controller.windowStart = value
                }
            }
            RowLayout {
                Layout.fillWidth: true

                Text {
                    Layout.fillWidth: true
                    text: "et"
                    textFormat: Text.PlainText
                    font: Theme.ui(12, Font.Normal)
                    color: Theme.palette.ink
                }
                PLDateTimePicker {
                    objectName: "windowEndPicker"
                    accessibleName: "et"
                    boundToNow: true
                    minimum: controller.windowStart
                    value: controller.windowEnd
                    onCommitted: value => controller.windowEnd = value
                }
            }
            Text {
                text: "Un départ testé toutes les"
                textFormat: Text.PlainText
                font: Theme.ui(11, Font.DemiBold)
                color: Theme.palette.inkMuted
            }
            PLSegmented {
                objectName: "stepChoice"
                Layout.fillWidth: true
                options: controller.stepOptions
                selection: controller.stepMinutes
                onActivated: value => controller.stepMinutes = value
            }
            Text {
                text: "Objectif"
                textFormat: Text.PlainText
                font: Theme.ui(11, Font.DemiBold)
                color: Theme.palette.inkMuted
            }
            PLSegmented {
                objectName: "objectiveChoice"
                Layout.fillWidth: true
                options: controller.objectiveOptions
                selection: controller.objective
                onActivated: value => controller.objective = value
            }
            RowLayout {
                objectName: "arriveByRow"
                visible: controller.objective === "arrive_by"
                Layout.fillWidth: true

                Text {
                    Layout.fillWidth: true
                    text: "Arrivée au plus tard"
                    textFormat: Text.PlainText
                    font: Theme.ui(12, Font.Normal)
                    color: Theme.palette.ink
                }
                PLDateTimePicker {
                    objectName: "arriveByPicker"
                    accessibleName: "Arrivée au plus tard"
                    boundToNow: true
                    minimum: controller.windowStart
                    value: controller.arriveBy
                    onCommitted: value => controller.arriveBy = value
                }
            }
            RtHint {
                objectName: "arriveByHint"
                visible: controller.objective === "arrive_by"
                text: "Recommande le départ le plus tardif qui arrive à l’heure."
            }
            Text {
                objectName: "windowInvalid"
                visible: !controller.windowValid
                Layout.fillWidth: true
                text: "La fenêtre doit finir après son début et durer au plus 48 h."
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: Theme.ui(11, Font.DemiBold)
                color: Theme.palette.danger
            }
            RtBestStartButton {
                objectName: "searchButton"
                text: controller.searchLabel
                busy: controller.loading
                tint: root.violet
                enabled: controller.canSearch
                onClicked: controller.search()
            }
            RoutingErrorNotice {
                objectName: "bestStartError"
                notice: controller.errorNotice
            }
            Loader {
                objectName: "bestStartResults"
                Layout.fillWidth: true
                active: controller.hasResult
                visible: active
                sourceComponent: RtBestStartResults {
                    panel: controller
                }
            }
        }
    }
}
