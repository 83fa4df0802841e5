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

    component Stepper: RowLayout {
        id: stepper
        property string label
        property string value
        signal stepped(int step)
        Layout.fillWidth: true
        spacing: 6
        Text {
            Layout.fillWidth: true
            text: stepper.label
            textFormat: Text.PlainText
            font: Theme.ui(13, Font.Normal)
            color: Theme.palette.ink
        }
        PLIconButton {
            symbol: "chevron.left"
            label: stepper.label + " : précédent"
            enabled: !root.polar.disabled
            onClicked: stepper.stepped(-1)
        }
        Text {
            Layout.minimumWidth: 56
            horizontalAlignment: Text.AlignHCenter
            text: stepper.value
            textFormat: Text.PlainText
            font: Theme.mono(12, Font.Medium)
            color: Theme.palette.ink
        }
        PLIconButton {
            symbol: "chevron.right"
            label: stepper.label + " : suivant"
            enabled: !root.polar.disabled
            onClicked: stepper.stepped(1)
        }
    }

    PLCard {
        objectName: "pointCard"
        title: "Point sélectionné"
        Stepper {
            objectName: "pointWind"
            label: "Vent vrai"
            value: root.polar.pointWindText
            onStepped: step => root.polar.stepWind(step)
        }
        Stepper {
            objectName: "pointAngle"
            label: "Angle vrai"
            value: root.polar.pointAngleText
            onStepped: step => root.polar.stepAngle(step)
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
            value: root.polar.pointReferenceText
        }
        PLRow {
            objectName: "pointGap"
            Layout.fillWidth: true
            label: "Écart à l’origine"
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
            Layout.fillWidth: true
            label: "Au près"
            value: root.polar.pointUpwindText
        }
        PLRow {
            Layout.fillWidth: true
            label: "Au portant"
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
