import QtQuick
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Navigation

// The layers panel: what the navigation map draws — the base map with the marine chart's
// options, the weather layer and its fields, the navigation aids and the logbook's marks.
// Every control writes one model property or calls one operation of the model.
ColumnLayout {
    id: root

    required property NavigationModel model
    readonly property LayersPanelModel layers: layersModel

    spacing: 12

    LayersPanelModel {
        id: layersModel
        model: root.model
    }

    component Section: ColumnLayout {
        id: section
        property string title
        property alias action: actionPlace.data
        default property alias content: body.data

        Layout.fillWidth: true
        spacing: 6

        RowLayout {
            Layout.fillWidth: true
            PLEyebrow {
                Layout.fillWidth: true
                text: section.title
            }
            Item {
                id: actionPlace
                implicitWidth: childrenRect.width
                implicitHeight: childrenRect.height
            }
        }
        ColumnLayout {
            id: body
            Layout.fillWidth: true
            spacing: 6
        }
    }

    // One choice of the base map: the design system's chip from its leading edge, a detail under
    // its text.
    component Choice: PLChip {
        property string systemImage
        property bool active: false

        Layout.fillWidth: true
        symbol: systemImage
        selected: active
        leading: true
        offTint: Theme.palette.ink
        symbolSize: 14
        frameHeight: 48
        spacing: 8
        washOpacity: 0.12
        Accessible.role: Accessible.RadioButton
        Accessible.checkable: false
    }

    Section {
        title: "Fond de carte"

        RowLayout {
            Layout.fillWidth: true
            spacing: 6
            Choice {
                objectName: "baseStandard"
                text: "Standard"
                systemImage: "map"
                active: !root.model.marineChart
                onClicked: root.model.marineChart = false
            }
            Choice {
                objectName: "baseMarine"
                text: "Carte marine"
                detail: "SHOM · NOAA"
                systemImage: "anchor"
                active: root.model.marineChart
                onClicked: root.model.marineChart = true
            }
        }
        Rectangle {
            objectName: "chartOptions"
            Layout.fillWidth: true
            visible: root.model.marineChart
            implicitHeight: options.implicitHeight + 16
            radius: 6
            color: Theme.palette.panel

            MarineChartOptions {
                id: options
                anchors.fill: parent
                anchors.margins: 8
                layers: layersModel
            }
        }
    }

    Section {
        title: "Météo"
        action: PLButtonBase {
            id: modelButton
            objectName: "weatherModelButton"
            text: "Modèle"
            implicitWidth: modelRow.implicitWidth
            implicitHeight: modelRow.implicitHeight
            Accessible.name: text
            onClicked: layersModel.openWeatherPanel()
            contentItem: Row {
                id: modelRow
                spacing: 4
                PLSymbol {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "slider.horizontal.3"
                    size: 12
                    color: Theme.palette.brand
                }
                Text {
                    text: modelButton.text
                    textFormat: Text.PlainText
                    font: Theme.ui(12, Font.DemiBold)
                    color: Theme.palette.brand
                }
            }
        }

        LayersToggle {
            objectName: "forecastsToggle"
            text: "Prévisions"
            detail: layersModel.forecastDetail
            systemImage: "wind"
            checked: root.model.showWeather
            onToggled: root.model.showWeather = checked
        }
        Row {
            id: chipRow
            Layout.fillWidth: true
            spacing: 4
            Repeater {
                id: chipRepeater
                model: layersModel.chips
                delegate: PLButtonBase {
                    id: chip
                    required property navWeatherFieldRow modelData
                    readonly property bool active: layersModel.activeFields.indexOf(chip.modelData.id) >= 0
                    objectName: "fieldChip_" + chip.modelData.id
                    width: (chipRow.width - (chipRepeater.count - 1) * chipRow.spacing) / chipRepeater.count
                    implicitHeight: 48
                    Accessible.name: chip.modelData.label
                    Accessible.role: Accessible.CheckBox
                    Accessible.checked: active
                    onClicked: root.model.toggleField(chip.modelData.id)
                    contentItem: Column {
                        spacing: 2
                        topPadding: 6
                        PLSymbol {
                            anchors.horizontalCenter: parent.horizontalCenter
                            name: chip.modelData.systemImage
                            size: 15
                            color: chip.active ? Theme.palette.brand : Theme.palette.inkMuted
                        }
                        Text {
                            width: parent.width
                            horizontalAlignment: Text.AlignHCenter
                            text: chip.modelData.label
                            textFormat: Text.PlainText
                            font: Theme.ui(10, Font.DemiBold)
                            fontSizeMode: Text.HorizontalFit
                            minimumPixelSize: Math.floor(font.pixelSize * 0.7)
                            color: chip.active ? Theme.palette.brand : Theme.palette.inkMuted
                        }
                    }
                    background: Rectangle {
                        radius: 6
                        color: chip.active ? Qt.rgba(Theme.palette.brand.r, Theme.palette.brand.g, Theme.palette.brand.b, 0.12) : "transparent"
                        border.width: 1
                        border.color: chip.active ? Qt.rgba(Theme.palette.brand.r, Theme.palette.brand.g, Theme.palette.brand.b, 0.4) : Theme.palette.line
                    }
                }
            }
        }
        LayersToggle {
            objectName: "observedToggle"
            text: "Vent observé"
            detail: "Stations et bouées"
            systemImage: "sensor"
            checked: layersModel.observedOn
            onToggled: layersModel.setObserved(checked)
        }
    }

    Section {
        title: "Navigation"

        LayersToggle {
            objectName: "aisToggle"
            text: "Trafic AIS"
            detail: layersModel.aisDetail
            systemImage: "dot.radiowaves.left.and.right"
            enabled: root.model.aisAvailable
            checked: root.model.showAIS
            onToggled: root.model.showAIS = checked
        }
        RowLayout {
            objectName: "vectorRow"
            Layout.fillWidth: true
            PLSymbol {
                name: "safari"
                size: 15
                color: root.model.vectorMinutes > 0 ? Theme.palette.warn : Theme.palette.inkMuted
            }
            Text {
                Layout.fillWidth: true
                text: "Vecteur de route"
                textFormat: Text.PlainText
                font: Theme.ui(13, Font.DemiBold)
                color: Theme.palette.ink
            }
            VectorPicker {
                Layout.preferredWidth: 170
                model: root.model
            }
        }
        LayersToggle {
            objectName: "laylinesToggle"
            text: "Laylines"
            detail: layersModel.laylinesDetail
            systemImage: "arrow.triangle.branch"
            enabled: layersModel.hasActiveWaypoint
            checked: root.model.showLaylines
            onToggled: root.model.showLaylines = checked
        }
        LayersToggle {
            objectName: "waypointsToggle"
            text: "Waypoints"
            detail: layersModel.waypointsDetail
            systemImage: "mappin"
            checked: root.model.waypointsOnMap
            onToggled: root.model.waypointsOnMap = checked
        }
    }

    Section {
        title: "Livre de bord"

        LayersToggle {
            objectName: "mediaToggle"
            text: "Moments du carnet"
            detail: "Publications le long de la trace"
            systemImage: "photo"
            checked: root.model.mediaOnMap
            onToggled: root.model.mediaOnMap = checked
        }
        LayersToggle {
            objectName: "logbookToggle"
            visible: layersModel.logbookEnabled
            text: "Entrées du journal"
            detail: "Les MOB restent toujours visibles"
            systemImage: "book.pages"
            checked: root.model.logbookOnMap
            onToggled: root.model.logbookOnMap = checked
        }
    }
}
