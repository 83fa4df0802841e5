import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Performance

// The sails tab: the wardrobe card (the sail chips, the tools, the TWA × TWS grid painted by
// cell, row or column, the legend) beside the presets and the file exchange from the regular
// width, under them otherwise; and the rename dialog. Its state is the sails model's, made with
// the view; every edit is one change of the workspace, and nothing reacts while it is not
// ready or is being saved.
Item {
    id: root

    required property PerformanceScreenModel screen
    readonly property alias sails: sailsModel
    readonly property bool regular: sailsModel.regular(width)

    implicitHeight: columns.implicitHeight

    PerfSailsModel {
        id: sailsModel
        screen: root.screen
    }

    component Caption: Text {
        Layout.fillWidth: true
        textFormat: Text.PlainText
        font: Theme.ui(12, Font.Normal)
        color: Theme.palette.inkMuted
        wrapMode: Text.WordWrap
    }

    GridLayout {
        id: columns
        objectName: "sailsColumns"
        width: root.width
        columns: root.regular ? 2 : 1
        columnSpacing: 14
        rowSpacing: 12
        enabled: !sailsModel.disabled

        PLCard {
            objectName: "sailsWardrobe"
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            title: "Garde-robe"

            Text {
                Layout.fillWidth: true
                text: "La bonne voile au bon moment"
                textFormat: Text.PlainText
                font: Theme.display(17, Font.DemiBold)
                color: Theme.palette.ink
                wrapMode: Text.WordWrap
            }
            Caption {
                text: "Choisissez une voile puis cliquez sur une case pour l’appliquer. Cliquez sur l’entête d’une ligne ou d’une colonne pour la peindre entière."
            }
            Flickable {
                objectName: "sailStrip"
                Layout.fillWidth: true
                implicitHeight: strip.implicitHeight
                contentWidth: strip.implicitWidth
                flickableDirection: Flickable.HorizontalFlick
                boundsBehavior: Flickable.StopAtBounds
                clip: true
                Row {
                    id: strip
                    spacing: 6
                    Repeater {
                        model: sailsModel.sails
                        delegate: Rectangle {
                            id: chip
                            required property perfSailChip modelData
                            objectName: "sailChip_" + modelData.id
                            implicitWidth: chipRow.implicitWidth + 20
                            implicitHeight: 34
                            width: implicitWidth
                            height: implicitHeight
                            radius: 6
                            color: modelData.active ? Qt.alpha(modelData.color, 0.15) : "transparent"
                            border.width: 1
                            border.color: modelData.active ? modelData.color : Theme.palette.line
                            Accessible.role: Accessible.Button
                            Accessible.name: modelData.name
                            Accessible.selected: modelData.active
                            Row {
                                id: chipRow
                                anchors.centerIn: parent
                                spacing: 6
                                Rectangle {
                                    anchors.verticalCenter: parent.verticalCenter
                                    width: 10
                                    height: 10
                                    radius: 5
                                    color: chip.modelData.color
                                }
                                Text {
                                    text: chip.modelData.label
                                    textFormat: Text.PlainText
                                    font: Theme.ui(12, Font.DemiBold)
                                    color: Theme.palette.ink
                                }
                            }
                            TapHandler {
                                onTapped: sailsModel.pickSail(chip.modelData.id)
                            }
                            TapHandler {
                                acceptedButtons: Qt.RightButton
                                onTapped: chipMenu.popup()
                            }
                            Menu {
                                id: chipMenu
                                MenuItem {
                                    text: "Renommer"
                                    onTriggered: sailsModel.startRename(chip.modelData.id)
                                }
                            }
                        }
                    }
                    PLIconButton {
                        objectName: "addSail"
                        width: 34
                        height: 34
                        symbol: "plus"
                        label: "Ajouter une voile"
                        selected: sailsModel.adding
                        onClicked: sailsModel.adding = !sailsModel.adding
                    }
                }
            }
            RowLayout {
                objectName: "addSailRow"
                visible: sailsModel.adding
                spacing: 8
                PerfTextField {
                    objectName: "sailCode"
                    Layout.maximumWidth: 160
                    Layout.preferredWidth: 160
                    placeholder: "Ex. A3"
                    accessibleName: "Code de la nouvelle voile"
                    text: sailsModel.sailName
                    onEdited: text => sailsModel.sailName = text
                }
                Button {
                    objectName: "addSailButton"
                    text: "Ajouter"
                    onClicked: sailsModel.addSail()
                }
            }
            Flow {
                objectName: "sailTools"
                Layout.fillWidth: true
                spacing: 12
                PLSegmented {
                    objectName: "sailTool"
                    width: 220
                    Accessible.name: "Outil"
                    options: [{ value: false, label: "Peindre" }, { value: true, label: "Effacer" }]
                    selection: sailsModel.erase
                    onActivated: value => sailsModel.erase = value
                }
                PLSwitch {
                    objectName: "sailAlternate"
                    height: 34
                    text: "Ajouter en alternative"
                    checked: sailsModel.alternate
                    onToggled: sailsModel.alternate = checked
                }
                PLSwitch {
                    objectName: "sailTargets"
                    height: 34
                    text: "Repères VMG"
                    checked: sailsModel.showTargets
                    onToggled: sailsModel.showTargets = checked
                }
            }
            // the grid: rows of repeaters over counts in positioners, so a repaint keeps them
            Flickable {
                id: gridArea
                objectName: "sailGrid"
                Layout.fillWidth: true
                Layout.preferredHeight: Math.min(grid.implicitHeight, 560)
                contentWidth: grid.implicitWidth
                contentHeight: grid.implicitHeight
                boundsBehavior: Flickable.StopAtBounds
                clip: true
                ScrollBar.vertical: ScrollBar {}
                ScrollBar.horizontal: ScrollBar {}
                Row {
                    id: grid
                    x: Math.max(0, (gridArea.width - implicitWidth) / 2)
                    spacing: 2
                    Column {
                        spacing: 2
                        Text {
                            width: 54
                            height: 30
                            text: "TWA ↓ TWS →"
                            textFormat: Text.PlainText
                            font: Theme.ui(9, Font.DemiBold)
                            color: Theme.palette.inkMuted
                            verticalAlignment: Text.AlignVCenter
                            wrapMode: Text.WordWrap
                        }
                        Repeater {
                            model: sailsModel.twaLabels
                            delegate: Text {
                                required property string modelData
                                required property int index
                                objectName: "twaHeader_" + index
                                width: 54
                                height: 30
                                text: modelData
                                textFormat: Text.PlainText
                                font: Theme.mono(10, Font.Medium)
                                color: Theme.palette.brand
                                horizontalAlignment: Text.AlignHCenter
                                verticalAlignment: Text.AlignVCenter
                                Accessible.role: Accessible.Button
                                Accessible.name: text
                                TapHandler {
                                    onTapped: sailsModel.band(-1, index)
                                }
                            }
                        }
                    }
                    Column {
                        spacing: 2
                        Row {
                            spacing: 2
                            Repeater {
                                model: sailsModel.twsLabels
                                delegate: Text {
                                    required property string modelData
                                    required property int index
                                    objectName: "twsHeader_" + index
                                    width: 54
                                    height: 30
                                    text: modelData
                                    textFormat: Text.PlainText
                                    font: Theme.mono(10, Font.Medium)
                                    color: Theme.palette.brand
                                    horizontalAlignment: Text.AlignHCenter
                                    verticalAlignment: Text.AlignVCenter
                                    Accessible.role: Accessible.Button
                                    Accessible.name: text
                                    TapHandler {
                                        onTapped: sailsModel.band(index, -1)
                                    }
                                }
                            }
                        }
                        // each cell follows its own row of the cells' model: a repaint tells only the cells it changed
                        Grid {
                            columns: Math.max(1, sailsModel.twsCount)
                            spacing: 2
                            Repeater {
                                model: sailsModel.cells
                                delegate: Rectangle {
                                    id: sailCell
                                    required property string text
                                    required property var colors
                                    required property color codeColor
                                    required property bool framed
                                    required property string cellLabel
                                    required property int column
                                    required property int row
                                    objectName: "sailCell_" + column + "_" + row
                                    width: 54
                                    height: 30
                                    radius: 3
                                    clip: true
                                    color: colors.length === 0 ? Theme.palette.panelAlt : colors[0]
                                    Accessible.role: Accessible.Button
                                    Accessible.name: cellLabel
                                    // alternatives: the colours from the top-leading corner to the bottom-trailing one
                                    Rectangle {
                                        visible: sailCell.colors.length > 1
                                        anchors.centerIn: parent
                                        width: Math.hypot(parent.width, parent.height)
                                        height: width
                                        rotation: Math.atan2(parent.height, parent.width) * 180 / Math.PI
                                        gradient: Gradient {
                                            orientation: Gradient.Horizontal
                                            GradientStop {
                                                position: 0
                                                color: sailCell.colors[0] ?? "transparent"
                                            }
                                            GradientStop {
                                                position: sailCell.colors.length > 2 ? 0.5 : 1
                                                color: sailCell.colors[1] ?? "transparent"
                                            }
                                            GradientStop {
                                                position: 1
                                                color: sailCell.colors[sailCell.colors.length - 1] ?? "transparent"
                                            }
                                        }
                                    }
                                    Text {
                                        objectName: "sailCellText"
                                        anchors.fill: parent
                                        anchors.margins: 2
                                        text: sailCell.text
                                        textFormat: Text.PlainText
                                        font: Theme.mono(10, Font.Medium)
                                        // two codes and their alternatives shrink to fit the cell before they are cut
                                        fontSizeMode: Text.HorizontalFit
                                        minimumPixelSize: 7
                                        minimumPointSize: 6
                                        color: sailCell.codeColor
                                        horizontalAlignment: Text.AlignHCenter
                                        verticalAlignment: Text.AlignVCenter
                                        elide: Text.ElideRight
                                    }
                                    Rectangle {
                                        objectName: "sailCellFrame"
                                        anchors.fill: parent
                                        visible: sailCell.framed
                                        radius: 3
                                        color: "transparent"
                                        border.width: 2
                                        border.color: Theme.palette.ink
                                    }
                                    TapHandler {
                                        onTapped: sailsModel.band(sailCell.column, sailCell.row)
                                    }
                                }
                            }
                        }
                    }
                }
            }
            RowLayout {
                objectName: "sailLegend"
                Layout.fillWidth: true
                spacing: 12
                Caption {
                    Layout.fillWidth: false
                    text: "Dégradé : voiles alternatives"
                }
                Caption {
                    Layout.fillWidth: false
                    text: "Cadre : case de meilleure VMG"
                }
                Item {
                    Layout.fillWidth: true
                }
                Caption {
                    objectName: "sailSource"
                    Layout.fillWidth: false
                    text: sailsModel.sourceText
                }
            }
        }

        ColumnLayout {
            objectName: "sailsAside"
            Layout.alignment: Qt.AlignTop
            Layout.fillWidth: !root.regular
            Layout.preferredWidth: root.regular ? 300 : -1
            Layout.maximumWidth: root.regular ? 300 : Number.POSITIVE_INFINITY
            spacing: 12

            PLCard {
                objectName: "sailPresets"
                title: "Jeux de voiles"
                Caption {
                    text: "Choisissez une base indicative, puis adaptez et nommez le jeu selon votre équipement."
                }
                Column {
                    Layout.fillWidth: true
                    spacing: 6
                    Rectangle {
                        objectName: "customChart"
                        visible: sailsModel.customChart
                        width: parent.width
                        height: visible ? customColumn.implicitHeight + 16 : 0
                        radius: 6
                        color: Qt.alpha(Theme.palette.brand, 0.1)
                        Accessible.role: Accessible.Button
                        Accessible.name: sailsModel.chartTitle
                        Column {
                            id: customColumn
                            x: 8
                            y: 8
                            width: parent.width - 16
                            Text {
                                width: parent.width
                                text: sailsModel.chartTitle
                                textFormat: Text.PlainText
                                font: Theme.ui(13, Font.DemiBold)
                                color: Theme.palette.ink
                                wrapMode: Text.WordWrap
                            }
                            Text {
                                width: parent.width
                                text: "Jeu actif · personnalisé"
                                textFormat: Text.PlainText
                                font: Theme.ui(12, Font.Normal)
                                color: Theme.palette.inkMuted
                            }
                        }
                        TapHandler {
                            onTapped: sailsModel.startRename("__chart")
                        }
                    }
                    Repeater {
                        model: sailsModel.presetRows
                        delegate: Rectangle {
                            id: presetRow
                            required property perfPresetRow modelData
                            objectName: "preset_" + modelData.id
                            width: parent.width
                            height: presetColumn.implicitHeight + 16
                            radius: 6
                            color: modelData.active ? Qt.alpha(Theme.palette.brand, 0.1) : "transparent"
                            border.width: modelData.active ? 0 : 1
                            border.color: Theme.palette.line
                            Accessible.role: Accessible.Button
                            Accessible.name: modelData.title
                            Column {
                                id: presetColumn
                                x: 8
                                y: 8
                                width: parent.width - 16
                                Text {
                                    width: parent.width
                                    text: presetRow.modelData.title
                                    textFormat: Text.PlainText
                                    font: Theme.ui(13, Font.DemiBold)
                                    color: Theme.palette.ink
                                    wrapMode: Text.WordWrap
                                }
                                Text {
                                    width: parent.width
                                    text: presetRow.modelData.detail
                                    textFormat: Text.PlainText
                                    font: Theme.ui(12, Font.Normal)
                                    color: presetRow.modelData.active ? Theme.palette.ink : Theme.palette.inkMuted
                                    wrapMode: Text.WordWrap
                                }
                            }
                            TapHandler {
                                onTapped: presetRow.modelData.active ? sailsModel.startRename("__chart") : sailsModel.choosePreset(presetRow.modelData.id)
                            }
                        }
                    }
                }
            }
            PLCard {
                objectName: "sailFiles"
                title: "Échanger le Sailchart"
                Caption {
                    text: "Grilles .sail / .txt aux axes de votre polaire."
                }
                RowLayout {
                    spacing: 8
                    PLSecondaryButtonStyle {
                        objectName: "sailImport"
                        text: "Importer"
                        systemImage: "square.and.arrow.down"
                        font: Theme.ui(13, Font.Medium)
                        onClicked: sailsModel.chooseImport()
                    }
                    PLSecondaryButtonStyle {
                        objectName: "sailExport"
                        text: "Exporter"
                        systemImage: "square.and.arrow.up"
                        font: Theme.ui(13, Font.Medium)
                        onClicked: sailsModel.exportChart()
                    }
                }
                Caption {
                    text: "Adrena Sailect (.se) : format natif pas encore pris en charge."
                }
            }
        }
    }

    Popup {
        id: renameDialog
        objectName: "sailRename"
        parent: Overlay.overlay
        anchors.centerIn: parent
        width: 320
        modal: true
        visible: sailsModel.renameOpen
        onClosed: if (sailsModel.renameOpen) sailsModel.cancelRename()
        contentItem: ColumnLayout {
            spacing: 12
            Text {
                text: "Renommer"
                textFormat: Text.PlainText
                font: Theme.display(17, Font.DemiBold)
                color: Theme.palette.ink
            }
            PerfTextField {
                objectName: "renameField"
                Layout.fillWidth: true
                placeholder: "Nom"
                text: sailsModel.renameDraft
                onEdited: text => sailsModel.renameDraft = text
                onAccepted: sailsModel.commitRename()
            }
            RowLayout {
                Layout.alignment: Qt.AlignRight
                spacing: 8
                Button {
                    objectName: "renameCancel"
                    text: "Annuler"
                    onClicked: sailsModel.cancelRename()
                }
                Button {
                    objectName: "renameSave"
                    text: "Enregistrer"
                    onClicked: sailsModel.commitRename()
                }
            }
        }
    }
}
