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

    RtChoiceDialog {
        id: windySheet
        objectName: "windyInstallSheet"
        property bool remember: false
        presented: root.screenState.windyInstallOpen
        title: "Ouvrir le routage dans Windy"
        message: "Le routage s’affiche dans Windy grâce au plugin Pelorin. Installez-le une fois dans Windy (menu Plugins), puis continuez."
        onPresentedChanged: if (presented) windySheet.remember = false
        onDismissed: root.screenState.windyInstallOpen = false
        Button {
            objectName: "windyInstallLink"
            Layout.fillWidth: true
            visible: root.screen.windyInstallAddress.length > 0
            flat: true
            text: "Installer le plugin"
            onClicked: root.screen.openWindyInstall()
        }
        PLCheckBox {
            objectName: "windyRemember"
            Layout.fillWidth: true
            text: "Ne plus afficher"
            checked: windySheet.remember
            onToggled: windySheet.remember = checked
        }
        Button {
            objectName: "windyContinue"
            Layout.fillWidth: true
            text: "Continuer vers Windy"
            onClicked: root.screen.continueToWindy(windySheet.remember)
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
