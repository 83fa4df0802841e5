import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Routing
import PelorinLink.Routing.UI

// Everything modal of the routing screen, each shown while one field of the screen, its state,
// its store or its map says so: the library waypoint and pivot offers from the map, the
// refresh choice, the Windy plug-in hint, and the places of the roadbook and the comparison.
// The preference sheet is the planner form's own.
Item {
    id: root

    required property RoutingScreen screen
    readonly property RoutingScreenState screenState: root.screen.screenState

    RtChoiceDialog {
        objectName: "libraryDialog"
        presented: root.screen.libraryPresented
        title: root.screen.libraryTitle
        onDismissed: root.screen.dismissLibrary()
        Button {
            objectName: "libraryAdd"
            Layout.fillWidth: true
            enabled: root.screen.libraryCanAdd
            text: root.screen.libraryAddTitle
            onClicked: root.screen.addLibraryWaypoint()
        }
        Button {
            objectName: "libraryOrigin"
            Layout.fillWidth: true
            text: "Définir comme départ"
            onClicked: root.screen.setLibraryAsOrigin()
        }
        Button {
            objectName: "libraryDestination"
            Layout.fillWidth: true
            text: "Définir comme arrivée"
            onClicked: root.screen.setLibraryAsDestination()
        }
    }

    RtChoiceDialog {
        objectName: "pivotDialog"
        presented: root.screen.pivotPresented
        title: "Point de pivot"
        message: root.screen.pivotMessage
        onDismissed: root.screen.dismissPivot()
        Button {
            objectName: "pivotAdd"
            Layout.fillWidth: true
            text: "Ajouter un point de pivot"
            onClicked: root.screen.addPivot()
        }
    }

    // The refresh dialog of the store's refresh target: a choice leaves it open until the store
    // lets go of its target; Escape or a click beside it is its close button.
    Popup {
        id: refreshSheet
        objectName: "refreshDialog"
        readonly property bool presented: !!root.screen.refreshDialog && root.screen.refreshDialog.open
        modal: true
        focus: true
        parent: Overlay.overlay
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
        width: parent ? Math.min(420, parent.width - 32) : 420
        x: parent ? (parent.width - width) / 2 : 0
        y: parent ? Math.max(16, (parent.height - height) / 2) : 0
        padding: 0

        onPresentedChanged: refreshSheet.presented ? refreshSheet.open() : refreshSheet.close()
        Component.onCompleted: if (refreshSheet.presented) refreshSheet.open()
        onClosed: if (refreshSheet.presented) root.screen.refreshDialog.dismiss()

        contentItem: RtRefreshRoutingDialog {
            objectName: "refreshDialogCard"
            dialog: root.screen.refreshDialog
        }
    }

    // The Windy plug-in sheet: closed by its own buttons through its model, and by Escape or a
    // click beside it as by "Plus tard".
    Popup {
        id: windySheet
        objectName: "windyInstallSheet"
        readonly property bool presented: root.screenState.windyInstallOpen
        modal: true
        focus: true
        parent: Overlay.overlay
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
        width: parent ? Math.min(460, parent.width - 32) : 460
        x: parent ? (parent.width - width) / 2 : 0
        y: parent ? Math.max(16, (parent.height - height) / 2) : 0
        padding: 0

        onPresentedChanged: windySheet.presented ? windySheet.open() : windySheet.close()
        Component.onCompleted: if (windySheet.presented) windySheet.open()
        onClosed: if (windySheet.presented) root.screen.windyInstall.later()

        contentItem: RtWindyInstallSheet {
            objectName: "windyInstallSheetCard"
            windy: root.screen.windyInstall
        }
    }

    RtChoiceDialog {
        objectName: "roadbookSheet"
        presented: root.screenState.roadbookOpen
        title: "Carnet de route"
        onDismissed: root.screenState.roadbookOpen = false
        RtPanelPlaceholder {
            name: "Carnet de route"
        }
    }

    RtChoiceDialog {
        objectName: "comparisonSheet"
        presented: root.screenState.comparisonOpen
        title: "Comparaison des routes"
        onDismissed: root.screenState.comparisonOpen = false
        RtPanelPlaceholder {
            name: "Comparaison des routes"
        }
    }
}
