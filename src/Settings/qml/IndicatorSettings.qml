import QtQuick
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Waypoints
import PelorinLink.Settings

// The indicators pane: every KPI of the catalogue in the common order (dragged by its handle,
// the order written once at the drop), shown or hidden, its colour and where it shows; then
// the window of the calculated KPIs, the trend horizon and the VMC target bearing. Read as the
// instrument bar and the dashboard read them.
ColumnLayout {
    id: root
    objectName: "indicatorSettings"

    property string expanded: ""
    // the row being dragged, how far, and the offset it would be dropped at (before its removal)
    property int dragFrom: -1
    property real dragY: 0
    property int dropAt: -1

    function dropOffset(from, centreY) {
        let above = 0
        for (let i = 0; i < rowRepeater.count; ++i) {
            const item = rowRepeater.itemAt(i)
            if (i !== from && item && item.y + item.height / 2 < centreY)
                ++above
        }
        return above >= from ? above + 1 : above
    }

    spacing: 18

    SettingsFormSection {
        header: "Mesures affichées"
        footer: "Mesures reçues et indicateurs calculés. Activez les indicateurs à afficher et choisissez leur emplacement : barre de la Navigation, Tableau de bord, ou les deux. Faites glisser pour réordonner."

        Item {
            width: parent.width
            height: rowColumn.implicitHeight

            Column {
                id: rowColumn
                width: parent.width
                spacing: 2

                Repeater {
                    id: rowRepeater
                    model: SettingsPanes.indicatorRows

                    delegate: Item {
                        id: row

                        required property indicatorRow modelData
                        required property int index
                        readonly property bool open: root.expanded === modelData.id
                        readonly property bool dragged: root.dragFrom === index

                        objectName: "indicatorRow_" + modelData.id
                        width: rowColumn.width
                        height: rowContent.implicitHeight
                        z: dragged ? 2 : 0
                        transform: Translate { y: row.dragged ? root.dragY : 0 }

                        Rectangle {
                            anchors.fill: parent
                            radius: 6
                            color: row.dragged ? Theme.palette.panelAlt : "transparent"
                            border.width: row.dragged ? 1 : 0
                            border.color: Theme.palette.line
                        }
                        ColumnLayout {
                            id: rowContent
                            width: parent.width
                            spacing: 6

                            RowLayout {
                                Layout.fillWidth: true
                                spacing: 8

                                Item {
                                    objectName: "dragHandle"
                                    Layout.preferredWidth: 22
                                    Layout.preferredHeight: 30
                                    Accessible.name: "Déplacer " + row.modelData.name

                                    // three short lines: the grip
                                    Column {
                                        anchors.centerIn: parent
                                        spacing: 3

                                        Repeater {
                                            model: 3

                                            Rectangle {
                                                width: 12
                                                height: 1.5
                                                radius: 1
                                                color: Theme.palette.inkMuted
                                            }
                                        }
                                    }
                                    DragHandler {
                                        target: null
                                        yAxis.enabled: true
                                        xAxis.enabled: false
                                        onActiveChanged: {
                                            if (active) {
                                                root.dragFrom = row.index
                                                root.dragY = 0
                                                root.dropAt = row.index
                                            } else if (root.dragFrom === row.index) {
                                                const from = root.dragFrom
                                                const to = root.dropAt
                                                root.dragFrom = -1
                                                root.dragY = 0
                                                root.dropAt = -1
                                                if (to !== from && to !== from + 1)
                                                    SettingsPanes.moveIndicator(from, to)
                                            }
                                        }
                                        onTranslationChanged: {
                                            if (root.dragFrom !== row.index)
                                                return
                                            root.dragY = translation.y
                                            root.dropAt = root.dropOffset(row.index, row.y + row.height / 2 + translation.y)
                                        }
                                    }
                                }
                                Rectangle {
                                    objectName: "indicatorDot"
                                    Layout.preferredWidth: 10
                                    Layout.preferredHeight: 10
                                    radius: 5
                                    color: row.modelData.color
                                }
                                SettingsSwitchRow {
                                    objectName: "indicatorSwitch_" + row.modelData.id
                                    Layout.fillWidth: true
                                    width: undefined
                                    text: row.modelData.name
                                    detail: row.modelData.detail
                                    value: row.modelData.shown
                                    onFlipped: on => SettingsPanes.setIndicatorShown(row.modelData.id, on)
                                }
                                PLButtonBase {
                                    id: disclose
                                    objectName: "indicatorExpand_" + row.modelData.id
                                    Layout.preferredWidth: 28
                                    Layout.preferredHeight: 28
                                    hoverEnabled: true
                                    Accessible.name: row.open ? "Replier" : "Déplier"
                                    onClicked: root.expanded = row.open ? "" : row.modelData.id
                                    background: Rectangle {
                                        radius: 6
                                        color: disclose.hovered ? Theme.palette.panelAlt : "transparent"
                                    }
                                    contentItem: PLSymbol {
                                        name: row.open ? "chevron.down" : "chevron.right"
                                        size: 12
                                        color: Theme.palette.inkMuted
                                    }
                                }
                            }
                            ColumnLayout {
                                objectName: "indicatorDetail"
                                Layout.fillWidth: true
                                Layout.leftMargin: 30
                                Layout.bottomMargin: 6
                                visible: row.open
                                spacing: 8

                                PLButtonBase {
                                    id: colorButton
                                    objectName: "indicatorColor"
                                    Layout.fillWidth: true
                                    implicitHeight: 32
                                    hoverEnabled: true
                                    Accessible.name: "Couleur de " + row.modelData.name
                                    onClicked: SettingsPanes.pickIndicatorColor(row.modelData.id, row.modelData.name)
                                    background: Rectangle {
                                        radius: 6
                                        color: colorButton.hovered ? Theme.palette.panelAlt : "transparent"
                                    }
                                    contentItem: RowLayout {
                                        spacing: 10

                                        Text {
                                            Layout.fillWidth: true
                                            text: "Couleur de " + row.modelData.name
                                            textFormat: Text.PlainText
                                            font: Theme.ui(12, Font.Normal)
                                            color: Theme.palette.ink
                                            elide: Text.ElideRight
                                        }
                                        Rectangle {
                                            implicitWidth: 28
                                            implicitHeight: 18
                                            radius: 4
                                            color: row.modelData.color
                                            border.width: 1
                                            border.color: Theme.palette.lineStrong
                                        }
                                    }
                                }
                                Text {
                                    text: "Emplacement"
                                    textFormat: Text.PlainText
                                    font: Theme.ui(12, Font.DemiBold)
                                    color: Theme.palette.inkMuted
                                }
                                PLSegmented {
                                    objectName: "indicatorTarget"
                                    Layout.fillWidth: true
                                    Accessible.name: "Emplacement"
                                    options: SettingsPanes.indicatorTargets
                                    selection: row.modelData.target
                                    onActivated: value => SettingsPanes.setIndicatorTarget(row.modelData.id, value)
                                }
                            }
                        }
                    }
                }
            }
            // where the dragged row would land
            Rectangle {
                objectName: "dropMark"
                visible: root.dragFrom >= 0 && root.dropAt !== root.dragFrom && root.dropAt !== root.dragFrom + 1
                width: parent.width
                height: 2
                color: Theme.palette.brand
                y: {
                    if (root.dropAt < 0)
                        return 0
                    const item = rowRepeater.itemAt(Math.min(root.dropAt, rowRepeater.count - 1))
                    if (!item)
                        return 0
                    return root.dropAt >= rowRepeater.count ? item.y + item.height : item.y - 1
                }
            }
        }
    }
    SettingsFormSection {
        id: kpiSection
        header: "Calcul des KPI"
        footer: "La fenêtre sert aux moyennes, maxima et VMC ; la tendance règle l’horizon des flèches sur les cartes de KPI."

        readonly property real window: SettingsPanes.kpiWindowMinutes

        RowLayout {
            width: parent.width
            spacing: 8

            PLRow {
                objectName: "kpiWindowRow"
                Layout.fillWidth: true
                label: "Fenêtre des KPI calculés"
                value: Fmt.duration(Math.trunc(kpiSection.window) * 60, Fmt.WholeMinutes)
            }
            PLSecondaryButtonStyle {
                objectName: "kpiWindowLess"
                text: "−"
                Accessible.name: "Diminuer la fenêtre"
                enabled: kpiSection.window > SettingsPanes.kpiWindowShortest
                onClicked: SettingsPanes.setKpiWindowMinutes(kpiSection.window - 1)
            }
            PLSecondaryButtonStyle {
                objectName: "kpiWindowMore"
                text: "+"
                Accessible.name: "Augmenter la fenêtre"
                enabled: kpiSection.window < SettingsPanes.kpiWindowLongest
                onClicked: SettingsPanes.setKpiWindowMinutes(kpiSection.window + 1)
            }
        }
        Text {
            width: parent.width
            text: "Tendance des KPI"
            textFormat: Text.PlainText
            font: Theme.ui(13, Font.DemiBold)
            color: Theme.palette.ink
        }
        PLSegmented {
            objectName: "trendWindow"
            width: parent.width
            Accessible.name: "Tendance des KPI"
            options: SettingsPanes.trendWindows
            selection: SettingsPanes.kpiTrendMinutes
            onActivated: value => SettingsPanes.setDouble("kpiTrendWindowMinutes", value)
        }
        RowLayout {
            width: parent.width
            spacing: 8

            Text {
                Layout.fillWidth: true
                text: "Cap cible VMC"
                textFormat: Text.PlainText
                font: Theme.ui(13, Font.Normal)
                color: Theme.palette.ink
            }
            ZoneTextField {
                id: bearingField
                objectName: "vmgBearingField"
                Layout.preferredWidth: 80
                placeholder: "0"
                Accessible.name: "Cap cible VMC"
                text: SettingsPanes.revision >= 0 ? SettingsPanes.vmgBearingText() : ""
                function commit() {
                    SettingsPanes.setVmgBearingText(bearingField.input.text)
                    bearingField.input.text = Qt.binding(() => bearingField.text)
                }
                onAccepted: commit()
                Connections {
                    target: bearingField.input
                    function onActiveFocusChanged() {
                        if (!bearingField.input.activeFocus)
                            bearingField.commit()
                    }
                }
            }
            Text {
                text: "°"
                textFormat: Text.PlainText
                font: Theme.ui(13, Font.Normal)
                color: Theme.palette.ink
            }
        }
    }
}
