import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Routing
import PelorinLink.Routing.UI

// Everything modal of the routing screen, each shown while one field of the screen, its state,
// its store or its map says so: the library waypoint and pivot offers from the map, the
// refresh choice, the Windy plug-in hint, the roadbook sheet and the comparison sheet.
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

    // The roadbook of the selected route, as wide as the window lets it: its width chooses
    // between the table and the list. Escape and "Fermer" close it.
    Popup {
        id: roadbookSheet
        objectName: "roadbookSheet"
        readonly property bool presented: root.screenState.roadbookOpen
        parent: Overlay.overlay
        modal: true
        focus: true
        padding: 0
        closePolicy: Popup.CloseOnEscape
        width: parent ? Math.min(1180, parent.width - 32) : 1180
        height: parent ? Math.min(860, parent.height - 32) : 860
        x: parent ? (parent.width - width) / 2 : 0
        y: parent ? (parent.height - height) / 2 : 0
        onPresentedChanged: roadbookSheet.presented ? roadbookSheet.open() : roadbookSheet.close()
        Component.onCompleted: if (roadbookSheet.presented) roadbookSheet.open()
        onClosed: root.screenState.roadbookOpen = false
        contentItem: RtRoadbookView {
            // the sheet's items are found under this name: the pop-up itself is no item
            objectName: "roadbookSheetCard"
            roadbook: root.screen.roadbookSheet
            onCloseRequested: roadbookSheet.close()
        }
    }

    // The comparison of the ticked routes, a sheet over most of the window; Escape, a click
    // beside it or "Fermer" close it.
    Popup {
        id: comparisonSheet
        objectName: "comparisonSheet"
        readonly property bool presented: root.screenState.comparisonOpen
        modal: true
        focus: true
        parent: Overlay.overlay
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
        width: parent ? Math.min(980, parent.width - 32) : 980
        height: parent ? parent.height - 48 : 700
        x: parent ? (parent.width - width) / 2 : 0
        y: 24
        padding: 0
        onPresentedChanged: comparisonSheet.presented ? comparisonSheet.open() : comparisonSheet.close()
        Component.onCompleted: if (comparisonSheet.presented) comparisonSheet.open()
        onClosed: if (comparisonSheet.presented) root.screenState.comparisonOpen = false
        onAboutToShow: comparisonView.scrollToTop()
        contentItem: RoutingComparisonView {
            id: comparisonView
            objectName: "comparisonSheetCard"
            comparison: root.screen.comparison
            onCloseRequested: comparisonSheet.close()
        }
    }
}
