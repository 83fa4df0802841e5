import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Waypoints

// The waypoint library panel of the navigation screen: a header (back control while a waypoint
// is edited, title, summary, import and GPX export), the tabs, and the tab's content: the
// waypoint lists, the exclusion zones or the route plans; while a draft is open, its editor.
// It counts itself as an open panel of the map's data layer while on screen.
Rectangle {
    id: root

    required property WaypointLibraryModel model
    /** The panel keeps to its low height while the map takes the taps. */
    readonly property bool compactHeight: root.model.compactHeight

    /** The zones view is made the first time its tab or a zone draft shows it. */
    property bool zonesShown: false

    function noteContent() {
        if (root.model.content === "zones")
            root.zonesShown = true
    }

    objectName: "waypointLibraryView"
    color: Theme.palette.panel

    Connections {
        target: root.model
        function onHeaderChanged() {
            root.noteContent()
        }
    }

    onVisibleChanged: visible ? root.model.appeared() : root.model.disappeared()
    Component.onCompleted: {
        root.noteContent()
        if (visible)
            root.model.appeared()
    }
    Component.onDestruction: root.model.disappeared()

    ColumnLayout {
        anchors.fill: parent
        spacing: 0
        visible: !root.model.importing

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 12
            Layout.rightMargin: 12
            Layout.topMargin: 10
            Layout.bottomMargin: 10
            spacing: 8

            ZoneIconButton {
                objectName: "waypointBack"
                visible: root.model.hasWaypointDraft
                symbol: "chevron.left"
                Accessible.name: "Retour à la liste"
                onClicked: root.model.back()
            }
            Shortcut {
                enabled: root.model.hasWaypointDraft && root.visible
                sequences: [StandardKey.Cancel]
                onActivated: root.model.back()
            }
            PLSymbol {
                visible: !root.model.hasWaypointDraft
                name: "mappin.and.ellipse"
                size: 16
                color: Theme.palette.brand
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 1

                Text {
                    objectName: "waypointsTitle"
                    Layout.fillWidth: true
                    text: root.model.title
                    textFormat: Text.PlainText
                    maximumLineCount: 1
                    elide: Text.ElideRight
                    font: Theme.ui(14, Font.DemiBold)
                    color: Theme.palette.ink
                }
                Text {
                    objectName: "waypointsSubtitle"
                    Layout.fillWidth: true
                    text: root.model.subtitle
                    textFormat: Text.PlainText
                    maximumLineCount: 1
                    elide: Text.ElideRight
                    font: Theme.ui(11, Font.Normal)
                    color: Theme.palette.inkMuted
                }
            }
            ZoneIconButton {
                objectName: "waypointsImport"
                visible: root.model.browsing && root.model.section === 0
                symbol: "square.and.arrow.down"
                Accessible.name: "Importer une image ou un document"
                ToolTip.visible: hovered
                ToolTip.text: "Importer une image ou un document"
                onClicked: root.model.importing = true
            }
            ZoneIconButton {
                id: exportButton
                objectName: "waypointsExport"
                visible: root.model.browsing && root.model.section === 0
                enabled: root.model.canExport && !root.model.exporting
                symbol: "square.and.arrow.up"
                Accessible.name: "Exporter en GPX"
                onClicked: exportMenu.popup(exportButton, 0, exportButton.height)
            }
            Menu {
                id: exportMenu
                objectName: "waypointsExportMenu"

                MenuItem {
                    objectName: "waypointsSaveGpx"
                    text: "&Enregistrer en GPX…"
                    onTriggered: root.model.exportLibrary()
                }
            }
        }
        PLSegmented {
            objectName: "waypointTabs"
            visible: root.model.browsing
            Layout.fillWidth: true
            Layout.leftMargin: 12
            Layout.rightMargin: 12
            Layout.bottomMargin: 8
            options: [{ value: 0, label: "Waypoints" }, { value: 1, label: "Zones d’exclusion" },
                      { value: 2, label: "Plans de route" }]
            selection: root.model.section
            onActivated: value => root.model.section = value
        }
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: Theme.palette.line
        }
        // Each part stays once made and only shows or hides: a part that switches the content
        // (a menu item opening the editor, a zone saved) is never destroyed under its own click.
        Item {
            objectName: "waypointContent"
            Layout.fillWidth: true
            Layout.fillHeight: true

            Loader {
                anchors.fill: parent
                active: root.zonesShown
                visible: root.model.content === "zones"
                sourceComponent: ExclusionZonesView {
                    model: ExclusionZonesModel {
                        engine: root.model.engine
                        standalone: false
                    }
                }
            }
            // The waypoint editor takes this place; the map and the long-press card edit the draft meanwhile.
            WaypointEditorView {
                objectName: "waypointEditorSlot"
                anchors.fill: parent
                visible: root.model.content === "editor"
                model: root.model.editor
                engine: root.model.engine
            }
            WaypointPlansList {
                anchors.fill: parent
                visible: root.model.content === "plans"
                model: root.model
            }
            WaypointListsArea {
                anchors.fill: parent
                visible: root.model.content === "lists"
                model: root.model
            }
        }
    }

    Loader {
        anchors.fill: parent
        active: root.model.importing && root.model.importModel !== null
        // the wizard's end (imported or closed) closes the sheet through the panel's model
        sourceComponent: WaypointImportView {
            model: root.model.importModel
        }
    }
    WaypointRenameAlert {
        model: root.model
    }
}
