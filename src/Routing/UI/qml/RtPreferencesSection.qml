import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Routing.UI

// The limits card's content: the manoeuvre penalties, the range of wind angles sailed, the
// wind and sea limits, and the sail plan with the button that opens its page.
ColumnLayout {
    id: root

    required property RoutingPlannerForm form

    Layout.fillWidth: true
    spacing: 12

    component Block: Rectangle {
        id: block
        default property alias content: blockColumn.data
        property color tint

        Layout.fillWidth: true
        implicitHeight: blockColumn.implicitHeight + 20
        radius: 8
        color: tint

        ColumnLayout {
            id: blockColumn
            x: 10
            y: 10
            width: block.width - 20
            spacing: 8
        }
    }
    component Setting: RtLabeledNumber {
        property string field
        objectName: "setting_" + field
        value: root.form.values[field] ?? 0
        from: root.form.limits[field].from
        to: root.form.limits[field].to
        step: root.form.limits[field].step
        unit: root.form.limits[field].unit
        onCommitted: value => root.form.setNumber(field, value)
    }
    component BlockTitle: Text {
        textFormat: Text.PlainText
        font: Theme.ui(12, Font.Bold)
    }

    Block {
        tint: Qt.alpha(Theme.palette.ok, 0.08)

        BlockTitle {
            text: "Manœuvres"
            color: Theme.palette.ok
        }
        RtHint {
            text: "Temps ajouté pour chaque changement de bord ; le routage arbitrera l’opportunité de virer ou d’empanner."
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 10

            Setting {
                label: "Virement"
                field: "tackPenaltyMinutes"
            }
            Setting {
                label: "Empannage"
                field: "gybePenaltyMinutes"
            }
        }
    }
    Block {
        tint: Qt.alpha(Theme.palette.brand, 0.05)

        RowLayout {
            Layout.fillWidth: true

            PLEyebrow {
                text: "Plage TWA sous voile"
            }
            Item {
                Layout.fillWidth: true
            }
            Text {
                objectName: "twaRange"
                text: root.form.limitTexts.twaRange ?? ""
                textFormat: Text.PlainText
                font: Theme.mono(12, Font.Medium)
                color: Theme.palette.brand
            }
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 10

            Setting {
                label: "TWA minimum"
                field: "minTwa"
            }
            Setting {
                label: "TWA maximum"
                field: "maxTwa"
            }
        }
        RtHint {
            text: "Le minimum évite de serrer excessivement le vent ; le maximum écarte les routes trop proches du plein vent arrière. La limite au près de la polaire reste toujours respectée."
        }
    }
    Block {
        tint: Qt.alpha(Theme.palette.danger, 0.05)

        BlockTitle {
            text: "Plages vent et mer max"
            color: Theme.palette.danger
        }
        GridLayout {
            Layout.fillWidth: true
            columns: 2
            columnSpacing: 10
            rowSpacing: 8

            Setting {
                label: "TWS max"
                field: "maxWind"
            }
            Setting {
                label: "Rafales max"
                field: "maxGust"
            }
            Setting {
                label: "Vagues max"
                field: "maxWave"
            }
            Setting {
                label: "Marge côte"
                field: "coastBuffer"
            }
        }
        RtHint {
            text: "Limites strictes : le routage écarte toute route qui les dépasse, sans tolérance."
        }
    }
    Rectangle {
        objectName: "sailsRow"
        Layout.fillWidth: true
        implicitHeight: sailsContent.implicitHeight + 20
        radius: 8
        color: "transparent"
        border.width: 1
        border.color: (root.form.limitTexts.sailConfigured ?? false) ? Qt.alpha(Theme.palette.brand, 0.4) : Theme.palette.line

        RowLayout {
            id: sailsContent
            x: 10
            y: 10
            width: parent.width - 20

            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2

                PLEyebrow {
                    text: "Configuration des voiles"
                }
                Text {
                    objectName: "sailStatus"
                    text: root.form.limitTexts.sailStatus ?? ""
                    textFormat: Text.PlainText
                    font: Theme.ui(11, Font.Normal)
                    color: Theme.palette.inkMuted
                }
            }
            Button {
                objectName: "configureSails"
                text: "Configurer"
                onClicked: root.form.preferencesSheet = "sails"
            }
        }
    }
}
