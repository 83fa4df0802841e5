import QtQuick
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Performance

// The selected point of the polar: its wind and angle, its speed to type, its gap to the
// original polar, the proposal of the learning for it, the targets of its wind, and the
// example grid to download. Every edit goes through the workspace.
ColumnLayout {
    id: root

    required property PerfPolarModel polar

    spacing: 12

    PLCard {
        objectName: "pointCard"
        title: "Point sélectionné"
        PerfMenuPicker {
            objectName: "pointWind"
            title: "Vent vrai"
            enabled: !root.polar.disabled
            options: root.polar.windOptions
            selection: root.polar.wi
            onActivated: value => root.polar.wind = value
        }
        PerfMenuPicker {
            objectName: "pointAngle"
            title: "Angle vrai"
            enabled: !root.polar.disabled
            options: root.polar.angleOptions
            selection: root.polar.ai
            onActivated: value => root.polar.angle = value
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            Text {
                Layout.fillWidth: true
                text: "Polaire ajustée · vitesse cible"
                textFormat: Text.PlainText
                font: Theme.ui(13, Font.Normal)
                color: Theme.palette.ink
                wrapMode: Text.WordWrap
            }
            PerfSpeedCell {
                objectName: "pointSpeed"
                polar: root.polar
                w: root.polar.wi
                a: root.polar.ai
                showProposal: false
                label: "Vitesse cible du point sélectionné"
                width: 80
            }
        }
        Text {
            objectName: "pointProposal"
            Layout.fillWidth: true
            visible: text !== ""
            text: root.polar.pointProposalText
            textFormat: Text.PlainText
            font: Theme.ui(12, Font.Normal)
            color: Theme.palette.warn
            wrapMode: Text.WordWrap
        }
        PLSecondaryButtonStyle {
            objectName: "applyPoint"
            visible: root.polar.pointProposalText !== ""
            enabled: !root.polar.disabled
            text: "Appliquer cette vitesse"
            font: Theme.ui(13, Font.Medium)
            onClicked: root.polar.applyPoint()
        }
        PLRow {
            objectName: "pointReference"
            Layout.fillWidth: true
            label: "Polaire d’origine"
            fitValue: true
            value: root.polar.pointReferenceText
        }
        PLRow {
            objectName: "pointGap"
            Layout.fillWidth: true
            label: "Écart à l’origine"
            fitValue: true
            value: root.polar.pointGapText
        }
        PLSecondaryButtonStyle {
            objectName: "revertPoint"
            text: "Revenir à l’origine"
            systemImage: "arrow.counterclockwise"
            font: Theme.ui(13, Font.Medium)
            enabled: root.polar.canRevertPoint
            onClicked: root.polar.revertPoint()
        }
    }
    PLCard {
        objectName: "pointTargets"
        title: root.polar.pointTargetsTitle
        PLRow {
            objectName: "pointUpwind"
            Layout.fillWidth: true
            label: "Au près"
            fitValue: true
            value: root.polar.pointUpwindText
        }
        PLRow {
            objectName: "pointDownwind"
            Layout.fillWidth: true
            label: "Au portant"
            fitValue: true
            value: root.polar.pointDownwindText
        }
    }
    PLCard {
        objectName: "pointModel"
        title: "Repartir d’un modèle"
        Text {
            Layout.fillWidth: true
            text: "Importez la polaire de votre architecte ou d’dOdaza (.pol, .csv, .txt : axes TWA/TWS explicites). Sans polaire, le modèle indicatif « Course-croisière 40′ » sert de point de départ."
            textFormat: Text.PlainText
            font: Theme.ui(12, Font.Normal)
            color: Theme.palette.inkMuted
            wrapMode: Text.WordWrap
        }
        PLSecondaryButtonStyle {
            objectName: "pointExample"
            text: "Télécharger un exemple de grille"
            systemImage: "arrow.down.doc"
            font: Theme.ui(13, Font.Medium)
            onClicked: root.polar.exportExample()
        }
    }
}
