import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Performance

// "Ajuster avec mes navigations": how the polar is fitted to the speeds the boat held, the
// readings and days taken into account with their period, the suspect moments to count or
// ignore, the proposed corrections to apply or dismiss, and the settings of the analysis.
// Its texts and rows are the learning panel's; its writes go through the polar model.
PLCard {
    id: root

    required property PerfPolarModel polar
    readonly property PerfLearningPanel panel: learning

    objectName: "polarLearning"
    title: "Ajuster avec mes navigations"

    PerfLearningPanel {
        id: learning
        polar: root.polar
    }

    // the rows of a list that shows at most this high and scrolls beyond
    readonly property real listHeight: 420

    component Caption: Text {
        Layout.fillWidth: true
        textFormat: Text.PlainText
        font: Theme.ui(12, Font.Normal)
        color: Theme.palette.inkMuted
        wrapMode: Text.WordWrap
    }
    component Step: RowLayout {
        id: step
        property int number
        property string title
        default property alias content: stepBody.data
        Layout.fillWidth: true
        spacing: 10
        Rectangle {
            Layout.alignment: Qt.AlignTop
            implicitWidth: 24
            implicitHeight: 24
            radius: 12
            color: Theme.palette.brand
            Text {
                anchors.centerIn: parent
                text: step.number
                textFormat: Text.PlainText
                font: Theme.ui(12, Font.DemiBold)
                color: Theme.palette.onBrand
            }
        }
        ColumnLayout {
            id: stepBody
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            spacing: 6
            Text {
                Layout.fillWidth: true
                text: step.title
                textFormat: Text.PlainText
                font: Theme.ui(14, Font.DemiBold)
                color: Theme.palette.ink
                wrapMode: Text.WordWrap
            }
        }
    }

    Text {
        Layout.fillWidth: true
        text: "Caler la polaire sur les vitesses réelles du bateau"
        textFormat: Text.PlainText
        font: Theme.display(17, Font.DemiBold)
        color: Theme.palette.ink
        wrapMode: Text.WordWrap
    }
    Caption {
        text: "Une polaire est théorique. Pelorin repère dans vos sorties les moments de navigation régulière, mesure la vitesse vraiment tenue et vous propose de corriger les cases où l’écart se confirme. Rien ne change sans votre accord."
    }
    PerfFoldGroup {
        objectName: "learningHow"
        title: "Comment ça marche ?"
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 4
            Caption {
                color: Theme.palette.ink
                text: "1. On cherche les moments réguliers : au moins 4 minutes sur le même bord, avec un vent, un angle et une vitesse stables."
            }
            Caption {
                color: Theme.palette.ink
                text: "2. Pour chaque case vent × angle, on retient la vitesse tenue : vitesse surface si le bateau la mesure, sinon vitesse GPS (qui inclut le courant)."
            }
            Caption {
                color: Theme.palette.ink
                text: "3. Si l’écart avec la polaire se confirme sur au moins deux moments, une correction est proposée, plafonnée à ±10\u00A0% de la polaire d’origine."
            }
            Caption {
                color: Theme.palette.ink
                text: "4. Vous appliquez ou ignorez chaque correction. Elle modifie votre polaire ajustée et ses cibles ; la polaire d’origine (fichier importé ou modèle) reste intacte et vous pouvez toujours y revenir."
            }
        }
    }

    Step {
        number: 1
        title: "Navigations prises en compte"
        Caption {
            objectName: "learningSummary"
            color: Theme.palette.ink
            text: learning.summary
        }
        Flow {
            objectName: "learningPeriod"
            Layout.fillWidth: true
            spacing: 8
            PLSwitch {
                objectName: "periodUseStart"
                height: 32
                text: "Du"
                checked: root.polar.useStart
                onToggled: root.polar.useStart = checked
            }
            PLDateTimePicker {
                objectName: "periodStart"
                visible: root.polar.useStart
                dateOnly: true
                accessibleName: "Début de la période"
                value: root.polar.start
                onCommitted: value => root.polar.start = value
            }
            PLSwitch {
                objectName: "periodUseEnd"
                height: 32
                text: "au"
                checked: root.polar.useEnd
                onToggled: root.polar.useEnd = checked
            }
            PLDateTimePicker {
                objectName: "periodEnd"
                visible: root.polar.useEnd
                dateOnly: true
                accessibleName: "Fin de la période"
                value: root.polar.end
                onCommitted: value => root.polar.end = value
            }
            Button {
                objectName: "periodAll"
                visible: root.polar.useStart || root.polar.useEnd
                text: "Toutes les dates"
                font: Theme.ui(12, Font.Medium)
                onClicked: learning.allDates()
            }
            Button {
                objectName: "learningRefresh"
                visible: learning.showRefresh
                enabled: !root.polar.loadingRecorded
                text: "Actualiser"
                font: Theme.ui(12, Font.Medium)
                onClicked: learning.refresh()
            }
        }
        Caption {
            objectName: "learningPeriodError"
            visible: root.polar.invalidRange
            color: Theme.palette.danger
            text: root.polar.periodMessage
        }
        Caption {
            objectName: "learningLoadError"
            visible: text !== ""
            color: Theme.palette.danger
            text: root.polar.recordedError
        }
    }

    Step {
        number: 2
        title: "Moments suspects"
        RowLayout {
            objectName: "learningNoSuspect"
            Layout.fillWidth: true
            visible: learning.ready && learning.groups.count === 0
            spacing: 6
            PLSymbol {
                Layout.alignment: Qt.AlignTop
                name: "checkmark"
                size: 12
                color: Theme.palette.ok
            }
            Caption {
                color: Theme.palette.ok
                text: "Aucun moment suspect : tous les relevés utilisables sont comptés."
            }
        }
        Caption {
            visible: learning.groups.count > 0
            text: "Ils ressemblent à du moteur ou à une erreur de capteur, et sont ignorés par défaut. Choisissez « Comptés » si vous étiez bien sous voiles."
        }
        // the rows are made only while they are in view
        ListView {
            id: groupRows
            objectName: "learningGroups"
            Layout.fillWidth: true
            Layout.preferredHeight: Math.min(contentHeight, root.listHeight)
            visible: learning.groups.count > 0
            model: learning.groups
            spacing: 8
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            // a list that shows all its rows leaves the wheel to the page
            interactive: contentHeight > height + 1
            // rows that grow as their texts wrap keep the first one whole at the top
            onContentHeightChanged: if (!moving && contentY <= originY + 1) positionViewAtBeginning()
            reuseItems: true
            ScrollBar.vertical: ScrollBar {}
            delegate: RowLayout {
                id: groupRow
                required property int index
                required property string groupId
                required property string title
                required property string detail
                required property bool counted
                required property string controlLabel
                objectName: "group_" + groupId
                width: ListView.view ? ListView.view.width : 0
                spacing: 8
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    Text {
                        objectName: "groupTitle"
                        Layout.fillWidth: true
                        text: groupRow.title
                        textFormat: Text.PlainText
                        font: Theme.ui(12, Font.DemiBold)
                        color: Theme.palette.ink
                        wrapMode: Text.WordWrap
                    }
                    Caption {
                        text: groupRow.detail
                    }
                }
                PLSegmented {
                    objectName: "groupChoice"
                    Layout.fillWidth: false
                    Layout.preferredWidth: 190
                    Accessible.name: groupRow.controlLabel
                    options: [{ value: "ignore", label: "Ignorés" }, { value: "keep", label: "Comptés" }]
                    selection: groupRow.counted ? "keep" : "ignore"
                    onActivated: value => learning.decide(groupRow.index, value === "keep")
                }
            }
        }
    }

    Step {
        number: 3
        title: "Corrections proposées"
        Caption {
            objectName: "learningProposalsLine"
            visible: learning.ready
            // its text waits for the newer review, its room stays
            opacity: root.polar.reviewing ? 0 : 1
            text: learning.proposalsLine
        }
        ListView {
            id: proposalRows
            // while a newer review runs its rows are withheld, but their room is kept, so the
            // page does not jump under the reader
            property real shownHeight: 0
            readonly property real rowsHeight: Math.min(contentHeight, root.listHeight)
            onRowsHeightChanged: {
                if (!root.polar.reviewing)
                    shownHeight = rowsHeight;
            }
            objectName: "learningProposals"
            Layout.fillWidth: true
            Layout.preferredHeight: root.polar.reviewing ? shownHeight : rowsHeight
            visible: learning.proposals.count > 0 || (root.polar.reviewing && shownHeight > 0)
            model: learning.proposals
            spacing: 8
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            // a list that shows all its rows leaves the wheel to the page
            interactive: contentHeight > height + 1
            // rows that grow as their texts wrap keep the first one whole at the top
            onContentHeightChanged: if (!moving && contentY <= originY + 1) positionViewAtBeginning()
            reuseItems: true
            ScrollBar.vertical: ScrollBar {}
            delegate: Rectangle {
                id: block
                required property int index
                required property string proposalId
                required property string cellText
                required property string comparison
                required property string confidence
                required property string applyText
                required property string applyLabel
                readonly property PerfLearningPanel panel: learning
                objectName: "proposal_" + proposalId
                width: ListView.view ? ListView.view.width : 0
                implicitHeight: blockColumn.implicitHeight + 16
                radius: 6
                color: Theme.palette.panelAlt
                ColumnLayout {
                    id: blockColumn
                    x: 8
                    y: 8
                    width: block.width - 16
                    spacing: 4
                    Button {
                        objectName: "proposalCell"
                        flat: true
                        padding: 0
                        horizontalPadding: 0
                        text: block.cellText
                        font: Theme.ui(13, Font.DemiBold)
                        onClicked: block.panel.showCell(block.index)
                    }
                    Text {
                        objectName: "proposalComparison"
                        Layout.fillWidth: true
                        text: block.comparison
                        textFormat: Text.PlainText
                        font: Theme.ui(12, Font.Normal)
                        color: Theme.palette.ink
                        wrapMode: Text.WordWrap
                    }
                    Caption {
                        objectName: "proposalConfidence"
                        text: block.confidence
                    }
                    Row {
                        Layout.alignment: Qt.AlignHCenter
                        spacing: 8
                        PLPrimaryButtonStyle {
                            objectName: "proposalApply"
                            text: block.applyText
                            font: Theme.ui(12, Font.DemiBold)
                            Accessible.name: block.applyLabel
                            onClicked: block.panel.apply(block.index)
                        }
                        PLSecondaryButtonStyle {
                            objectName: "proposalDismiss"
                            text: "Ignorer"
                            font: Theme.ui(12, Font.Medium)
                            onClicked: block.panel.dismiss(block.index)
                        }
                    }
                }
            }
        }
        // a proposal applied here is told here, where the reader is, not at the top of the page
        PLBanner {
            id: learningNotice
            objectName: "learningNotice"
            Layout.fillWidth: true
            visible: root.polar.learningNotice !== ""
            tone: PLTone.Ok
            systemImage: "checkmark"
            message: root.polar.learningNotice
            // below a long list the notice can fall under the window's edge: the page follows it
            // while it is told, also as the list above it settles after the change
            function follow() {
                if (learningNotice.message !== "")
                    PLReveal.reveal(learningNotice)
            }
            onMessageChanged: follow()
            onYChanged: follow()
            onHeightChanged: follow()
        }
        Caption {
            text: "Appliquer met à jour votre polaire ajustée et ses cibles, jamais la polaire d’origine. Annuler se trouve dans « Gérer les polaires » ; cliquez sur Enregistrer pour conserver."
        }
    }

    PerfFoldGroup {
        objectName: "learningSettings"
        title: "Réglages de l’analyse"
        ColumnLayout {
            Layout.fillWidth: true
            Layout.topMargin: 6
            spacing: 8
            PerfMenuPicker {
                objectName: "learningMode"
                title: "Corrections à proposer"
                options: learning.modeOptions
                selection: learning.mode
                onActivated: value => learning.mode = value
            }
            PerfMenuPicker {
                objectName: "learningProfile"
                title: "Exigence de régularité"
                options: learning.profileOptions
                selection: learning.profile
                onActivated: value => learning.profile = value
            }
            Caption {
                objectName: "learningLimits"
                color: Theme.palette.ink
                text: learning.limitsText
            }
            PLSwitch {
                objectName: "learningShowSamples"
                Layout.fillWidth: true
                text: "Afficher les relevés sur le graphique"
                checked: root.polar.showSamples
                onToggled: root.polar.showSamples = checked
            }
            Caption {
                objectName: "learningSorting"
                text: learning.sortingText
            }
        }
    }
}
