import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.NMEA.UI

// The "Configuration manuelle" sheet: transport, address and port of a source, a three-second
// test with what it received, and "Enregistrer et utiliser". All of it is the model's.
Rectangle {
    id: root

    required property NMEAManualConfigModel model

    signal closeRequested()

    implicitWidth: 480
    implicitHeight: 720
    color: Theme.palette.canvas

    Connections {
        target: root.model
        function onSaved() { root.closeRequested() }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        NMEASheetHeader {
            title: "Configuration manuelle"
            closeName: "manualCloseButton"
            onCloseRequested: root.closeRequested()
        }
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            Flickable {
                id: manualBody
                anchors.fill: parent
                // the cue's strip while the content is taller than the room: bound to the cue's
                // state, which follows this height, the margin would loop
                anchors.bottomMargin: contentHeight > parent.height + 0.5 ? 26 : 0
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
                        objectName: "manualSourceCard"
                        title: "Source"
                        systemImage: "slider.horizontal.3"

                        Text {
                            Layout.fillWidth: true
                            visible: root.model.presetNote.length > 0
                            text: root.model.presetNote
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            font: Theme.ui(12, Font.Normal)
                            color: Theme.palette.inkMuted
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 6

                            PLEyebrow {
                                text: "Protocole"
                            }
                            PLSegmented {
                                objectName: "manualTransport"
                                Layout.fillWidth: true
                                options: root.model.transportOptions
                                selection: root.model.transport
                                onActivated: value => root.model.transport = value
                            }
                        }
                        NMEAField {
                            label: "Adresse IP"
                            inputName: "manualHost"
                            placeholder: "192.168.1.1"
                            text: root.model.host
                            onTextChanged: root.model.host = text
                        }
                        NMEAField {
                            label: "Port"
                            inputName: "manualPort"
                            placeholder: "2000"
                            text: root.model.port
                            onTextChanged: root.model.port = text
                        }
                    }
                    PLSecondaryButtonStyle {
                        objectName: "manualTestButton"
                        text: root.model.testLabel
                        enabled: root.model.canTest
                        onClicked: root.model.test()

                        BusyIndicator {
                            anchors.left: parent.left
                            anchors.leftMargin: 14
                            anchors.verticalCenter: parent.verticalCenter
                            width: 18
                            height: 18
                            visible: root.model.testing
                            running: visible
                        }
                    }
                    PLCard {
                        objectName: "manualResultCard"
                        visible: root.model.hasResult
                        title: root.model.resultTitle
                        systemImage: root.model.resultSymbol

                        Text {
                            objectName: "manualFailure"
                            Layout.fillWidth: true
                            visible: root.model.resultFailure.length > 0
                            text: root.model.resultFailure
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            font: Theme.ui(14, Font.Normal)
                            color: Theme.palette.danger
                        }
                        PLRow {
                            visible: root.model.resultFailure.length === 0
                            label: "Débit"
                            value: root.model.resultRate
                        }
                        Column {
                            Layout.fillWidth: true
                            visible: root.model.resultFailure.length === 0
                            spacing: 10

                            Repeater {
                                model: root.model.resultKinds

                                RowLayout {
                                    id: sentenceRow
                                    required property nmeaResultKindRow modelData
                                    width: parent.width
                                    height: Math.max(24, implicitHeight)
                                    spacing: 8

                                    PLSymbol {
                                        name: sentenceRow.modelData.received ? "checkmark.circle.fill" : "circle"
                                        size: 13
                                        color: sentenceRow.modelData.received ? Theme.palette.ok : Theme.palette.inkMuted
                                    }
                                    Text {
                                        Layout.fillWidth: true
                                        text: sentenceRow.modelData.label
                                        textFormat: Text.PlainText
                                        font: Theme.ui(14, Font.Normal)
                                        color: sentenceRow.modelData.received ? Theme.palette.ink : Theme.palette.inkMuted
                                    }
                                }
                            }
                        }
                        Text {
                            objectName: "manualHelp"
                            Layout.fillWidth: true
                            visible: !root.model.resultOk
                            text: "Vérifiez le protocole, l'IP et le port. Sur un Wi-Fi de bateau sans Internet, c'est normal — le NMEA fonctionne quand même."
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            font: Theme.ui(12, Font.Normal)
                            color: Theme.palette.inkMuted
                        }
                    }
                    PLPrimaryButtonStyle {
                        objectName: "manualSaveButton"
                        text: "Enregistrer et utiliser"
                        tone: PLTone.Brand
                        enabled: root.model.hasCandidate
                        onClicked: root.model.save()
                    }
                }
            }
            // the rest of the content below the fold: a cue in a strip under it says so and scrolls there
            PLScrollCue {
                id: manualBodyMore
                objectName: "manualMore"
                flickable: manualBody
                anchors.bottom: parent.bottom
                anchors.bottomMargin: 2
                anchors.horizontalCenter: parent.horizontalCenter
            }
        }
    }
}
