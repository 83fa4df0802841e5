import QtQuick
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Offline

// The preset editor sheet over the window while the screen has a preset open: the name, the
// families kept, the duration, the interval and the zones, "Annuler" and "Enregistrer". Edits
// stay in the sheet's working copy until "Enregistrer" has written them; the backdrop cancels.
Item {
    id: root

    property PresetEditorModel editor: null
    readonly property bool shown: root.editor !== null

    objectName: "presetEditor"
    visible: shown
    // the name takes the first keys typed, once the sheet shows
    onVisibleChanged: {
        if (root.visible)
            nameBox.focusInput()
    }
    Keys.forwardTo: [sheetKeys]

    SheetKeys {
        id: sheetKeys
        sheet: root
        shown: root.shown
        onEscaped: if (root.editor) root.editor.cancel()
    }

    component Heading: Text {
        Layout.fillWidth: true
        textFormat: Text.PlainText
        font: Theme.ui(12, Font.DemiBold)
        color: Theme.palette.inkMuted
    }

    Rectangle {
        anchors.fill: parent
        color: "#000000"
        opacity: 0.35
        MouseArea {
            anchors.fill: parent
            onClicked: if (root.editor) root.editor.cancel()
        }
    }
    Rectangle {
        objectName: "presetEditorCard"
        anchors.centerIn: parent
        width: Math.min(parent.width - 32, 560)
        height: Math.min(parent.height - 32, content.implicitHeight + 32)
        radius: 12
        color: Theme.palette.panel
        border.color: Theme.palette.line
        MouseArea { anchors.fill: parent } // keeps taps on the card
        Flickable {
            anchors.fill: parent
            anchors.margins: 16
            contentHeight: content.implicitHeight
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            ColumnLayout {
                id: content
                width: parent.width
                spacing: 14
                visible: root.editor !== null

                RowLayout {
                    Layout.fillWidth: true
                    spacing: 8
                    PLSecondaryButtonStyle {
                        objectName: "presetCancel"
                        text: "Annuler"
                        onClicked: root.editor.cancel()
                    }
                    Text {
                        Layout.fillWidth: true
                        text: "Preset"
                        textFormat: Text.PlainText
                        horizontalAlignment: Text.AlignHCenter
                        font: Theme.ui(15, Font.DemiBold)
                        color: Theme.palette.ink
                    }
                    PLPrimaryButtonStyle {
                        objectName: "presetSave"
                        text: "Enregistrer"
                        enabled: root.editor !== null && root.editor.canSave
                        onClicked: root.editor.save()
                    }
                }

                PLBanner {
                    objectName: "presetError"
                    Layout.fillWidth: true
                    visible: root.editor !== null && root.editor.failure !== ""
                    tone: PLTone.Danger
                    systemImage: "exclamationmark.octagon"
                    message: root.editor ? root.editor.failure : ""
                }

                ZoneTextField {
                    id: nameBox
                    objectName: "presetName"
                    Layout.fillWidth: true
                    text: root.editor ? root.editor.name : ""
                    placeholder: "Nom du preset, ex. vent côtier 3 jours"
                    font: Theme.ui(14, Font.Normal)
                    Accessible.name: "Nom du preset"
                    onEdited: (typed) => root.editor.setName(typed)
                }

                PLSwitch {
                    id: keepAllSwitch
                    objectName: "presetKeepAll"
                    Layout.fillWidth: true
                    text: "Garder toutes les données du bundle"
                    font: Theme.ui(14, Font.Normal)
                    checked: root.editor !== null && root.editor.keepAll
                    onToggled: {
                        root.editor.setKeepAll(keepAllSwitch.checked)
                        keepAllSwitch.checked = Qt.binding(() => root.editor !== null && root.editor.keepAll)
                    }
                }

                ColumnLayout {
                    objectName: "presetLayers"
                    Layout.fillWidth: true
                    visible: root.editor !== null && !root.editor.keepAll
                    spacing: 8
                    Heading { text: "Données à garder" }
                    Column {
                        Layout.fillWidth: true
                        spacing: 8
                        Repeater {
                            model: root.editor ? root.editor.layers : []
                            delegate: PresetLayerSwitch {}
                            onItemAdded: (index, item) => (item as PresetLayerSwitch).switched.connect((layer, on) => root.editor.setLayer(layer, on))
                        }
                    }
                }

                Heading { text: "Durée" }
                PLSegmented {
                    objectName: "presetHours"
                    Layout.fillWidth: true
                    options: root.editor ? root.editor.durationOptions() : []
                    selection: root.editor ? root.editor.hours : 0
                    onActivated: (value) => root.editor.setHours(value)
                    Accessible.name: "Durée"
                }
                Heading { text: "Intervalle" }
                PLSegmented {
                    objectName: "presetStep"
                    Layout.fillWidth: true
                    options: root.editor ? root.editor.intervalOptions() : []
                    selection: root.editor ? root.editor.stepHours : 0
                    onActivated: (value) => root.editor.setStepHours(value)
                    Accessible.name: "Intervalle"
                }
                Heading { text: "Zones" }
                PLSegmented {
                    objectName: "presetZones"
                    Layout.fillWidth: true
                    options: root.editor ? root.editor.zoneOptions() : []
                    selection: root.editor ? root.editor.zones : "all"
                    onActivated: (value) => root.editor.setZones(value)
                    Accessible.name: "Zones"
                }
            }
        }
    }
}
