import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Kpis
import PelorinLink.Dashboard

// The settings of the instrument the screen has open: the live preview, which keeps the tile's
// shortcuts, beside the form or above it when the sheet is too narrow, and the toolbar.
// Every control hands its edit to the screen at once; "Fermer", Return or Escape close the
// sheet with every change kept, "Supprimer" removes the instrument.
Popup {
    id: root

    property DashboardScreenModel model
    property KpiEngine engine: null

    objectName: "instrumentSettings"
    parent: Overlay.overlay
    anchors.centerIn: parent
    width: parent ? Math.min(860, parent.width - 40) : 860
    height: parent ? parent.height - 40 : 700
    modal: true
    padding: 0
    closePolicy: Popup.NoAutoClose
    // Closed by the user: the screen forgets the selection. Closed because the instrument went:
    // nothing to tell.
    onClosed: {
        if (settings.open)
            settings.close()
    }

    InstrumentSettingsModel {
        id: settings
        screen: root.model
        onOpenChanged: {
            if (settings.open)
                root.open()
            else
                root.close()
        }
        Component.onCompleted: {
            if (settings.open)
                root.open()
        }
    }

    background: Rectangle {
        radius: 14
        color: Theme.palette.canvas
        border.width: 1
        border.color: Theme.palette.line
    }

    component Field: ColumnLayout {
        property alias title: fieldTitle.text
        default property alias content: fieldContent.data
        Layout.fillWidth: true
        spacing: 6
        Text {
            id: fieldTitle
            textFormat: Text.PlainText
            font: Theme.ui(13, Font.DemiBold)
            color: Theme.palette.ink
        }
        ColumnLayout {
            id: fieldContent
            Layout.fillWidth: true
            spacing: 8
        }
    }
    component Toggle: PLSwitch {
        id: toggle
        property bool value
        property var write
        Layout.fillWidth: true
        font: Theme.ui(13, Font.Normal)
        checked: value
        onToggled: {
            toggle.write(toggle.checked)
            toggle.checked = Qt.binding(() => toggle.value)
        }
    }

    contentItem: ColumnLayout {
        spacing: 0

        Shortcut {
            sequences: [StandardKey.Cancel, "Return", "Enter"]
            enabled: root.visible && !kpiMenu.visible
            context: Qt.WindowShortcut
            onActivated: root.close()
        }
        RowLayout {
            Layout.fillWidth: true
            Layout.margins: 14
            spacing: 8

            SheetButton {
                objectName: "settingsDelete"
                text: qsTr("Supprimer")
                symbol: "trash"
                destructive: true
                onClicked: {
                    settings.remove()
                    root.close()
                }
            }
            Text {
                objectName: "settingsTitle"
                Layout.fillWidth: true
                text: settings.title
                textFormat: Text.PlainText
                font: Theme.ui(15, Font.DemiBold)
                color: Theme.palette.ink
                horizontalAlignment: Text.AlignHCenter
                elide: Text.ElideRight
            }
            SheetButton {
                objectName: "settingsClose"
                text: qsTr("Fermer")
                onClicked: root.close()
            }
        }
        Flickable {
            id: scroller
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentWidth: width
            contentHeight: arrangement.implicitHeight + 32
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar { policy: ScrollBar.AlwaysOn }

            GridLayout {
                id: arrangement
                // Side by side when the form keeps a usable width beside the preview.
                readonly property bool sideBySide: width >= 340 + 20 + 320
                objectName: sideBySide ? "settingsSideBySide" : "settingsStacked"
                x: 16
                y: 16
                width: scroller.width - 32
                columns: sideBySide ? 2 : 1
                columnSpacing: 20
                rowSpacing: 18

                Rectangle {
                    objectName: "settingsPreview"
                    Layout.alignment: arrangement.sideBySide ? Qt.AlignTop : Qt.AlignHCenter
                    Layout.preferredWidth: arrangement.sideBySide || settings.dial ? 340 : arrangement.width
                    Layout.maximumWidth: settings.dial || arrangement.sideBySide ? 340 : arrangement.width
                    Layout.fillWidth: !arrangement.sideBySide && !settings.dial
                    Layout.preferredHeight: settings.dial ? 320 : settings.type === "chart" ? 200 : 160
                    radius: 24
                    color: Theme.palette.panelAlt
                    border.width: 1
                    border.color: Theme.palette.line
                    Loader {
                        anchors.fill: parent
                        anchors.margins: settings.dial ? 8 : 1
                        active: settings.open
                        sourceComponent: InstrumentView {
                            item: settings.item
                            compact: false
                            engine: root.engine
                            change: function (next) { settings.change(next) }
                        }
                    }
                }

                ColumnLayout {
                    objectName: "settingsForm"
                    Layout.alignment: Qt.AlignTop
                    Layout.fillWidth: true
                    spacing: 16

                    Field {
                        visible: settings.type === "value" || settings.type === "chart"
                        title: qsTr("Indicateur")
                        PLButtonBase {
                            id: kpiButton
                            objectName: "settingsKpi"
                            Layout.fillWidth: true
                            implicitHeight: 34
                            text: settings.kpiText
                            Accessible.name: qsTr("Indicateur") + " : " + text
                            onClicked: kpiMenu.open()
                            background: Rectangle {
                                radius: 8
                                color: Theme.palette.panel
                                border.width: 1
                                border.color: Theme.palette.line
                            }
                            contentItem: RowLayout {
                                spacing: 6
                                Text {
                                    Layout.fillWidth: true
                                    Layout.leftMargin: 10
                                    text: kpiButton.text
                                    textFormat: Text.PlainText
                                    font: Theme.ui(13, Font.Normal)
                                    color: Theme.palette.ink
                                    elide: Text.ElideRight
                                }
                                PLSymbol {
                                    Layout.rightMargin: 10
                                    name: "chevron.down"
                                    size: 12
                                    color: Theme.palette.inkMuted
                                }
                            }
                            KpiMenu {
                                id: kpiMenu
                                y: kpiButton.height + 4
                                width: kpiButton.width
                                groups: settings.groups
                                onPicked: function (id) { settings.setKpi(id) }
                            }
                        }
                    }
                    Toggle {
                        objectName: "settingsSpark"
                        visible: settings.type === "value"
                        text: qsTr("Mini-graphique")
                        value: settings.spark
                        write: function (on) { settings.setSpark(on) }
                    }
                    Field {
                        visible: settings.type === "chart"
                        title: qsTr("Fenêtre")
                        PLSegmented {
                            objectName: "settingsWindow"
                            options: settings.windowOptions
                            selection: settings.windowMinutes
                            onActivated: function (value) { settings.setWindowMinutes(value) }
                        }
                    }
                    Field {
                        visible: settings.type === "chart"
                        title: qsTr("Moyenne glissante")
                        PLSegmented {
                            objectName: "settingsSmoothing"
                            options: settings.smoothingOptions
                            selection: settings.smoothingSeconds
                            onActivated: function (value) { settings.setSmoothingSeconds(value) }
                        }
                    }
                    Field {
                        visible: settings.type === "value" || settings.type === "chart"
                        title: settings.type === "chart" ? qsTr("Couleur de la courbe") : qsTr("Couleur")
                        ColorGrid {
                            objectName: "settingsColors"
                            Layout.fillWidth: true
                            automatic: settings.automaticColor
                            swatches: settings.swatches
                            onChosen: function (color) { settings.setColor(color) }
                        }
                    }
                    Field {
                        visible: settings.type === "wind"
                        title: qsTr("Angle de vent")
                        PLSegmented {
                            objectName: "settingsWindAngle"
                            options: settings.windAngleOptions
                            selection: settings.windAngle
                            onActivated: function (value) { settings.setWindAngle(value) }
                        }
                    }
                    Field {
                        visible: settings.type === "wind"
                        title: qsTr("Vitesse du bateau")
                        PLSegmented {
                            objectName: "settingsBoatSpeed"
                            options: settings.boatSpeedOptions
                            selection: settings.boatSpeed
                            onActivated: function (value) { settings.setBoatSpeed(value) }
                        }
                    }
                    Toggle {
                        objectName: "settingsSectors"
                        visible: settings.type === "wind"
                        text: qsTr("Secteurs de près et de portant")
                        value: settings.sectors
                        write: function (on) { settings.setSectors(on) }
                    }
                    Field {
                        visible: settings.type === "compass"
                        title: qsTr("Référence")
                        PLSegmented {
                            objectName: "settingsCourse"
                            options: settings.courseOptions
                            selection: settings.course
                            onActivated: function (value) { settings.setCourse(value) }
                        }
                    }
                    Toggle {
                        objectName: "settingsWaypointMarker"
                        visible: settings.dial
                        text: qsTr("Marqueur du waypoint actif")
                        value: settings.waypointMarker
                        write: function (on) { settings.setWaypointMarker(on) }
                    }
                    Field {
                        title: qsTr("Taille (cases)")
                        PLSegmented {
                            objectName: "settingsWidth"
                            options: settings.widthOptions
                            selection: settings.width
                            onActivated: function (value) { settings.setWidth(value) }
                        }
                        PLSegmented {
                            objectName: "settingsHeight"
                            options: settings.heightOptions
                            selection: settings.height
                            onActivated: function (value) { settings.setHeight(value) }
                        }
                    }
                    Text {
                        objectName: "settingsHint"
                        Layout.fillWidth: true
                        text: settings.hint
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font: Theme.ui(12, Font.Normal)
                        color: Theme.palette.inkMuted
                    }
                }
            }
        }
    }
}
