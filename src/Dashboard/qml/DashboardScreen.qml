import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Kpis
import PelorinLink.Dashboard

// The dashboard: the page tabs with the new-page and display menus, the active page's grid or
// its empty card, the toast at the bottom and the page shortcuts. Every operation is the
// model's; the view lays out and passes gestures.
Rectangle {
    id: root

    property DashboardScreenModel model: DashboardScreenModel {}
    /** The engine read; the program's engine when none is given. */
    property KpiEngine engine: null
    readonly property int columns: pageArea.width >= 768 && pageArea.height <= pageArea.width ? 6 : 2

    objectName: "dashboardScreen"
    color: Theme.palette.canvas

    Component.onCompleted: root.model.appear()
    Binding {
        target: root.model
        property: "showing"
        value: root.visible
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Rectangle {
            objectName: "dashboardTabs"
            visible: !root.model.cockpit
            Layout.fillWidth: true
            implicitHeight: tabsRow.implicitHeight + 12
            color: Theme.palette.panelAlt
            Rectangle {
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                height: 1
                color: Theme.palette.line
            }
            RowLayout {
                id: tabsRow
                anchors.fill: parent
                anchors.leftMargin: 10
                anchors.rightMargin: 10
                anchors.topMargin: 6
                anchors.bottomMargin: 6
                spacing: 8

                ListView {
                    id: tabList
                    objectName: "pageTabs"
                    Layout.fillWidth: true
                    implicitHeight: 40
                    orientation: ListView.Horizontal
                    spacing: 4
                    clip: true
                    model: root.model.pages
                    currentIndex: root.model.activeIndex
                    onCurrentIndexChanged: positionViewAtIndex(currentIndex, ListView.Contain)
                    // A narrower bar keeps the active tab in sight.
                    onWidthChanged: if (currentIndex >= 0) positionViewAtIndex(currentIndex, ListView.Contain)
                    delegate: PageTab {
                        model: root.model
                        onRenameAsked: function (id, name) { renameDialog.ask(id, name) }
                        onDeleteAsked: deleteDialog.isPresented = true
                    }
                }
                PageMenus {
                    model: root.model
                }
            }
        }

        Loader {
            active: root.model.storeError.length > 0
            visible: active
            Layout.fillWidth: true
            Layout.margins: 10
            sourceComponent: PLBanner {
                objectName: "dashboardStoreError"
                tone: PLTone.Warn
                systemImage: "exclamationmark.triangle"
                message: root.model.storeError
            }
        }

        Item {
            id: pageArea
            objectName: "pageArea"
            Layout.fillWidth: true
            Layout.fillHeight: true
            // In cockpit mode the exit button stands above the tiles, not over a tile's figures.
            Layout.topMargin: root.model.cockpit ? cockpitExit.height + 4 : 0

            DashboardPageContent {
                anchors.fill: parent
                model: root.model
                engine: root.engine
                columns: root.columns
            }
        }
    }

    // The toast rides above the open sheets, which live on the overlay: what a change in a sheet
    // says is seen, and its "Annuler" reached, without closing the sheet.
    Popup {
        objectName: "toastLayer"
        visible: root.model.toastText !== ""
        z: 100
        modal: false
        focus: false
        closePolicy: Popup.NoAutoClose
        padding: 0
        width: Math.min(480, root.width - 32)
        x: (root.width - width) / 2
        y: root.height - height - 16
        background: null
        contentItem: DashboardToast {
            model: root.model
        }
    }

    PLButtonBase {
        id: cockpitExit
        implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset, implicitContentWidth + leftPadding + rightPadding)
        implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset, implicitContentHeight + topPadding + bottomPadding)
        objectName: "cockpitExit"
        visible: root.model.cockpit
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.margins: 10
        padding: 10
        focusRadius: 8
        text: qsTr("Quitter le mode cockpit")
        Accessible.name: text
        onClicked: root.model.cockpit = false
        background: PLGlass { cornerRadius: 8 }
        contentItem: PLSymbol {
            name: "arrow.down.right.and.arrow.up.left"
            size: 16
            color: Theme.palette.ink
        }
    }

    Shortcut {
        sequences: ["Ctrl+["]
        onActivated: root.model.step(-1)
    }
    Shortcut {
        sequences: ["Ctrl+]"]
        onActivated: root.model.step(1)
    }
    Shortcut {
        sequences: ["Ctrl+E"]
        onActivated: root.model.layoutEditing = !root.model.layoutEditing
    }
    Shortcut {
        sequences: ["Ctrl+Shift+N"]
        onActivated: root.model.showsPicker = true
    }

    InstrumentPickerSheet {
        model: root.model
        engine: root.engine
    }
    InstrumentSettingsSheet {
        model: root.model
        engine: root.engine
    }
    RenameDialog {
        id: renameDialog
        model: root.model
    }
    PLConfirmDialog {
        id: deleteDialog
        objectName: "pageDeleteDialog"
        title: qsTr("Supprimer la page")
        message: qsTr("Supprimer la page « %1 » et ses instruments ?").arg(root.model.activePageName)
        confirmTitle: qsTr("Supprimer")
        confirmTone: PLTone.Danger
        cancelTitle: qsTr("Annuler")
        onDismissed: isPresented = false
        onConfirmed: root.model.deletePage(root.model.activePageId)
    }
}
