import QtQuick
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Offline

// "Zones et horizon": the bundle's name with save and copy, the unsaved-changes notice, one row
// per zone (number, name, size and centre, kind, adjust, delete), the button that asks for a
// map to draw a zone on, and the horizon and interval. Every edit goes through the screen's model.
ColumnLayout {
    id: root

    required property WeatherDownloadViewModel model
    property bool mapAvailable: false
    property string noMapHelp
    /** The zone editor of the map beside the screen; none when the host shows a map of its own. */
    property ZoneMapEditor editor: null

    signal drawOnMap()

    spacing: 10

    RowLayout {
        Layout.fillWidth: true
        spacing: 6
        ZoneTextField {
            id: nameField
            objectName: "weatherBundleNameField"
            Layout.fillWidth: true
            text: root.model.bundleName
            placeholder: "Nom du bundle, ex. week-end en mer d’Iroise"
            Accessible.name: "Nom du bundle"
            onEdited: (typed) => root.model.setBundleName(typed)
            // the field shows what is saved: no more than the name keeps
            Binding {
                target: nameField.input
                property: "maximumLength"
                value: root.model.nameLength
            }
        }
        // the copy comes in before the save once the bundle is saved: the save stays where it was,
        // so a second click at the same place never saves a copy
        PLIconButton {
            objectName: "weatherCopyBundle"
            visible: root.model.canCopy
            symbol: "doc.on.doc"
            label: "Enregistrer une copie du bundle"
            frameWidth: 32
            frameHeight: 32
            onClicked: root.model.saveBundle(true)
        }
        PLIconButton {
            objectName: "weatherSaveBundle"
            symbol: "square.and.arrow.down"
            label: "Enregistrer le bundle"
            frameWidth: 32
            frameHeight: 32
            enabled: root.model.canSave
            onClicked: root.model.saveBundle(false)
        }
    }
    Text {
        objectName: "weatherUnsaved"
        visible: root.model.unsaved
        text: "Modifications non enregistrées"
        font: Theme.ui(12, Font.Normal)
        color: Theme.palette.warn
    }

    Column {
        Layout.fillWidth: true
        spacing: 6
        // without size, so the column leaves no room for it; a row is never lower than its buttons
        ZoneRowsGate {
            id: zoneRows
            model: root.model.zones
            rowHeight: 48
        }
        Repeater {
            objectName: "weatherZoneRows"
            model: zoneRows.rows
            delegate: Rectangle {
                id: zoneRow
                required property string zoneId
                required property int number
                required property string name
                required property string sizeLine
                required property string kind
                required property bool active
                objectName: "weatherZoneRow"
                width: parent ? parent.width : 0
                implicitHeight: zoneLine.implicitHeight + 16
                radius: 5
                color: zoneRow.active ? Qt.alpha(Theme.palette.brand, 0.08) : Theme.palette.panelAlt

                ColumnLayout {
                    id: zoneLine
                    anchors.fill: parent
                    anchors.margins: 8
                    spacing: 6
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 8
                        Rectangle {
                            Layout.alignment: Qt.AlignTop
                            implicitWidth: 22
                            implicitHeight: 22
                            radius: 11
                            color: Theme.palette.brand
                            Text {
                                anchors.centerIn: parent
                                text: zoneRow.number
                                font: Theme.mono(13, Font.DemiBold)
                                color: Theme.palette.onBrand
                            }
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 4
                            ZoneTextField {
                                objectName: "weatherZoneName"
                                Layout.fillWidth: true
                                text: zoneRow.name
                                placeholder: "Nom de la zone"
                                font: Theme.ui(14, Font.Medium)
                                Accessible.name: "Nom de la zone"
                                onEdited: (typed) => root.model.renameZone(zoneRow.zoneId, typed)
                            }
                            Text {
                                objectName: "weatherZoneSize"
                                Layout.fillWidth: true
                                text: zoneRow.sizeLine
                                textFormat: Text.PlainText
                                // the size and the position whole, on more lines when narrow
                                wrapMode: Text.Wrap
                                maximumLineCount: 3
                                elide: Text.ElideRight
                                font: Theme.ui(11, Font.Normal)
                                color: Theme.palette.inkMuted
                            }
                        }
                        PLIconButton {
                            objectName: "weatherZoneAdjust"
                            symbol: "pencil"
                            label: "Ajuster " + zoneRow.name + " sur la carte"
                            help: root.mapAvailable ? "" : root.noMapHelp
                            frameWidth: 32
                            frameHeight: 32
                            onClicked: {
                                if (root.editor) {
                                    root.editor.focus(zoneRow.zoneId)
                                    return
                                }
                                root.model.focusZone(zoneRow.zoneId)
                                if (root.mapAvailable)
                                    root.drawOnMap()
                            }
                        }
                        PLIconButton {
                            objectName: "weatherZoneDelete"
                            symbol: "xmark"
                            label: "Supprimer " + zoneRow.name
                            frameWidth: 32
                            frameHeight: 32
                            onClicked: root.model.removeZone(zoneRow.zoneId)
                        }
                    }
                    // the kind under the whole row: its three names uncut however narrow the card
                    PLSegmented {
                        objectName: "weatherZoneKind"
                        Layout.fillWidth: true
                        implicitHeight: 28
                        options: root.model.kindOptions()
                        selection: zoneRow.kind
                        onActivated: (value) => root.model.setZoneKind(zoneRow.zoneId, value)
                        Accessible.name: "Type"
                    }
                }
            }
        }
    }

    PLSecondaryButtonStyle {
        objectName: "weatherAddZone"
        text: root.model.addZoneText
        systemImage: "plus.viewfinder"
        enabled: root.mapAvailable
        onClicked: root.editor ? root.editor.startDrawing() : root.drawOnMap()
    }
    Text {
        objectName: "weatherNoMap"
        Layout.fillWidth: true
        visible: !root.mapAvailable
        text: root.noMapHelp
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: Theme.ui(11, Font.Normal)
        color: Theme.palette.inkMuted
    }

    PLEyebrow { text: "Horizon" }
    PLSegmented {
        objectName: "weatherHorizon"
        Layout.fillWidth: true
        options: root.model.horizonOptions()
        selection: root.model.hours
        onActivated: (value) => root.model.setHours(value)
    }
    PLEyebrow { text: "Une prévision toutes les" }
    PLSegmented {
        objectName: "weatherStep"
        Layout.fillWidth: true
        options: root.model.stepOptions()
        selection: root.model.stepHours
        onActivated: (value) => root.model.setStepHours(value)
    }
}
