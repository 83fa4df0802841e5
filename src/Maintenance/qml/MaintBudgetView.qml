import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Maintenance

// The budget tab of the year above its invoices: the summary card and the spending by domain
// (side by side when wide), the families against their envelopes, and the invoices' heading.
// The invoices themselves are the screen list's rows. Read-only: the gear buttons ask for the
// budget sheet.
ColumnLayout {
    id: view

    required property MaintBudgetModel budget
    property bool isWide: true
    readonly property maintBudgetSummary summary: budget.summary

    signal settingsRequested()

    spacing: 14

    GridLayout {
        Layout.fillWidth: true
        columns: view.isWide ? 2 : 1
        columnSpacing: 14
        rowSpacing: 14

        // summary
        PLCard {
            objectName: "budgetSummary"
            Layout.alignment: Qt.AlignTop
            Layout.preferredWidth: 1
            Accessible.name: "Synthèse du budget"
            RowLayout {
                Layout.fillWidth: true
                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.alignment: Qt.AlignTop
                    spacing: 2
                    Text {
                        objectName: "budgetTitle"
                        Layout.fillWidth: true
                        text: view.summary.title
                        textFormat: Text.PlainText
                        font: Theme.display(17, Font.DemiBold)
                        color: Theme.palette.ink
                    }
                    Text {
                        Layout.fillWidth: true
                        text: "Plafond annuel de toutes les dépenses du bateau."
                        textFormat: Text.PlainText
                        wrapMode: Text.WordWrap
                        font: Theme.ui(12, Font.Normal)
                        color: Theme.palette.inkMuted
                    }
                }
                PLIconButton {
                    objectName: "budgetSettings"
                    Layout.alignment: Qt.AlignTop
                    symbol: "gearshape"
                    symbolSize: 16
                    frameWidth: 44
                    frameHeight: 44
                    label: "Ouvrir les réglages du budget"
                    onClicked: view.settingsRequested()
                }
            }
            Flow {
                Layout.fillWidth: true
                spacing: 6
                Text {
                    id: spentFigure
                    objectName: "budgetSpent"
                    text: view.summary.spent
                    textFormat: Text.PlainText
                    font: Theme.mono(30, Font.Medium)
                    color: Theme.palette.ink
                }
                Text {
                    objectName: "budgetLine"
                    height: spentFigure.height
                    verticalAlignment: Text.AlignBottom
                    bottomPadding: spentFigure.height - spentFigure.baselineOffset - 1
                    text: view.summary.budgetLine
                    textFormat: Text.PlainText
                    font: Theme.ui(12, Font.Normal)
                    color: Theme.palette.inkMuted
                }
            }
            PLProgressBar {
                objectName: "budgetBar"
                value: view.summary.progress
                tone: view.summary.overBudget ? PLTone.Danger : PLTone.Brand
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 12
                PLStatTile {
                    objectName: "budgetRemaining"
                    Layout.preferredWidth: 1
                    label: view.summary.firstLabel
                    value: view.summary.firstValue
                    tone: view.summary.firstDanger ? PLTone.Danger : PLTone.Neutral
                }
                PLStatTile {
                    objectName: "budgetForecast"
                    Layout.preferredWidth: 1
                    label: "Prévision annuelle"
                    value: view.summary.forecast
                }
            }
            Text {
                Layout.fillWidth: true
                text: "La prévision inclut les dépenses réalisées et le coût restant des tickets ouverts."
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                font: Theme.ui(12, Font.Normal)
                color: Theme.palette.inkMuted
            }
        }

        // spending by domain
        PLCard {
            id: domains
            objectName: "budgetDomains"
            Layout.alignment: Qt.AlignTop
            Layout.preferredWidth: 1
            // the chart and a legend of 200 side by side when they fit
            readonly property bool sideBySide: width - 28 >= 180 + 16 + 200
            Text {
                Layout.fillWidth: true
                text: "Dépenses par domaine technique"
                textFormat: Text.PlainText
                font: Theme.display(17, Font.DemiBold)
                color: Theme.palette.ink
            }
            Text {
                Layout.fillWidth: true
                text: view.budget.domainNote
                textFormat: Text.PlainText
                font: Theme.ui(12, Font.Normal)
                color: Theme.palette.inkMuted
            }
            Text {
                objectName: "budgetDomainsEmpty"
                Layout.fillWidth: true
                visible: view.budget.domainEmpty !== ""
                topPadding: 20
                bottomPadding: 20
                text: view.budget.domainEmpty
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                font: Theme.ui(15, Font.Normal)
                color: Theme.palette.inkMuted
            }
            GridLayout {
                Layout.fillWidth: true
                visible: view.budget.domainEmpty === ""
                columns: domains.sideBySide ? 2 : 1
                columnSpacing: 16
                rowSpacing: 12
                MaintPieChart {
                    objectName: "budgetPie"
                    Layout.preferredWidth: 180
                    Layout.preferredHeight: 180
                    Layout.alignment: domains.sideBySide ? Qt.AlignVCenter : Qt.AlignHCenter
                    values: view.budget.pieValues
                    themePalette: Theme.palette
                    Accessible.role: Accessible.Chart
                    Accessible.name: "Répartition des dépenses par domaine"
                }
                Column {
                    objectName: "budgetLegend"
                    Layout.fillWidth: true
                    Layout.minimumWidth: 200
                    Layout.alignment: Qt.AlignVCenter
                    spacing: 6
                    Repeater {
                        model: view.budget.legend
                        delegate: Item {
                            id: legendEntry
                            required property maintLegendEntry modelData
                            width: parent.width
                            implicitHeight: Math.max(legendLabel.implicitHeight, legendAmount.implicitHeight)
                            Accessible.role: Accessible.StaticText
                            Accessible.name: modelData.label + " " + modelData.amount
                            Rectangle {
                                anchors.verticalCenter: parent.verticalCenter
                                width: 8
                                height: 8
                                radius: 4
                                color: view.budget.pieColor(modelData.position, Theme.palette)
                            }
                            Text {
                                id: legendLabel
                                x: 16
                                width: parent.width - 16 - legendAmount.implicitWidth - 8
                                anchors.verticalCenter: parent.verticalCenter
                                text: legendEntry.modelData.label
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                font: Theme.ui(13, Font.Normal)
                                color: Theme.palette.ink
                            }
                            Text {
                                id: legendAmount
                                anchors.right: parent.right
                                anchors.verticalCenter: parent.verticalCenter
                                text: legendEntry.modelData.amount
                                textFormat: Text.PlainText
                                font: Theme.mono(13, Font.Medium)
                                color: Theme.palette.ink
                            }
                        }
                    }
                }
            }
        }
    }

    // families against their envelopes
    PLCard {
        id: familyCard
        objectName: "budgetFamilies"
        Accessible.name: "Dépenses par famille"
        RowLayout {
            Layout.fillWidth: true
            ColumnLayout {
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignTop
                spacing: 2
                Text {
                    Layout.fillWidth: true
                    text: "Dépenses par famille"
                    textFormat: Text.PlainText
                    font: Theme.display(17, Font.DemiBold)
                    color: Theme.palette.ink
                }
                Text {
                    Layout.fillWidth: true
                    text: view.budget.familyNote
                    textFormat: Text.PlainText
                    wrapMode: Text.WordWrap
                    font: Theme.ui(12, Font.Normal)
                    color: Theme.palette.inkMuted
                }
            }
            PLIconButton {
                objectName: "familySettings"
                Layout.alignment: Qt.AlignTop
                symbol: "gearshape"
                symbolSize: 16
                frameWidth: 44
                frameHeight: 44
                label: "Ouvrir les réglages des dépenses par famille"
                onClicked: view.settingsRequested()
            }
        }
        Item {
            id: tilesBox
            Layout.fillWidth: true
            implicitHeight: tiles.height
            // as many columns of at least 180 as the width holds, 10 apart
            readonly property int columns: Math.max(1, Math.floor((width + 10) / 190))
            readonly property real tileWidth: (width - 10 * (columns - 1)) / columns
            Grid {
                id: tiles
                columns: tilesBox.columns
                spacing: 10
                Repeater {
                    model: view.budget.families
                    delegate: Rectangle {
                        id: familyTile
                        required property maintFamilyTileText modelData
                        objectName: "familyTile_" + modelData.family
                        width: tilesBox.tileWidth
                        implicitHeight: tileColumn.implicitHeight + 20
                        radius: 5
                        color: Theme.palette.panelAlt
                        ColumnLayout {
                            id: tileColumn
                            x: 10
                            y: 10
                            width: parent.width - 20
                            spacing: 6
                            // the family and its share at the end of the line; the share goes
                            // under a name it would otherwise cut short
                            Flow {
                                id: tileHead
                                Layout.fillWidth: true
                                spacing: 6
                                Text {
                                    id: familyName
                                    objectName: "familyName"
                                    width: Math.min(implicitWidth, tileHead.width)
                                    text: familyTile.modelData.label
                                    textFormat: Text.PlainText
                                    elide: Text.ElideRight
                                    font: Theme.ui(15, Font.DemiBold)
                                    color: Theme.palette.ink
                                }
                                Text {
                                    objectName: "familyShare"
                                    readonly property bool besideName:
                                        familyName.implicitWidth + tileHead.spacing + implicitWidth <= tileHead.width
                                    width: besideName ? tileHead.width - familyName.width - tileHead.spacing
                                                      : Math.min(implicitWidth, tileHead.width)
                                    height: familyName.height
                                    verticalAlignment: Text.AlignVCenter
                                    horizontalAlignment: besideName ? Text.AlignRight : Text.AlignLeft
                                    text: familyTile.modelData.share
                                    textFormat: Text.PlainText
                                    font: Theme.mono(12, Font.Medium)
                                    color: familyTile.modelData.over ? Theme.palette.danger : Theme.palette.inkMuted
                                }
                            }
                            Flow {
                                Layout.fillWidth: true
                                spacing: 4
                                Text {
                                    id: familySpent
                                    objectName: "familySpent"
                                    text: familyTile.modelData.spent
                                    textFormat: Text.PlainText
                                    font: Theme.mono(18, Font.Medium)
                                    color: Theme.palette.ink
                                }
                                Text {
                                    height: familySpent.height
                                    verticalAlignment: Text.AlignBottom
                                    bottomPadding: familySpent.height - familySpent.baselineOffset - 1
                                    text: familyTile.modelData.budgetLine
                                    textFormat: Text.PlainText
                                    font: Theme.ui(12, Font.Normal)
                                    color: Theme.palette.inkMuted
                                }
                            }
                            PLProgressBar {
                                objectName: "familyBar"
                                value: familyTile.modelData.progress
                                tone: familyTile.modelData.over ? PLTone.Danger : PLTone.Brand
                            }
                        }
                    }
                }
            }
        }
    }

    // the invoices' heading; their rows follow in the screen's list
    ColumnLayout {
        Layout.fillWidth: true
        spacing: 2
        Accessible.name: "Factures enregistrées"
        Text {
            objectName: "invoicesTitle"
            Layout.fillWidth: true
            text: view.budget.invoicesTitle
            textFormat: Text.PlainText
            font: Theme.display(17, Font.DemiBold)
            color: Theme.palette.ink
        }
        Text {
            Layout.fillWidth: true
            text: "Toutes les années · ouvrez une facture pour consulter ou modifier ses informations."
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            font: Theme.ui(12, Font.Normal)
            color: Theme.palette.inkMuted
        }
        Text {
            objectName: "invoicesEmpty"
            Layout.fillWidth: true
            visible: view.budget.invoices.count === 0
            topPadding: 12
            bottomPadding: 12
            text: "Aucune facture enregistrée. Utilisez « Facture » pour ajouter votre première dépense."
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            font: Theme.ui(15, Font.Normal)
            color: Theme.palette.inkMuted
        }
    }
}
