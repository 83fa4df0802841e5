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
            objectName: "pointRefusal"
            Layout.fillWidth: true
            visible: text !== ""
            text: root.polar.cellRefusal
            textFormat: Text.PlainText
            font: Theme.ui(12, Font.Medium)
            color: Theme.palette.danger
            wrapMode: Text.WordWrap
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
        // the two targets in one column of labels and one of figures, the figures at one size:
        // the largest at which the longer of them fits
        Item {
            id: targets
            Layout.fillWidth: true
            implicitHeight: targetRows.implicitHeight
            readonly property real labelWidth: Math.max(upLabel.implicitWidth, downLabel.implicitWidth)
            readonly property real valueRoom: width - labelWidth - 10
            readonly property real widest: Math.max(1, upMetrics.advanceWidth, downMetrics.advanceWidth)
            readonly property int valueSize: Math.max(10, Math.min(15, Math.floor(15 * valueRoom / widest)))
            TextMetrics {
                id: upMetrics
                font: Theme.mono(15, Font.Medium)
                text: root.polar.pointUpwindText
            }
            TextMetrics {
                id: downMetrics
                font: Theme.mono(15, Font.Medium)
                text: root.polar.pointDownwindText
            }
            Column {
                id: targetRows
                width: parent.width
                RowLayout {
                    objectName: "pointUpwind"
                    width: parent.width
                    spacing: 10
                    Accessible.role: Accessible.StaticText
                    Accessible.name: upLabel.text + " " + upValue.text
                    Text {
                        id: upLabel
                        Layout.preferredWidth: targets.labelWidth
                        Layout.minimumHeight: 28
                        verticalAlignment: Text.AlignVCenter
                        text: "Au près"
                        textFormat: Text.PlainText
                        font: Theme.ui(15, Font.Normal)
                        color: Theme.palette.inkMuted
                    }
                    Text {
                        id: upValue
                        objectName: "rowValue"
                        Layout.fillWidth: true
                        text: root.polar.pointUpwindText
                        textFormat: Text.PlainText
                        font: Theme.mono(targets.valueSize, Font.Medium)
                        color: Theme.palette.ink
                        maximumLineCount: 1
                        elide: Text.ElideRight
                        horizontalAlignment: Text.AlignRight
                    }
                }
                RowLayout {
                    objectName: "pointDownwind"
                    width: parent.width
                    spacing: 10
                    Accessible.role: Accessible.StaticText
                    Accessible.name: downLabel.text + " " + downValue.text
                    Text {
                        id: downLabel
                        Layout.preferredWidth: targets.labelWidth
                        Layout.minimumHeight: 28
                        verticalAlignment: Text.AlignVCenter
                        text: "Au portant"
                        textFormat: Text.PlainText
                        font: Theme.ui(15, Font.Normal)
                        color: Theme.palette.inkMuted
                    }
                    Text {
                        id: downValue
                        objectName: "rowValue"
                        Layout.fillWidth: true
                        text: root.polar.pointDownwindText
                        textFormat: Text.PlainText
                        font: Theme.mono(targets.valueSize, Font.Medium)
                        color: Theme.palette.ink
                        maximumLineCount: 1
                        elide: Text.ElideRight
                        horizontalAlignment: Text.AlignRight
                    }
                }
            }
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
