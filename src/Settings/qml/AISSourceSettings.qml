import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Waypoints
import PelorinLink.Settings

// "Source AIS": whether the server has AIS for the boat, its MMSI, where its position comes
// from and the tracker freshness, saved (and primed on AIS) with one press; the live position
// then follows the source kept.
ColumnLayout {
    id: root
    objectName: "aisSourceSettings"

    readonly property AISSourceSettingsModel model: ais

    spacing: 18

    AISSourceSettingsModel {
        id: ais
    }
    Component.onCompleted: ais.load()

    component Caption: Text {
        width: parent ? parent.width : implicitWidth
        textFormat: Text.PlainText
        font: Theme.ui(11, Font.Normal)
        color: Theme.palette.inkMuted
        wrapMode: Text.Wrap
    }
    component Line: Text {
        width: parent ? parent.width : implicitWidth
        textFormat: Text.PlainText
        font: Theme.ui(12, Font.Medium)
        wrapMode: Text.Wrap
    }

    SettingsFormSection {
        visible: !ais.hasVessel
        Caption {
            objectName: "aisNoVessel"
            font: Theme.ui(13, Font.Normal)
            text: "Associez un bateau à votre compte pour configurer sa source AIS."
        }
    }

    SettingsFormSection {
        objectName: "aisSection"
        visible: ais.hasVessel
        header: "Source AIS"
        footer: "Pelyr et AISStream suivent le bateau par MMSI. La sélection choisit la position de votre bateau."
                + (ais.attributionText.length > 0 ? "\n" + ais.attributionText : "")

        RowLayout {
            width: parent.width
            Text {
                Layout.fillWidth: true
                text: "AIS"
                textFormat: Text.PlainText
                font: Theme.ui(13, Font.Normal)
                color: Theme.palette.ink
            }
            Text {
                objectName: "aisAvailability"
                text: ais.aisAvailable ? "DISPONIBLE" : "INDISPONIBLE"
                textFormat: Text.PlainText
                font: Theme.mono(11, Font.Bold)
                color: ais.aisAvailable ? Theme.palette.ok : Theme.palette.inkMuted
            }
        }
        Column {
            width: parent.width
            spacing: 4
            Text {
                text: "MMSI"
                textFormat: Text.PlainText
                font: Theme.ui(13, Font.Normal)
                color: Theme.palette.ink
            }
            ZoneTextField {
                id: mmsiField
                objectName: "aisMmsi"
                width: parent.width
                placeholder: "227123456"
                font: Theme.mono(13, Font.Normal)
                Accessible.name: "MMSI"
                text: ais.mmsi
                onEdited: typed => {
                    const kept = ais.setMmsi(typed)
                    if (kept !== typed)
                        mmsiField.input.text = kept
                }
            }
            Caption {
                text: "9 chiffres exactement"
            }
            Caption {
                objectName: "aisMmsiError"
                visible: ais.mmsiError.length > 0
                text: ais.mmsiError
                color: Theme.palette.warn
            }
        }
        Text {
            text: "Source de position"
            textFormat: Text.PlainText
            font: Theme.ui(13, Font.DemiBold)
            color: Theme.palette.ink
        }
        SettingsChoiceList {
            objectName: "aisSourcePicker"
            namePrefix: "aisSource"
            Accessible.name: "Source de position"
            options: ais.options
            selection: ais.source
            onActivated: value => ais.setSource(value)
        }
        RowLayout {
            width: parent.width
            spacing: 10
            Text {
                Layout.fillWidth: true
                text: "Fraîcheur tracker"
                textFormat: Text.PlainText
                font: Theme.ui(13, Font.Normal)
                color: Theme.palette.ink
            }
            ZoneTextField {
                objectName: "aisFreshness"
                Layout.preferredWidth: 90
                horizontalAlignment: TextInput.AlignRight
                placeholder: "300"
                Accessible.name: "Fraîcheur tracker"
                text: ais.fallbackAgeText
                onEdited: typed => ais.setFallbackAge(typed)
            }
            Text {
                text: "s"
                textFormat: Text.PlainText
                font: Theme.ui(13, Font.Normal)
                color: Theme.palette.inkMuted
            }
        }
        Line {
            objectName: "aisMessage"
            visible: ais.message.length > 0
            text: ais.message
            color: Theme.palette.ok
        }
        Line {
            objectName: "aisWarning"
            visible: ais.warning.length > 0
            text: ais.warning
            color: Theme.palette.warn
        }
        Line {
            objectName: "aisError"
            visible: ais.errorText.length > 0
            text: ais.errorText
            color: Theme.palette.warn
        }
        PLPrimaryButtonStyle {
            objectName: "aisSave"
            font: Theme.ui(13, Font.DemiBold)
            text: ais.saving && !ais.priming ? "Enregistrement…" : "Enregistrer"
            enabled: ais.canSave
            onClicked: ais.save(false)
        }
        PLSecondaryButtonStyle {
            objectName: "aisSavePrime"
            text: ais.priming ? "Amorçage…" : "Enregistrer et amorcer AIS"
            enabled: ais.canPrime
            onClicked: ais.save(true)
        }
    }
}
