import QtQuick
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Settings

// The routing waypoints pane: the kind and the soft radius given to new passage points, kept
// together in the synced interface state ("pelorin-routing-waypoints-v1"), which the routing
// screen reads when it adds a point (after the account's own "routingWaypointPreferences").
ColumnLayout {
    id: root
    objectName: "waypointSettings"

    spacing: 18

    SettingsFormSection {
        header: "Points de passage du routage"
        footer: "Le passage exact impose à la route de passer sur le point. La zone de passage la laisse traverser une zone autour de lui. Ces valeurs s’appliquent aux nouveaux waypoints."

        Text {
            width: parent.width
            text: "Type par défaut"
            textFormat: Text.PlainText
            font: Theme.ui(13, Font.DemiBold)
            color: Theme.palette.ink
        }
        SettingsChoiceList {
            objectName: "waypointKinds"
            namePrefix: "waypointKind"
            Accessible.name: "Type par défaut"
            options: SettingsPanes.waypointKinds
            selection: SettingsPanes.waypointKind
            onActivated: value => SettingsPanes.setWaypointKind(value)
        }
    }
    SettingsFormSection {
        footer: "Rayon autour du point. Une petite zone contraint davantage la route ; une grande zone lui donne plus de liberté."

        PLRow {
            objectName: "softRadiusRow"
            width: parent.width
            label: "Rayon de la zone par défaut"
            value: SettingsPanes.waypointRadiusText
        }
        RowLayout {
            width: parent.width
            spacing: 10

            Text {
                text: Qt.locale().decimalPoint === "," ? "0,2" : "0.2"
                textFormat: Text.PlainText
                font: Theme.ui(11, Font.Normal)
                color: Theme.palette.inkMuted
            }
            // in tenths of a mile, so that each step is one
            PLStepSlider {
                objectName: "softRadiusSlider"
                Layout.fillWidth: true
                Accessible.name: "Rayon de la zone par défaut"
                from: 2
                to: 30
                value: Math.round(SettingsPanes.waypointRadius * 10)
                onMoved: SettingsPanes.setWaypointRadius(value / 10)
            }
            Text {
                text: "3"
                textFormat: Text.PlainText
                font: Theme.ui(11, Font.Normal)
                color: Theme.palette.inkMuted
            }
        }
    }
}
