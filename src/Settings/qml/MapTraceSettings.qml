import QtQuick
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Waypoints
import PelorinLink.Settings

// The map trace pane: which headings the boat's vectors show ("navigationVectorSource"), how
// gaps without positions are joined ("traceGapStyle"), the trace's colour ("traceColor",
// picked in the colour panel) and how much history is loaded ("traceHistoryMinutes"), the
// keys the navigation map reads when it loads and draws the trace.
ColumnLayout {
    id: root
    objectName: "mapTraceSettings"

    readonly property string defaultColor: SettingsPanes.traceDefaultColor
    // read again at each change of the preferences
    readonly property int revision: SettingsPanes.revision
    readonly property string colorText: revision >= 0 ? SettingsPanes.stringValue("traceColor", defaultColor) : ""
    // what the map draws: the default follows the theme
    readonly property string shownColor: revision >= 0 ? SettingsPanes.traceColorShown(Theme.name) : ""
    property bool custom: false
    property bool unitDays: false

    spacing: 18

    SettingsFormSection {
        header: "Vecteurs de navigation"
        footer: "Cap fond en ambre (COG), cap compas en cyan. Sur 30 minutes, la longueur suit la vitesse ; sans vitesse exploitable, seule la direction est affichée."

        Text {
            width: parent.width
            text: "Caps affichés"
            textFormat: Text.PlainText
            font: Theme.ui(13, Font.DemiBold)
            color: Theme.palette.ink
        }
        SettingsChoiceList {
            objectName: "vectorChoices"
            namePrefix: "vector"
            Accessible.name: "Caps affichés"
            options: SettingsPanes.vectorSources
            selection: root.revision >= 0 ? SettingsPanes.stringValue("navigationVectorSource", SettingsPanes.defaultVectorSource) : ""
            onActivated: value => SettingsPanes.setString("navigationVectorSource", value)
        }
    }
    SettingsFormSection {
        header: "Intervalles sans position"
        footer: "Les intervalles sans position restent reliés sur la carte avec le style choisi."

        PLSegmented {
            objectName: "gapStyle"
            width: parent.width
            Accessible.name: "Intervalles sans position"
            options: SettingsPanes.gapStyles
            selection: root.revision >= 0 ? SettingsPanes.stringValue("traceGapStyle", SettingsPanes.traceDefaultGapStyle) : ""
            onActivated: value => SettingsPanes.setString("traceGapStyle", value)
        }
    }
    SettingsFormSection {
        header: "Couleur de la trace"
        footer: "La trace utilise par défaut le bleu du bateau. Choisissez une autre couleur si nécessaire."

        PLButtonBase {
            id: colorButton
            objectName: "traceColorButton"
            width: parent.width
            implicitHeight: 36
            hoverEnabled: true
            Accessible.name: "Couleur de la trace"
            onClicked: SettingsPanes.pickColor("traceColor", root.defaultColor, "Couleur de la trace")

            background: Rectangle {
                radius: 6
                color: colorButton.hovered ? Theme.palette.panelAlt : "transparent"
            }
            contentItem: RowLayout {
                spacing: 10

                Text {
                    Layout.fillWidth: true
                    text: "Couleur de la trace"
                    textFormat: Text.PlainText
                    font: Theme.ui(13, Font.Normal)
                    color: Theme.palette.ink
                }
                Text {
                    objectName: "traceColorValue"
                    text: root.shownColor.toUpperCase()
                    textFormat: Text.PlainText
                    font: Theme.mono(12, Font.Normal)
                    color: Theme.palette.inkMuted
                }
                Rectangle {
                    objectName: "traceColorSwatch"
                    implicitWidth: 28
                    implicitHeight: 20
                    radius: 4
                    color: root.revision >= 0 ? SettingsPanes.traceSwatchColor(Theme.name) : "transparent"
                    border.width: 1
                    border.color: Theme.palette.lineStrong
                }
            }
        }
        PLSecondaryButtonStyle {
            objectName: "defaultTraceColor"
            width: parent.width
            text: "Couleur par défaut"
            enabled: root.colorText.toLowerCase() !== root.defaultColor
            onClicked: SettingsPanes.setString("traceColor", root.defaultColor)
        }
    }
    SettingsFormSection {
        header: "Durée de la trace"
        footer: "Choisissez la durée de trace chargée et affichée sur la carte, de quelques heures à toutes les données disponibles."

        Text {
            width: parent.width
            text: "Historique affiché"
            textFormat: Text.PlainText
            font: Theme.ui(13, Font.DemiBold)
            color: Theme.palette.ink
        }
        SettingsChoiceList {
            objectName: "durationChoices"
            namePrefix: "duration"
            Accessible.name: "Historique affiché"
            options: SettingsPanes.traceDurations
            selection: root.revision >= 0 ? SettingsPanes.traceDurationChoice(root.custom) : -1
            onActivated: value => {
                root.custom = value === 0
                SettingsPanes.setTraceDuration(value)
            }
        }
        Column {
            objectName: "customDuration"
            width: parent.width
            spacing: 6
            visible: root.revision >= 0 && SettingsPanes.showsTraceCustom(root.custom)

            RowLayout {
                width: parent.width
                spacing: 10

                ZoneTextField {
                    id: customField
                    objectName: "customDurationField"
                    Layout.preferredWidth: 100
                    Accessible.name: "Valeur"
                    text: root.revision >= 0 ? SettingsPanes.traceCustomText(root.unitDays) : ""
                    // written on Return and when the field is left, then shown as stored
                    function commit() {
                        SettingsPanes.setTraceCustomText(customField.input.text, root.unitDays)
                        customField.input.text = Qt.binding(() => customField.text)
                    }
                    onAccepted: commit()
                    Connections {
                        target: customField.input
                        function onActiveFocusChanged() {
                            if (!customField.input.activeFocus)
                                customField.commit()
                        }
                    }
                }
                PLSegmented {
                    objectName: "customDurationUnit"
                    Layout.fillWidth: true
                    Accessible.name: "Unité de la durée personnalisée"
                    options: [{ value: false, label: "heures" }, { value: true, label: "jours" }]
                    selection: root.unitDays
                    onActivated: value => root.unitDays = value
                }
            }
            Text {
                objectName: "customDurationTotal"
                width: parent.width
                text: root.revision >= 0 ? SettingsPanes.traceTotalText() : ""
                textFormat: Text.PlainText
                font: Theme.ui(11, Font.Normal)
                color: Theme.palette.inkMuted
            }
        }
    }
}
