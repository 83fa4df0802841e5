import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Routing.UI

// The weather card's content: the models a calculation runs with, the isochrone step, the
// propulsion and, when the engine may run, the speed under which it becomes an option.
ColumnLayout {
    id: root

    required property RoutingPlannerForm form

    Layout.fillWidth: true
    spacing: 12

    RowLayout {
        Layout.fillWidth: true

        PLEyebrow {
            text: "Modèles météo"
        }
        Item {
            Layout.fillWidth: true
        }
        Text {
            objectName: "modelCount"
            text: root.form.weatherTexts.count ?? ""
            textFormat: Text.PlainText
            font: Theme.ui(11, Font.Bold)
            color: Theme.palette.brand
        }
        Button {
            objectName: "chooseModels"
            flat: true
            Accessible.name: "Choisir les modèles météo affichés"
            onClicked: root.form.preferencesSheet = "weatherModels"
            contentItem: PLSymbol {
                name: "slider.horizontal.3"
                color: Theme.palette.brand
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
        }
    }
    // Rows rebuilt by the Repeater stay in a positioner (see docs/ARCHITECTURE.md).
    Column {
        Layout.fillWidth: true
        spacing: 8

        Repeater {
            model: root.form.modelRows

            delegate: PLButtonBase {
                id: modelRow

                required property rtWeatherModelRow modelData

                objectName: "model_" + modelRow.modelData.id
                width: parent.width
                padding: 10
                implicitHeight: implicitContentHeight + topPadding + bottomPadding
                Accessible.role: Accessible.Button
                Accessible.name: modelRow.modelData.label
                Accessible.selected: modelRow.modelData.selected
                onClicked: root.form.toggleModel(modelRow.modelData.id)

                background: Rectangle {
                    radius: 8
                    color: modelRow.modelData.selected ? Qt.alpha(Theme.palette.brand, 0.1) : "transparent"
                    border.width: 1
                    border.color: modelRow.modelData.selected ? Qt.alpha(Theme.palette.brand, 0.5) : Theme.palette.line
                }
                contentItem: RowLayout {
                    spacing: 10

                    PLSymbol {
                        objectName: "modelCheck"
                        Layout.alignment: Qt.AlignTop
                        name: modelRow.modelData.selected ? "checkmark.square.fill" : "square"
                        color: modelRow.modelData.selected ? Theme.palette.brand : Theme.palette.inkMuted
                    }
                    RtWeatherModelDescription {
                        Layout.fillWidth: true
                        row: modelRow.modelData
                    }
                }
            }
        }
    }
    RtHint {
        text: "Chaque modèle sélectionné calcule ses propres routes. Le picto réglage permet de masquer les modèles inutiles sans supprimer vos choix enregistrés."
    }
    RowLayout {
        Layout.fillWidth: true

        PLEyebrow {
            text: "Pas des isochrones"
        }
        Item {
            Layout.fillWidth: true
        }
        Text {
            objectName: "stepText"
            text: root.form.weatherTexts.step ?? ""
            textFormat: Text.PlainText
            font: Theme.mono(12, Font.Medium)
            color: Theme.palette.brand
        }
    }
    PLSegmented {
        objectName: "stepSelector"
        options: root.form.intervalOptions
        selection: root.form.values.isochroneIntervalMinutes
        onActivated: value => root.form.setInterval(value)
    }
    RtHint {
        text: "Intervalle temporel entre les courbes. Le calcul peut utiliser des pas plus fins près des côtes et de l’arrivée."
    }
    PLEyebrow {
        text: "Moteur"
    }
    PLSegmented {
        objectName: "propulsionSelector"
        options: root.form.propulsionOptions
        selection: root.form.values.propulsionMode
        onActivated: value => root.form.setPropulsion(value)
    }
    RtHint {
        text: "Moteur + Voile calcule la route mixte, Voile interdit le moteur. « Les deux » affiche les deux routages en parallèle."
    }
    Rectangle {
        objectName: "enginePanel"
        visible: root.form.weatherTexts.engine ?? false
        Layout.fillWidth: true
        implicitHeight: engineColumn.implicitHeight + 20
        radius: 8
        color: Qt.alpha(Theme.palette.warn, 0.1)

        ColumnLayout {
            id: engineColumn
            x: 10
            y: 10
            width: parent.width - 20
            spacing: 6

            RowLayout {
                Layout.fillWidth: true

                Text {
                    text: "Déclenchement moteur"
                    textFormat: Text.PlainText
                    font: Theme.ui(12, Font.Bold)
                    color: Theme.palette.warn
                }
                Item {
                    Layout.fillWidth: true
                }
                Text {
                    objectName: "engineThreshold"
                    text: root.form.weatherTexts.threshold ?? ""
                    textFormat: Text.PlainText
                    font: Theme.mono(12, Font.Medium)
                    color: Theme.palette.warn
                }
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 8

                PLStepSlider {
                    objectName: "engineSlider"
                    Layout.fillWidth: true
                    from: root.form.limits.engineStartSpeedKn.from
                    to: root.form.limits.engineStartSpeedKn.to
                    stepSize: root.form.limits.engineStartSpeedKn.step
                    value: root.form.values.engineStartSpeedKn
                    Accessible.name: "Vitesse voile minimale avant moteur"
                    onMoved: root.form.setNumber("engineStartSpeedKn", Math.round(value * 10) / 10)
                }
                RtNumberField {
                    objectName: "engineField"
                    Layout.fillWidth: false
                    Layout.preferredWidth: 96
                    accessibleName: "Vitesse voile minimale avant moteur"
                    value: root.form.values.engineStartSpeedKn
                    from: root.form.limits.engineStartSpeedKn.from
                    to: root.form.limits.engineStartSpeedKn.to
                    step: root.form.limits.engineStartSpeedKn.step
                    unit: root.form.limits.engineStartSpeedKn.unit
                    onCommitted: value => root.form.setNumber("engineStartSpeedKn", value)
                }
            }
            RtHint {
                text: "Le moteur devient une option si la vitesse estimée sous voile passe sous ce seuil, ou si la route directe est dans l’angle mort au vent."
            }
        }
    }
}
