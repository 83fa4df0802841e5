import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.NMEA.UI

// The "Scan NMEA" sheet: the scan's steps and count, then the sources found (the first TCP
// one recommended) or the warning that nothing was found. All of it is the model's.
Rectangle {
    id: root

    required property NMEAScannerModel model

    signal closeRequested()

    implicitWidth: 480
    implicitHeight: 640
    color: Theme.palette.canvas

    Connections {
        target: root.model
        function onSourceChosen() { root.closeRequested() }
    }
    // Gone for whatever reason: no scan runs on for a screen nobody sees.
    Component.onDestruction: if (root.model) root.model.disappear()

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        NMEASheetHeader {
            title: "Scan NMEA"
            actionLabel: root.model.toggleLabel
            actionName: "scanToggleButton"
            closeName: "scanCloseButton"
            onActionRequested: root.model.toggle()
            onCloseRequested: {
                root.model.disappear()
                root.closeRequested()
            }
        }
        Flickable {
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentHeight: column.implicitHeight + 28
            clip: true
            ScrollBar.vertical: ScrollBar {
                policy: ScrollBar.AsNeeded
            }

            ColumnLayout {
                id: column
                x: 14
                y: 14
                width: parent.width - 28
                spacing: 12

                PLCard {
                    objectName: "scanProgressCard"
                    title: root.model.progressTitle
                    systemImage: "dot.radiowaves.left.and.right"

                    // Rows the model rebuilds go in a positioner: a layout cell would keep a
                    // destroyed row in its engine until its next polish.
                    Column {
                        Layout.fillWidth: true
                        spacing: 10

                        Repeater {
                            model: root.model.steps

                            RowLayout {
                                id: stepRow
                                required property nmeaScanStepRow modelData
                                width: parent.width
                                height: Math.max(26, implicitHeight)
                                spacing: 8

                                Item {
                                    implicitWidth: 15
                                    implicitHeight: 15

                                    PLSymbol {
                                        anchors.centerIn: parent
                                        visible: !stepRow.modelData.pending
                                        name: stepRow.modelData.done ? "checkmark.circle.fill" : "circle"
                                        size: 13
                                        color: stepRow.modelData.done ? Theme.palette.ok : Theme.palette.inkMuted
                                    }
                                    BusyIndicator {
                                        anchors.fill: parent
                                        visible: stepRow.modelData.pending
                                        running: visible
                                    }
                                }
                                Text {
                                    Layout.fillWidth: true
                                    text: stepRow.modelData.text
                                    textFormat: Text.PlainText
                                    font: Theme.ui(14, Font.Normal)
                                    color: stepRow.modelData.done ? Theme.palette.ink : Theme.palette.inkMuted
                                }
                            }
                        }
                    }
                    Text {
                        objectName: "scanDevicesText"
                        visible: root.model.isScanning
                        text: root.model.devicesText
                        textFormat: Text.PlainText
                        font: Theme.mono(12, Font.Medium)
                        color: Theme.palette.inkMuted
                    }
                }
                PLBanner {
                    objectName: "scanNothingFound"
                    visible: root.model.showsNothingFound
                    tone: PLTone.Warn
                    systemImage: "magnifyingglass"
                    message: root.model.nothingFoundText
                }
                ColumnLayout {
                    objectName: "scanResults"
                    Layout.fillWidth: true
                    visible: root.model.hasResults
                    spacing: 10

                    PLEyebrow {
                        objectName: "scanResultsTitle"
                        text: root.model.resultsTitle
                    }
                    Text {
                        objectName: "scanTcpNote"
                        Layout.fillWidth: true
                        visible: root.model.tcpNote.length > 0
                        text: root.model.tcpNote
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font: Theme.ui(12, Font.Normal)
                        color: Theme.palette.inkMuted
                    }
                    Column {
                        Layout.fillWidth: true
                        spacing: 10

                        Repeater {
                            model: root.model.results

                            NMEASourceRow {
                                required property int index
                                required property string sourceId
                                required transport
                                required address
                                required rate
                                required kinds
                                required maker
                                required recommended
                                objectName: "scanRow_" + sourceId
                                width: parent.width
                                onUseRequested: root.model.use(index)
                            }
                        }
                    }
                }
            }
        }
    }
}
