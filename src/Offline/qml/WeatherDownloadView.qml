import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Offline

// The offline weather download screen: the store's error and notice, the stored weather, the
// section selector (setup, bundles, presets), the section, and the summary with the download
// under every section; the preset editor opens over the window. From 700 of its own width the
// setup and data cards stand side by side.
// `drawOnMap` asks the host for a map to draw or adjust a zone on; without a host that has one
// the buttons that need it are disabled and say why.
Item {
    id: root

    /** The host's screen model (the offline centre keeps its own; the map panel makes one). */
    required property WeatherDownloadViewModel model
    property bool mapAvailable: root.editor !== null
    /** The zone editor of the map beside the screen, when the host has one. */
    property ZoneMapEditor editor: null
    readonly property bool regular: root.model.regular(root.width)
    readonly property weatherSummaryText summary: root.model.summary
    readonly property weatherStoredCard storedCard: root.model.storedCard
    readonly property string noMapHelp: "Ouvrez la carte de navigation pour tracer les zones."

    signal drawOnMap()

    objectName: "weatherDownloadView"
    implicitHeight: column.implicitHeight

    Component.onCompleted: root.model.appear()

    // What lies above the section switch (the stored card the first download brings, its rows
    // changing, the card going) moves what follows it. Once the screen is scrolled past the top
    // of the switch, the scroller round the screen moves by as much, so that what shows, and the
    // button the pointer is on, stays where it is; at the top, what comes shows where it comes.
    /**
     * The scroller the host shows the screen in: the nearest flickable round it, known by what it
     * has (Qt 6.4's QML cache compiler stops on this file where a property names the Flickable type).
     */
    readonly property var scroller: {
        for (let at = root.parent; at; at = at.parent) {
            if (at.contentItem !== undefined && at.contentY !== undefined && at.flicking !== undefined)
                return at
        }
        return null
    }
    /** Where the switch stood in the screen at the last layout. */
    property real sectionsAt: 0
    function keepInView() {
        const moved = sections.y - root.sectionsAt
        const was = root.sectionsAt
        root.sectionsAt = sections.y
        const flick = root.scroller
        if (moved === 0 || !flick || !root.visible || flick.dragging || flick.flicking)
            return
        // where the switch was in the scroller's content, against the top of what shows
        if (root.mapToItem(flick.contentItem, 0, was).y >= flick.contentY)
            return
        // The layout places the items before it tells its new height, so the content may not yet
        // have the room: the scroller's own return within bounds, when the height comes, keeps
        // what fits. Only where nothing else changes the height is that return made here.
        flick.contentY = Math.max(0, flick.contentY + moved)
        Qt.callLater(root.withinBounds)
    }
    function withinBounds() {
        const flick = root.scroller
        if (!flick || flick.dragging || flick.flicking)
            return
        const most = Math.max(0, flick.contentHeight - flick.height)
        if (flick.contentY > most)
            flick.contentY = most
    }

    component Muted: Text {
        Layout.fillWidth: true
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
        font: Theme.ui(12, Font.Normal)
        color: Theme.palette.inkMuted
    }

    // The store's notice ("Bundle enregistré…", a download's end) floats over the window's
    // foot: it comes while the user goes on, and moves nothing under the pointer. While a zone is
    // drawn the editor's hint shows it instead.
    Item {
        id: notice
        objectName: "weatherNotice"
        readonly property var hostWindow: root.Window.window
        onHostWindowChanged: if (hostWindow) parent = hostWindow.contentItem
        z: 900
        visible: root.visible && root.model.message !== "" && !(root.editor && root.editor.drawing)
        width: Math.min(parent ? parent.width - 32 : 0, 560)
        height: noticeRow.implicitHeight
        x: parent ? (parent.width - width) / 2 : 0
        y: parent ? parent.height - height - 16 : 0
        // it goes by itself after a while, so that it never stays over what lies under it
        Timer {
            interval: 6000
            running: notice.visible
            onTriggered: root.model.dismissMessage()
        }
        Rectangle {
            anchors.fill: parent
            anchors.margins: -1
            radius: 10
            color: Theme.palette.panel
        }
        RowLayout {
            id: noticeRow
            width: parent.width
            spacing: 4
            PLBanner {
                objectName: "weatherMessage"
                Layout.fillWidth: true
                tone: PLTone.Ok
                systemImage: "checkmark.circle"
                message: root.model.message
            }
            PLIconButton {
                objectName: "weatherMessageClose"
                symbol: "xmark"
                label: "Fermer le message"
                frameWidth: 32
                frameHeight: 32
                onClicked: root.model.dismissMessage()
            }
        }
    }

    ColumnLayout {
        id: column
        width: root.width
        spacing: 12

        PLBanner {
            objectName: "weatherError"
            Layout.fillWidth: true
            visible: root.model.error !== ""
            tone: PLTone.Danger
            systemImage: "exclamationmark.octagon"
            message: root.model.error
        }

        // stored weather
        PLCard {
            objectName: "weatherStoredCard"
            Layout.fillWidth: true
            visible: root.model.stored
            title: root.storedCard.title
            systemImage: root.storedCard.symbol
            Column {
                Layout.fillWidth: true
                spacing: 0
                Repeater {
                    model: root.storedCard.rows
                    // the label and its value on one line, or the value under its label where
                    // both do not fit (the map's narrow panel): nothing is cut
                    delegate: Item {
                        id: storedRow
                        required property weatherStoredLine modelData
                        readonly property string label: storedRow.modelData.label
                        readonly property string value: storedRow.modelData.value
                        readonly property bool oneLine: storedLabel.implicitWidth + 10 + storedValue.implicitWidth <= width
                        objectName: "weatherStoredRow"
                        width: parent ? parent.width : 0
                        implicitHeight: Math.max(28, storedLines.implicitHeight + (storedRow.oneLine ? 0 : 6))
                        Accessible.role: Accessible.StaticText
                        Accessible.name: storedRow.label + " " + storedRow.value
                        GridLayout {
                            id: storedLines
                            anchors.verticalCenter: parent.verticalCenter
                            width: parent.width
                            columns: storedRow.oneLine ? 2 : 1
                            columnSpacing: 10
                            rowSpacing: 0
                            Text {
                                id: storedLabel
                                Layout.fillWidth: true
                                text: storedRow.label
                                textFormat: Text.PlainText
                                wrapMode: Text.Wrap
                                font: Theme.ui(15, Font.Normal)
                                color: Theme.palette.inkMuted
                            }
                            Text {
                                id: storedValue
                                objectName: "rowValue"
                                Layout.alignment: storedRow.oneLine ? Qt.AlignRight : Qt.AlignLeft
                                Layout.maximumWidth: storedRow.width
                                text: storedRow.value
                                textFormat: Text.PlainText
                                wrapMode: Text.Wrap
                                font: Theme.mono(15, Font.Medium)
                                color: Theme.palette.ink
                            }
                        }
                    }
                }
            }
            // stored files cut or changed on disk: said, and the download offered again
            PLBanner {
                objectName: "weatherStoredDamage"
                Layout.fillWidth: true
                visible: root.storedCard.damage !== ""
                tone: PLTone.Danger
                systemImage: "exclamationmark.octagon"
                message: root.storedCard.damage
            }
            PLPrimaryButtonStyle {
                objectName: "weatherStoredDownloadAgain"
                visible: root.storedCard.damage !== ""
                text: "Télécharger à nouveau"
                systemImage: "arrow.down.circle"
                enabled: root.storedCard.canRefresh
                onClicked: root.model.refreshStored()
            }
            Column {
                Layout.fillWidth: true
                spacing: 6
                Repeater {
                    model: root.storedCard.warnings
                    delegate: PLBanner {
                        id: storedWarning
                        required property string modelData
                        width: parent ? parent.width : 0
                        tone: PLTone.Warn
                        systemImage: "exclamationmark.triangle"
                        message: storedWarning.modelData
                    }
                }
            }
            PLSwitch {
                id: preferSwitch
                objectName: "weatherPrefersOffline"
                Layout.fillWidth: true
                text: "Naviguer sur la météo téléchargée"
                checked: root.model.prefersOffline
                onToggled: root.model.setPrefersOffline(preferSwitch.checked)
                contentItem: ColumnLayout {
                    spacing: 2
                    Text {
                        Layout.fillWidth: true
                        Layout.rightMargin: preferSwitch.indicator.width + preferSwitch.spacing
                        text: preferSwitch.text
                        wrapMode: Text.Wrap
                        font: Theme.ui(14, Font.Medium)
                        color: Theme.palette.ink
                    }
                    Text {
                        Layout.fillWidth: true
                        Layout.rightMargin: preferSwitch.indicator.width + preferSwitch.spacing
                        text: "Même avec du réseau : économise une liaison satellite ou cellulaire."
                        wrapMode: Text.Wrap
                        font: Theme.ui(12, Font.Normal)
                        color: Theme.palette.inkMuted
                    }
                }
            }
            // the refresh and the trash side by side, the trash under it where both do not fit
            GridLayout {
                id: refreshRow
                // the label, its symbol and the padding at the button's full face
                readonly property real fullRefreshWidth: Theme.widestUiText([refreshButton.text], 15, Font.Medium) + 24 + 24
                Layout.fillWidth: true
                columns: refreshButton.implicitWidth + 8 + 36 <= width ? 2 : 1
                columnSpacing: 8
                rowSpacing: 8
                PLSecondaryButtonStyle {
                    id: refreshButton
                    objectName: "weatherStoredRefresh"
                    text: "Actualiser avec le dernier run"
                    // a smaller face where the whole row is narrower than the label: it is never cut
                    font: Theme.ui(refreshRow.fullRefreshWidth <= refreshRow.width ? 15 : 13, Font.Medium)
                    systemImage: "arrow.clockwise"
                    enabled: root.storedCard.canRefresh
                    onClicked: root.model.refreshStored()
                }
                PLIconButton {
                    objectName: "weatherStoredDelete"
                    symbol: "trash"
                    label: "Supprimer la météo téléchargée"
                    tint: Theme.palette.danger
                    frameWidth: 36
                    frameHeight: 36
                    enabled: root.storedCard.canDelete
                    onClicked: root.model.confirmDelete = true
                }
            }
        }

        PLSegmented {
            id: sections
            objectName: "weatherSections"
            onYChanged: root.keepInView()
            Layout.fillWidth: true
            options: root.model.tabs
            selection: root.model.tab
            onActivated: (value) => root.model.tab = value
        }

        // setup and data, side by side when wide
        GridLayout {
            objectName: "weatherPrepare"
            Layout.fillWidth: true
            visible: root.model.tab !== 1 && root.model.tab !== 2
            columns: root.regular ? 2 : 1
            columnSpacing: 12
            rowSpacing: 12

            PLCard {
                objectName: "weatherSetupCard"
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignTop
                Layout.preferredWidth: 1
                title: "Zones et horizon"
                systemImage: "square.dashed"
                enabled: !root.model.downloading
                WeatherSetupCard {
                    Layout.fillWidth: true
                    model: root.model
                    mapAvailable: root.mapAvailable
                    noMapHelp: root.noMapHelp
                    editor: root.editor
                    onDrawOnMap: root.drawOnMap()
                }
            }
            PLCard {
                objectName: "weatherDataCard"
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignTop
                Layout.preferredWidth: 1
                title: "Données"
                systemImage: "cloud.sun"
                enabled: !root.model.downloading
                WeatherDataCard {
                    Layout.fillWidth: true
                    model: root.model
                }
            }
        }

        PLCard {
            objectName: "weatherBundlesCard"
            Layout.fillWidth: true
            visible: root.model.tab === 1
            title: "Mes bundles"
            systemImage: "square.stack.3d.up"
            PLEmptyState {
                objectName: "weatherNoBundle"
                Layout.fillWidth: true
                visible: root.model.bundles.length === 0
                systemImage: "square.stack.3d.up"
                title: "Aucun bundle"
                message: "Préparez des zones et des données, nommez-les puis enregistrez-les pour les relancer en un geste."
            }
            Column {
                Layout.fillWidth: true
                spacing: 8
                Repeater {
                    // made only while its section shows
                    model: root.model.tab === 1 ? root.model.bundles : []
                    delegate: ColumnLayout {
                        id: bundleRow
                        required property weatherBundleRow modelData
                        objectName: "weatherBundleRow"
                        width: parent ? parent.width : 0
                        spacing: 6
                        RowLayout {
                            spacing: 8
                            Text {
                                objectName: "weatherBundleName"
                                Layout.fillWidth: true
                                text: bundleRow.modelData.name
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                font: Theme.ui(15, Font.DemiBold)
                                color: Theme.palette.ink
                            }
                            Text {
                                objectName: "weatherBundleOnDevice"
                                visible: bundleRow.modelData.onDevice
                                text: "Sur l’appareil"
                                font: Theme.ui(11, Font.Medium)
                                color: Theme.palette.ok
                            }
                        }
                        Muted { text: bundleRow.modelData.line }
                        Muted { text: bundleRow.modelData.layers; visible: text !== "" }
                        RowLayout {
                            spacing: 8
                            PLPrimaryButtonStyle {
                                objectName: "weatherBundleRefresh"
                                text: "Actualiser"
                                systemImage: "arrow.clockwise"
                                enabled: bundleRow.modelData.canRefresh
                                onClicked: root.model.refreshBundle(bundleRow.modelData.id)
                            }
                            PLSecondaryButtonStyle {
                                objectName: "weatherBundleEdit"
                                text: "Modifier"
                                systemImage: "pencil"
                                enabled: bundleRow.modelData.canAct
                                onClicked: root.model.editBundle(bundleRow.modelData.id)
                            }
                            PLIconButton {
                                objectName: "weatherBundleDelete"
                                symbol: "trash"
                                label: "Supprimer le bundle " + bundleRow.modelData.name
                                frameWidth: 36
                                frameHeight: 36
                                enabled: bundleRow.modelData.canAct
                                onClicked: root.model.askDeleteBundle(bundleRow.modelData.id)
                            }
                        }
                    }
                }
            }
            PLSecondaryButtonStyle {
                objectName: "weatherNewBundle"
                text: "Nouveau bundle"
                systemImage: "plus"
                enabled: !root.model.downloading
                onClicked: root.model.newBundle()
            }
        }

        PLCard {
            objectName: "weatherPresetsCard"
            Layout.fillWidth: true
            visible: root.model.tab === 2
            title: "Vos presets de téléchargement"
            systemImage: "slider.horizontal.3"
            WeatherPresetsCard {
                Layout.fillWidth: true
                model: root.model
            }
        }

        WeatherSummaryCard {
            Layout.fillWidth: true
            model: root.model
            summary: root.summary
        }
    }

    PLConfirmDialog {
        objectName: "weatherDeleteConfirm"
        // over the whole window once in one, never moved back while the window goes
        readonly property var hostWindow: root.Window.window
        onHostWindowChanged: if (hostWindow) parent = hostWindow.contentItem
        anchors.fill: parent
        z: 1000
        isPresented: root.model.confirmDelete
        title: "Supprimer la météo téléchargée ?"
        message: "La carte aura besoin du réseau jusqu’au prochain téléchargement."
        confirmTitle: "Supprimer"
        confirmTone: PLTone.Danger
        cancelTitle: "Annuler"
        onDismissed: root.model.confirmDelete = false
        onConfirmed: root.model.confirmDeleteStored()
    }
    PLConfirmDialog {
        objectName: "weatherBundleDeleteConfirm"
        readonly property var hostWindow: root.Window.window
        onHostWindowChanged: if (hostWindow) parent = hostWindow.contentItem
        anchors.fill: parent
        z: 1000
        isPresented: root.model.bundleToDelete !== ""
        title: "Supprimer ce bundle ?"
        message: "La météo déjà téléchargée reste sur l’appareil."
        confirmTitle: "Supprimer"
        confirmTone: PLTone.Danger
        cancelTitle: "Annuler"
        onDismissed: Qt.callLater(() => root.model.cancelDeleteBundle())
        onConfirmed: root.model.confirmDeleteBundle()
    }
    PresetEditor {
        // over the whole window once in one, never moved back while the window goes
        readonly property var hostWindow: root.Window.window
        onHostWindowChanged: if (hostWindow) parent = hostWindow.contentItem
        anchors.fill: parent
        z: 1000
        editor: root.model.presetEditor
    }
}
