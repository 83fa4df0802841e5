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

    RtChoiceDialog {
        objectName: "refreshDialog"
        presented: root.screen.refreshPresented
        title: root.screen.refreshName
        message: "Recalculer ce routage avec la météo la plus récente."
        onDismissed: root.screen.dismissRefresh()
        Button {
            objectName: "refreshSoon"
            Layout.fillWidth: true
            text: "Départ au plus tôt"
            onClicked: root.screen.chooseRefresh("soon")
        }
        Button {
            objectName: "refreshHour"
            Layout.fillWidth: true
            text: "Départ dans une heure"
            onClicked: root.screen.chooseRefresh("hour")
        }
        Button {
            objectName: "refreshCompare"
            Layout.fillWidth: true
            text: "Comparer avec la route actuelle"
            onClicked: root.screen.chooseRefresh("compare")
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
