import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Routing.UI

// The weather models page of the preference sheet: which atmospheric models the form offers
// (at least one stays shown), optional recommendations by zone and kind of navigation that only
// highlight, and the wave and current models with their switches.
ColumnLayout {
    id: root

    required property QtObject preferences
    property QtObject store
    readonly property var page: preferences.weatherPage
    readonly property bool open: page.open ?? false

    spacing: 14

    RtHint {
        text: "Choisissez les cartes météo disponibles dans le panneau principal. Cela ne modifie pas les modèles déjà sélectionnés pour le calcul."
    }
    Rectangle {
        objectName: "recommendationsCard"
        Layout.fillWidth: true
        implicitHeight: recommendations.implicitHeight + 20
        radius: 10
        color: Qt.alpha(Theme.palette.warn, 0.06)

        ColumnLayout {
            id: recommendations
            x: 10
            y: 10
            width: parent.width - 20
            spacing: 8

            PLButtonBase {
                id: header
                objectName: "recommendationsHeader"
                Layout.fillWidth: true
                implicitHeight: headerRow.implicitHeight
                Accessible.role: Accessible.Button
                Accessible.name: "Recommandations de modèles"
                onClicked: root.preferences.setRecommendationsOpen(!root.open)

                contentItem: RowLayout {
                    id: headerRow

                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2

                        Text {
                            text: "Recommandations de modèles"
                            textFormat: Text.PlainText
                            font: Theme.ui(12, Font.Bold)
                            color: Theme.palette.warn
                        }
                        RtHint {
                            text: "Optionnel · surligne les modèles conseillés selon votre zone et votre navigation."
                        }
                    }
                    PLSymbol {
                        objectName: "recommendationsChevron"
                        name: "chevron.down"
                        color: Theme.palette.warn
                        rotation: root.open ? 180 : 0
                    }
                }
            }
            PLSegmented {
                objectName: "scenarioSelector"
                Layout.fillWidth: true
                visible: root.open
                options: root.preferences.scenarioOptions
                selection: root.page.scenario ?? ""
                onActivated: value => root.preferences.setRecommendationScenario(value)
            }
            RowLayout {
                Layout.fillWidth: true
                visible: root.open

                Text {
                    Layout.fillWidth: true
                    text: "Zone recommandée"
                    textFormat: Text.PlainText
                    font: Theme.ui(12, Font.Normal)
                    color: Theme.palette.ink
                }
                Button {
                    id: regionButton
                    objectName: "regionPicker"
                    text: root.page.regionLabel ?? ""
                    onClicked: regionMenu.popup(regionButton, 0, regionButton.height)

                    Menu {
                        id: regionMenu
                        objectName: "regionMenu"
                        Repeater {
                            model: root.preferences.regionOptions
                            delegate: MenuItem {
                                required property var modelData
                                objectName: "region_" + modelData.value
                                text: modelData.menuLabel
                                checkable: true
                                checked: modelData.value === root.page.region
                                onTriggered: root.preferences.setRecommendationRegion(modelData.value)
                            }
                        }
                    }
                }
            }
        }
    }
    RowLayout {
        Layout.fillWidth: true

        PLEyebrow {
            text: "Modèles météo affichés"
        }
        Item {
            Layout.fillWidth: true
        }
        Text {
            objectName: "shownCount"
            text: root.page.shownCount ?? ""
            textFormat: Text.PlainText
            font: Theme.ui(11, Font.Bold)
            color: Theme.palette.brand
        }
    }
    RtHint {
        text: "Les modèles cochés apparaissent dans le panneau de routage."
    }
    Grid {
        id: cards
        objectName: "modelCards"
        Layout.fillWidth: true
        columns: root.preferences.cardColumns(width)
        columnSpacing: 8
        rowSpacing: 8
        readonly property real cardWidth: (width - (columns - 1) * columnSpacing) / columns

        Repeater {
            model: root.page.cards ?? []
            delegate: RtWeatherModelCard {
                id: modelCard
                required property rtWeatherModelRow modelData
                width: cards.cardWidth
                card: modelCard.modelData
                onClicked: root.preferences.toggleVisibility(modelCard.modelData.id)
            }
        }
    }
    RtHint {
        text: "Au moins une carte reste toujours affichée. Masquer une carte ne retire pas sa sélection de calcul."
    }
    PLEyebrow {
        text: "Modèles marins"
    }
    RtHint {
        text: "Choisissez ici les modèles utilisés pour les vagues et les courants."
    }
    RowLayout {
        Layout.fillWidth: true
        spacing: 8

        RtToggleChip {
            objectName: "currentsChip"
            isOn: root.page.useCurrents ?? true
            text: isOn ? "Courant activé" : "Courant désactivé"
            onToggledTo: on => root.preferences.setSwitch("useCurrents", on)
        }
        RtToggleChip {
            objectName: "wavesChip"
            isOn: root.page.useWaves ?? true
            text: isOn ? "Vagues activé" : "Vagues désactivé"
            onToggledTo: on => root.preferences.setSwitch("useWaves", on)
        }
    }
    RtMarineList {
        objectName: "wavesList"
        title: "Vagues"
        rows: root.page.waves ?? []
        countText: root.page.wavesCount ?? ""
        onChosen: id => root.preferences.chooseWaveModel(id)
    }
    RtMarineList {
        objectName: "currentsList"
        title: "Courants"
        rows: root.page.currents ?? []
        countText: root.page.currentsCount ?? ""
        onChosen: id => root.preferences.chooseCurrentModel(id)
    }
    Rectangle {
        Layout.fillWidth: true
        implicitHeight: closing.implicitHeight + 20
        radius: 8
        color: Qt.alpha(Theme.palette.inkMuted, 0.05)

        RtHint {
            id: closing
            x: 10
            y: 10
            width: parent.width - 20
            text: "Les recommandations sont informatives : vous pouvez sélectionner un autre modèle. Les changements sont sauvegardés dans vos préférences utilisateur."
        }
    }
}
