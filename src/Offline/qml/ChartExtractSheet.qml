import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Offline

// "Extrait régional": the zone (weather zones, sailing regions or degrees typed for a rectangle
// of one's own), the name, the zooms, the estimate of tiles and volume, and the button that
// hands the extract to the extract centre. Drawn over the list while the list's model has a
// sheet open; "Fermer" and the backdrop close it.
Item {
    id: root

    property ChartExtractSheetModel sheet: null
    readonly property bool shown: root.sheet !== null

    objectName: "extractSheet"
    visible: shown
    Keys.forwardTo: [sheetKeys]

    SheetKeys {
        id: sheetKeys
        sheet: root
        shown: root.shown
        onEscaped: if (root.sheet) root.sheet.close()
    }

    component Section: ColumnLayout {
        property string header
        Layout.fillWidth: true
        spacing: 8
        Text {
            visible: parent.header !== ""
            text: parent.header
            textFormat: Text.PlainText
            font: Theme.ui(12, Font.DemiBold)
            color: Theme.palette.inkMuted
        }
    }
    component Muted: Text {
        Layout.fillWidth: true
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
        font: Theme.ui(12, Font.Normal)
        color: Theme.palette.inkMuted
    }
    component Degree: RowLayout {
        id: degree
        required property string label
        required property string value
        required property int edge
        required property ChartExtractSheetModel sheet
        Layout.fillWidth: true
        spacing: 8
        Text {
            Layout.preferredWidth: 60
            text: degree.label
            textFormat: Text.PlainText
            font: Theme.ui(13, Font.Normal)
            color: Theme.palette.ink
        }
        ZoneTextField {
            objectName: "extractDegree" + degree.label
            Layout.fillWidth: true
            text: degree.value
            placeholder: degree.label
            horizontalAlignment: TextInput.AlignRight
            Accessible.name: degree.label
            onEdited: (typed) => degree.sheet.setCustom(degree.edge, typed)
        }
    }
    component Stepper: RowLayout {
        id: stepper
        required property string title
        property bool canLower: true
        property bool canRaise: true
        signal stepped(int delta)
        Layout.fillWidth: true
        spacing: 6
        Text {
            Layout.fillWidth: true
            text: stepper.title
            textFormat: Text.PlainText
            font: Theme.ui(13, Font.Normal)
            color: Theme.palette.ink
        }
        PLIconButton {
            objectName: stepper.objectName + "Lower"
            symbol: "minus"
            label: "Diminuer"
            enabled: stepper.canLower
            frameWidth: 32
            frameHeight: 32
            onClicked: stepper.stepped(-1)
        }
        PLIconButton {
            objectName: stepper.objectName + "Raise"
            symbol: "plus"
            label: "Augmenter"
            enabled: stepper.canRaise
            frameWidth: 32
            frameHeight: 32
            onClicked: stepper.stepped(1)
        }
    }

    Rectangle {
        anchors.fill: parent
        color: "#000000"
        opacity: 0.35
        MouseArea {
            anchors.fill: parent
            onClicked: if (root.sheet) root.sheet.close()
        }
    }

    Rectangle {
        objectName: "extractCard"
        anchors.centerIn: parent
        width: Math.min(parent.width - 32, 520)
        height: Math.min(parent.height - 32, Math.max(560, content.implicitHeight + 32))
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
                spacing: 16
                visible: root.sheet !== null

                RowLayout {
                    Layout.fillWidth: true
                    PLIconButton {
                        objectName: "extractClose"
                        text: "Fermer"
                        label: "Fermer"
                        onClicked: root.sheet.close()
                    }
                    Text {
                        Layout.fillWidth: true
                        text: "Extrait régional"
                        textFormat: Text.PlainText
                        horizontalAlignment: Text.AlignHCenter
                        font: Theme.ui(15, Font.DemiBold)
                        color: Theme.palette.ink
                    }
                    Item { implicitWidth: 60 }
                }

                Section {
                    Text {
                        objectName: "extractArchiveTitle"
                        Layout.fillWidth: true
                        text: root.sheet ? root.sheet.title : ""
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        maximumLineCount: 3
                        elide: Text.ElideRight
                        font: Theme.ui(15, Font.DemiBold)
                        color: Theme.palette.ink
                    }
                    Muted {
                        text: "Seules les tuiles de la zone et des zooms choisis sont téléchargées, puis assemblées en une carte locale valide."
                    }
                }

                Section {
                    header: "Zone"
                    Flow {
                        objectName: "extractZones"
                        Layout.fillWidth: true
                        spacing: 6
                        Repeater {
                            model: root.sheet ? root.sheet.options : []
                            delegate: PLChip {
                                id: zoneChip
                                required property chartExtractZoneChoice modelData
                                objectName: "extractZone"
                                text: zoneChip.modelData.name
                                selected: root.sheet !== null && root.sheet.source === zoneChip.modelData.id
                                onClicked: root.sheet.source = zoneChip.modelData.id
                            }
                        }
                        PLChip {
                            objectName: "extractCustom"
                            text: "Emprise personnalisée"
                            selected: root.sheet !== null && root.sheet.source === "custom"
                            onClicked: root.sheet.source = "custom"
                        }
                    }
                    ColumnLayout {
                        objectName: "extractDegrees"
                        Layout.fillWidth: true
                        visible: root.sheet !== null && root.sheet.source === "custom"
                        spacing: 6
                        Degree { label: "Sud"; value: root.sheet ? root.sheet.south : ""; edge: ChartExtractSheetModel.South; sheet: root.sheet }
                        Degree { label: "Nord"; value: root.sheet ? root.sheet.north : ""; edge: ChartExtractSheetModel.North; sheet: root.sheet }
                        Degree { label: "Ouest"; value: root.sheet ? root.sheet.west : ""; edge: ChartExtractSheetModel.West; sheet: root.sheet }
                        Degree { label: "Est"; value: root.sheet ? root.sheet.east : ""; edge: ChartExtractSheetModel.East; sheet: root.sheet }
                        Text {
                            objectName: "extractCustomProblem"
                            Layout.fillWidth: true
                            visible: text !== ""
                            text: root.sheet ? root.sheet.customProblem : ""
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            font: Theme.ui(12, Font.Normal)
                            color: Theme.palette.danger
                        }
                    }
                    ZoneTextField {
                        objectName: "extractNameField"
                        Layout.fillWidth: true
                        text: root.sheet ? root.sheet.name : ""
                        placeholder: "Nom de l’extrait (facultatif)"
                        Accessible.name: "Nom de l’extrait (facultatif)"
                        onEdited: (typed) => root.sheet.name = typed
                    }
                    Muted {
                        objectName: "extractSize"
                        visible: text !== ""
                        text: root.sheet ? root.sheet.sizeText : ""
                    }
                }

                Section {
                    header: "Zooms"
                    Stepper {
                        objectName: "extractMinZoom"
                        title: "Zoom minimal : " + (root.sheet ? root.sheet.minZoom : 0)
                        canLower: root.sheet !== null && root.sheet.minZoom > root.sheet.lowestZoom
                        canRaise: root.sheet !== null && root.sheet.minZoom < root.sheet.maxZoom
                        onStepped: (delta) => root.sheet.stepMinZoom(delta)
                    }
                    Stepper {
                        objectName: "extractMaxZoom"
                        title: "Zoom maximal : " + (root.sheet ? root.sheet.maxZoom : 0)
                        canLower: root.sheet !== null && root.sheet.maxZoom > root.sheet.minZoom
                        canRaise: root.sheet !== null && root.sheet.maxZoom < root.sheet.highestZoom
                        onStepped: (delta) => root.sheet.stepMaxZoom(delta)
                    }
                    Muted {
                        text: "z16 donne le détail des ports ; z12 suffit pour la navigation côtière."
                        font: Theme.ui(11, Font.Normal)
                    }
                }

                Section {
                    header: "Estimation"
                    BusyIndicator {
                        objectName: "extractPlanning"
                        visible: root.sheet !== null && root.sheet.planning
                        running: visible
                        implicitWidth: 20
                        implicitHeight: 20
                    }
                    PLRow {
                        objectName: "extractTiles"
                        visible: root.sheet !== null && root.sheet.hasPlan
                        label: "Tuiles"
                        value: root.sheet ? root.sheet.tilesText : ""
                    }
                    PLRow {
                        objectName: "extractVolume"
                        visible: root.sheet !== null && root.sheet.hasPlan
                        label: "Volume"
                        value: root.sheet ? root.sheet.volumeText : ""
                    }
                    Text {
                        objectName: "extractError"
                        Layout.fillWidth: true
                        visible: text !== ""
                        text: root.sheet ? root.sheet.error : ""
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font: Theme.ui(13, Font.Normal)
                        color: Theme.palette.danger
                    }
                    Text {
                        objectName: "extractBlocked"
                        Layout.fillWidth: true
                        visible: text !== ""
                        text: root.sheet ? root.sheet.blockReason : ""
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font: Theme.ui(12, Font.Normal)
                        color: Theme.palette.warn
                    }
                    DownloadWarnings {
                        Layout.fillWidth: true
                        bytes: root.sheet ? root.sheet.tileBytes : null
                    }
                    PLSecondaryButtonStyle {
                        objectName: "extractEstimate"
                        text: "Estimer"
                        systemImage: "gauge"
                        enabled: root.sheet !== null && root.sheet.canEstimate
                        onClicked: root.sheet.estimate()
                    }
                }

                Section {
                    Muted {
                        text: "L’extraction se fait pendant que le programme est ouvert. Elle remplace la carte complète dans la zone tant que celle-ci n’est pas téléchargée."
                        font: Theme.ui(11, Font.Normal)
                    }
                    PLPrimaryButtonStyle {
                        objectName: "extractStart"
                        text: root.sheet ? root.sheet.extractTitle : ""
                        tone: PLTone.Brand
                        enabled: root.sheet !== null && root.sheet.canExtract
                        onClicked: root.sheet.extract()
                    }
                }
            }
        }
    }
}
