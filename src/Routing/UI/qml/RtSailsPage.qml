import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Routing.UI

// The sails page of the preference sheet: automatic sail choice, the sail-change penalty and
// up to 12 sails with their TWA and TWS ranges, each edit written into the presets at once.
ColumnLayout {
    id: root

    required property QtObject preferences
    readonly property var page: preferences.sailsPage

    spacing: 14

    RtHint {
        text: "Définissez les plages TWA et TWS utilisées pour choisir automatiquement la voile."
    }
    RowLayout {
        Layout.fillWidth: true

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2

            Text {
                text: "Sélection automatique des voiles"
                textFormat: Text.PlainText
                font: Theme.ui(13, Font.Bold)
                color: Theme.palette.ink
            }
            RtHint {
                text: "Le roadbook et la navigation afficheront la voile correspondant aux conditions."
            }
        }
        PLSwitch {
            objectName: "sailsSwitch"
            Accessible.name: "Sélection automatique des voiles"
            checked: root.page.enabled ?? false
            onToggled: root.preferences.setSailConfigurationEnabled(checked)
        }
    }
    Rectangle {
        objectName: "penaltyCard"
        Layout.fillWidth: true
        implicitHeight: penalty.implicitHeight + 20
        radius: 8
        color: Qt.alpha(Theme.palette.brand, 0.05)

        ColumnLayout {
            id: penalty
            x: 10
            y: 10
            width: parent.width - 20
            spacing: 4

            Text {
                text: "Pénalité de changement de voile"
                textFormat: Text.PlainText
                font: Theme.ui(12, Font.Bold)
                color: Theme.palette.ink
            }
            RtHint {
                text: "Temps ajouté lors du remplacement d’une voile. Le routage ne changera de voile que si le gain attendu justifie cette perte de temps."
            }
            RtNumberField {
                objectName: "penaltyField"
                Layout.fillWidth: false
                Layout.preferredWidth: 130
                value: root.page.penalty ?? 0
                from: 0
                to: 60
                step: 1
                unit: "min"
                accessibleName: "Pénalité de changement de voile"
                onCommitted: value => root.preferences.setSailChangePenalty(value)
            }
        }
    }
    // Rows rebuilt by the Repeater stay in a positioner (see docs/ARCHITECTURE.md).
    Column {
        objectName: "sailCards"
        Layout.fillWidth: true
        visible: root.page.enabled ?? false
        spacing: 14

        // By count, so that an edit (a name being typed) keeps its card and the card its focus.
        Repeater {
            model: (root.page.sails ?? []).length

            delegate: RtSailCard {
                required property int index
                width: parent.width
                sail: root.page.sails[index] ?? ({})
                preferences: root.preferences
            }
        }
    }
    Button {
        objectName: "addSailButton"
        Layout.fillWidth: true
        Layout.minimumHeight: 36
        visible: root.page.enabled ?? false
        enabled: root.page.canAdd ?? false
        text: "+  Ajouter une voile"
        onClicked: root.preferences.addSail()
    }
    RtHint {
        visible: root.page.enabled ?? false
        text: "En cas de chevauchement, la plage compatible la plus précise est utilisée. Les points sans voile compatible seront indiqués « Hors plage »."
    }
    RtHint {
        objectName: "sailsOffHint"
        Layout.topMargin: 24
        Layout.bottomMargin: 24
        visible: !(root.page.enabled ?? false)
        text: "Activez le module pour configurer les voiles et leurs plages d’utilisation."
    }
}
