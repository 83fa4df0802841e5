import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Routing.UI

// The routing planner form: route plans, start and arrival, passage points, departure, and the three settings cards, each
// edit written into the routing store at once. The screen places one in its side column and
// one, `compact`, in its bottom sheet, and presents the preference sheet on `preferencesSheet`
// ("sails", "polar", "weatherModels") when a card asks for it.
ColumnLayout {
    id: root

    property QtObject model
    property bool compact: false
    property alias preferencesSheet: planner.preferencesSheet
    property alias weatherOpen: planner.weatherOpen
    property alias advancedOpen: planner.advancedOpen
    property alias preferencesOpen: planner.preferencesOpen
    readonly property alias form: planner

    spacing: 12

    RoutingPlannerForm {
        id: planner
        store: root.model
        compact: root.compact
    }

    RtRoutePlansBar {
        objectName: "routePlansSlot"
        readonly property bool wanted: !root.compact
        visible: wanted
        model: root.model
    }
    RtLocationField {
        objectName: "originField"
        model: root.model
        end: "origin"
        label: "Départ"
        tint: planner.tints.origin
        offerBoat: planner.canUseBoat
        onMapPicked: planner.pickOnMap("origin")
        onBoatPicked: planner.useBoatAsOrigin()
    }
    RtLocationField {
        objectName: "destinationField"
        model: root.model
        end: "destination"
        label: "Arrivée"
        tint: planner.tints.destination
        offerSwap: planner.canSwap
        onMapPicked: planner.pickOnMap("destination")
        onSwapped: planner.swapEndpoints()
    }
    RtPassagePointsEditor {
        objectName: "passagePoints"
        model: root.model
        passage: planner.tints.passage
    }
    ColumnLayout {
        Layout.fillWidth: true
        spacing: 6

        PLEyebrow {
            text: "Date et heure de départ"
        }
        RowLayout {
            Layout.fillWidth: true

            PLDateTimePicker {
                id: departurePicker
                objectName: "departurePicker"
                accessibleName: "Date et heure de départ"
                boundToNow: true
                value: planner.departure
                onCommitted: value => planner.setDeparture(value)
            }
            Item {
                Layout.fillWidth: true
            }
            Button {
                objectName: "nextHour"
                text: "Prochaine heure"
                font: Theme.ui(12, Font.DemiBold)
                onClicked: planner.departNextHour()
            }
        }
    }
    RtBestStartCard {
        objectName: "bestStartSlot"
        model: root.model
    }
    RtRoutePlansBar {
        objectName: "compactRoutePlansSlot"
        readonly property bool wanted: root.compact
        visible: wanted
        model: root.model
    }
    ColumnLayout {
        objectName: "settingsSections"
        Layout.fillWidth: true
        spacing: 8
        Component.onCompleted: planner.settingsShown()

        RtSettingsSection {
            objectName: "weatherSection"
            title: "Modèle météo"
            description: "Modèles, isochrones et propulsion"
            summary: planner.weatherSummary
            expanded: planner.weatherOpen
            onToggled: planner.weatherOpen = !planner.weatherOpen

            RtWeatherSection {
                form: planner
            }
        }
        RtSettingsSection {
            objectName: "advancedSection"
            title: "Paramètre avancé de routage"
            description: "Bateau, polaire et données marines"
            summary: planner.advancedSummary
            expanded: planner.advancedOpen
            onToggled: planner.advancedOpen = !planner.advancedOpen

            RtAdvancedSection {
                form: planner
            }
        }
        RtSettingsSection {
            objectName: "preferencesSection"
            title: "Préférences"
            description: "Plage TWA, voiles et limites de sécurité"
            summary: planner.preferencesSummary
            expanded: planner.preferencesOpen
            onToggled: planner.preferencesOpen = !planner.preferencesOpen

            RtPreferencesSection {
                form: planner
            }
        }
    }

    // The preference sheet a card asks for, over the window; closing it clears the page.
    RoutingPreferencesView {
        objectName: "preferencesSheet"
        model: root.model
        sheet: planner.preferencesSheet
        onDismissed: planner.preferencesSheet = ""
    }
}
