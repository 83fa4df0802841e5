import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Waypoints
import PelorinLink.Settings

// "Tracker & connexion": the selected vessel's tracker configuration edited key by key and
// applied with one button, its online state, then the SIM data usage with its daily chart.
ColumnLayout {
    id: root
    objectName: "trackerSettings"

    readonly property TrackerSettingsModel model: tracker

    spacing: 18

    TrackerSettingsModel {
        id: tracker
    }
    Component.onCompleted: tracker.load()

    component Caption: Text {
        width: parent ? parent.width : implicitWidth
        textFormat: Text.PlainText
        font: Theme.ui(11, Font.Normal)
        color: Theme.palette.inkMuted
        wrapMode: Text.Wrap
    }
    component NumberRow: RowLayout {
        id: numberRow
        required property TrackerSettingsModel settings
        property alias label: label.text
        property string key
        property alias unit: unit.text
        width: parent ? parent.width : implicitWidth
        spacing: 10
        Text {
            id: label
            Layout.fillWidth: true
            textFormat: Text.PlainText
            font: Theme.ui(13, Font.Normal)
            color: Theme.palette.ink
        }
        ZoneTextField {
            id: entry
            objectName: "trackerField_" + numberRow.key
            Layout.preferredWidth: 100
            horizontalAlignment: TextInput.AlignRight
            Accessible.name: label.text
            text: numberRow.settings.shownNumbers >= 0 ? numberRow.settings.numberText(numberRow.key) : ""
            onEdited: typed => numberRow.settings.setNumber(numberRow.key, typed)
        }
        Connections {
            target: entry.input
            // leaving the field shows the number as it was kept, held to its range
            function onActiveFocusChanged() {
                if (!entry.input.activeFocus)
                    numberRow.settings.showNumbers()
            }
        }
        Text {
            id: unit
            Layout.preferredWidth: 24
            textFormat: Text.PlainText
            font: Theme.ui(13, Font.Normal)
            color: Theme.palette.inkMuted
        }
    }

    SettingsFormSection {
        visible: !tracker.hasVessel
        Caption {
            objectName: "trackerNoVessel"
            font: Theme.ui(13, Font.Normal)
            text: "Associez un bateau à votre compte pour configurer son tracker."
        }
    }

    SettingsFormSection {
        objectName: "trackerSection"
        visible: tracker.hasVessel
        enabled: tracker.sectionEnabled
        header: tracker.configurationTitle
        footer: "Le tracker récupère la nouvelle configuration à son prochain envoi."

        RowLayout {
            width: parent.width
            spacing: 10
            Text {
                Layout.fillWidth: true
                text: "État"
                textFormat: Text.PlainText
                font: Theme.ui(13, Font.Normal)
                color: Theme.palette.ink
            }
            PLSymbol {
                name: tracker.online ? "dot.radiowaves.left.and.right" : "wifi.slash"
                size: 13
                color: tracker.online ? Theme.palette.ok : Theme.palette.inkMuted
            }
            Text {
                objectName: "trackerStatus"
                text: tracker.statusText
                textFormat: Text.PlainText
                font: Theme.ui(13, Font.Medium)
                color: tracker.online ? Theme.palette.ok : Theme.palette.inkMuted
            }
        }
        NumberRow {
            settings: tracker
            label: "Échantillonnage GNSS"
            key: "sampleIntervalSec"
            unit: "s"
        }
        NumberRow {
            settings: tracker
            label: "Fréquence d’envoi"
            key: "sendIntervalSec"
            unit: "s"
        }
        NumberRow {
            settings: tracker
            label: "Cache max (offline)"
            key: "cacheMaxPoints"
            unit: "pts"
        }
        Text {
            text: "Mode GNSS"
            textFormat: Text.PlainText
            font: Theme.ui(13, Font.DemiBold)
            color: Theme.palette.ink
        }
        SettingsChoiceList {
            objectName: "gnssModePicker"
            namePrefix: "gnssMode"
            Accessible.name: "Mode GNSS"
            options: tracker.gnssModes
            selection: tracker.gnssMode
            onActivated: value => tracker.setGnssMode(value)
        }
        SettingsSwitchRow {
            objectName: "trackerRecording"
            text: "Enregistrement"
            detail: "L’application échantillonne et envoie la télémétrie"
            value: tracker.recording
            onFlipped: on => tracker.setRecording(on)
        }
        Column {
            width: parent.width
            spacing: 4
            Text {
                text: "Numéro autorisé pour le secours SMS"
                textFormat: Text.PlainText
                font: Theme.ui(13, Font.Normal)
                color: Theme.palette.ink
            }
            ZoneTextField {
                objectName: "trackerSmsPhone"
                width: parent.width
                placeholder: "+33612345678"
                Accessible.name: "Numéro autorisé pour le secours SMS"
                text: tracker.shownNumbers >= 0 ? tracker.smsPhone : ""
                onEdited: typed => tracker.setSmsPhone(typed)
            }
            Caption {
                text: "Seul ce numéro peut utiliser STATUS, LOC, TRACK, REBOOT, UPDATE et les alertes de mouillage."
            }
            Caption {
                objectName: "trackerSmsError"
                visible: tracker.smsPhoneError.length > 0
                text: tracker.smsPhoneError
                color: Theme.palette.warn
            }
        }
        Text {
            objectName: "trackerError"
            width: parent.width
            visible: tracker.errorText.length > 0
            text: tracker.errorText
            textFormat: Text.PlainText
            font: Theme.ui(12, Font.Medium)
            color: Theme.palette.warn
            wrapMode: Text.Wrap
        }
        RowLayout {
            width: parent.width
            spacing: 10
            Text {
                objectName: "trackerRevision"
                text: tracker.revisionText
                textFormat: Text.PlainText
                font: Theme.mono(11, Font.Normal)
                color: Theme.palette.inkMuted
            }
            Text {
                objectName: "trackerApplied"
                visible: tracker.appliedShown
                text: "✓ appliqué"
                textFormat: Text.PlainText
                font: Theme.ui(11, Font.Medium)
                color: Theme.palette.ok
            }
            Item {
                Layout.fillWidth: true
            }
            PLPrimaryButtonStyle {
                objectName: "trackerApply"
                Layout.fillWidth: false
                font: Theme.ui(13, Font.DemiBold)
                text: tracker.applyText
                enabled: tracker.canApply
                onClicked: tracker.apply()
            }
        }
    }

    CellularUsageSection {
        visible: tracker.hasVessel
        model: tracker
    }
}
