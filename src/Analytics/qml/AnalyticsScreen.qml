import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Analytics

// The analytics module's screen: a scrolling page with the header (window picker, coverage,
// offline banner), the speed records card, the series chips, the time-series charts and one
// statistics card per series, under a toolbar whose menu holds the two analysis options and
// "Actualiser". Ctrl+R reloads the samples and then the records while the screen shows. Every
// text and figure comes from the screen's model.
Rectangle {
    id: root

    required property AnalyticsScreenModel screen
    readonly property real inset: 14

    objectName: "analyticsScreen"
    color: Theme.palette.canvas

    // the samples and records load once the screen shows
    Binding {
        target: root.screen
        property: "active"
        value: root.visible
    }

    Shortcut {
        sequences: ["Ctrl+R"]
        enabled: root.visible
        onActivated: root.screen.refresh()
    }

    // a framed block of the page: panel-alt fill, 16 rounded, a hairline inside
    component Block: Rectangle {
        color: Theme.palette.panelAlt
        radius: 16
        border.width: 1
        border.color: Theme.palette.line
    }

    // The toolbar: the page's title and the options menu.
    RowLayout {
        id: toolbar
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 8
        anchors.leftMargin: root.inset
        anchors.rightMargin: root.inset
        spacing: 8
        Text {
            Layout.fillWidth: true
            text: "Analyse"
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font: Theme.display(17, Font.DemiBold)
            color: Theme.palette.ink
        }
        Button {
            id: optionsButton
            objectName: "analyticsOptions"
            Accessible.name: "Options de l’analyse"
            contentItem: PLSymbol {
                name: "slider.horizontal.3"
                size: 15
                color: Theme.palette.ink
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
            onClicked: optionsMenu.popup(optionsButton, 0, optionsButton.height)

            Menu {
                id: optionsMenu
                objectName: "analyticsOptionsMenu"
                MenuItem {
                    text: "Graphiques par ligne"
                    enabled: false
                }
                MenuItem {
                    objectName: "graphsPerRow1"
                    text: "1"
                    checkable: true
                    exclusive: true
                    checked: root.screen.graphsPerRow === 1
                    onTriggered: root.screen.setGraphsPerRow(1)
                }
                MenuItem {
                    objectName: "graphsPerRow2"
                    text: "2"
                    checkable: true
                    exclusive: true
                    checked: root.screen.graphsPerRow === 2
                    onTriggered: root.screen.setGraphsPerRow(2)
                }
                MenuItem {
                    objectName: "graphsPerRow3"
                    text: "3"
                    checkable: true
                    exclusive: true
                    checked: root.screen.graphsPerRow === 3
                    onTriggered: root.screen.setGraphsPerRow(3)
                }
                MenuSeparator {}
                MenuItem {
                    text: "Pas de temps minimal"
                    enabled: false
                }
                MenuItem {
                    objectName: "minTimeStep1"
                    text: "1 s"
                    checkable: true
                    exclusive: true
                    checked: root.screen.minTimeStepChoice === 1
                    onTriggered: root.screen.setMinTimeStep(1)
                }
                MenuItem {
                    objectName: "minTimeStep5"
                    text: "5 s"
                    checkable: true
                    exclusive: true
                    checked: root.screen.minTimeStepChoice === 5
                    onTriggered: root.screen.setMinTimeStep(5)
                }
                MenuItem {
                    objectName: "minTimeStep10"
                    text: "10 s"
                    checkable: true
                    exclusive: true
                    checked: root.screen.minTimeStepChoice === 10
                    onTriggered: root.screen.setMinTimeStep(10)
                }
                MenuItem {
                    objectName: "minTimeStep30"
                    text: "30 s"
                    checkable: true
                    exclusive: true
                    checked: root.screen.minTimeStepChoice === 30
                    onTriggered: root.screen.setMinTimeStep(30)
                }
                MenuItem {
                    objectName: "minTimeStep60"
                    text: "60 s"
                    checkable: true
                    exclusive: true
                    checked: root.screen.minTimeStepChoice === 60
                    onTriggered: root.screen.setMinTimeStep(60)
                }
                MenuSeparator {}
                MenuItem {
                    objectName: "analyticsReload"
                    text: "Actualiser"
                    onTriggered: root.screen.reload()
                }
            }
        }
    }

    Flickable {
        id: page
        objectName: "analyticsPage"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: toolbar.bottom
        anchors.bottom: parent.bottom
        anchors.topMargin: 8
        clip: true
        contentWidth: width
        contentHeight: content.implicitHeight + 2 * root.inset
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AlwaysOn }

        Column {
            id: content
            x: root.inset
            y: root.inset
            width: page.width - 2 * root.inset
            spacing: 14

            // The header.
            Column {
                objectName: "analyticsHeader"
                width: content.width
                spacing: 8
                RowLayout {
                    width: parent.width
                    Text {
                        text: "Analyse télémétrique"
                        textFormat: Text.PlainText
                        font: Theme.display(22, Font.DemiBold)
                        color: Theme.palette.ink
                    }
                    Item { Layout.fillWidth: true }
                    BusyIndicator {
                        objectName: "analyticsLoading"
                        visible: root.screen.loading
                        running: visible
                        Layout.preferredWidth: 18
                        Layout.preferredHeight: 18
                    }
                }
                PLSegmented {
                    objectName: "analyticsWindow"
                    width: parent.width
                    options: root.screen.windowOptions
                    selection: root.screen.window
                    onActivated: value => root.screen.window = value
                }
                Text {
                    objectName: "analyticsCoverage"
                    visible: text.length > 0
                    text: root.screen.coverageText
                    textFormat: Text.PlainText
                    font: Theme.mono(12, Font.Medium)
                    color: Theme.palette.inkMuted
                }
                PLBanner {
                    objectName: "analyticsOffline"
                    visible: root.screen.offline
                    width: parent.width
                    tone: PLTone.Warn
                    systemImage: "wifi.slash"
                    message: "Hors ligne : données de l’appareil ou dernière copie enregistrée."
                }
            }

            AnalyticsRecordsCard {
                width: content.width
                screen: root.screen
            }

            // The series picker.
            Column {
                width: content.width
                spacing: 6
                PLEyebrow { text: "Séries affichées" }
                Flickable {
                    width: parent.width
                    height: 36
                    clip: true
                    contentWidth: chips.implicitWidth
                    contentHeight: height
                    flickableDirection: Flickable.HorizontalFlick
                    boundsBehavior: Flickable.StopAtBounds
                    Row {
                        id: chips
                        spacing: 8
                        Repeater {
                            model: root.screen.chips
                            delegate: PLButtonBase {
                                id: chip
                                required property analyticsChip modelData
                                objectName: "chip-" + modelData.key
                                height: 36
                                leftPadding: 12
                                rightPadding: 12
                                implicitWidth: chipLabel.implicitWidth + leftPadding + rightPadding
                                checkable: false
                                Accessible.role: Accessible.CheckBox
                                Accessible.name: modelData.label
                                Accessible.checked: modelData.selected
                                contentItem: Row {
                                    id: chipLabel
                                    spacing: 6
                                    readonly property color ink: chip.modelData.selected ? Theme.overTint : Theme.palette.ink
                                    PLSymbol {
                                        anchors.verticalCenter: parent.verticalCenter
                                        name: chip.modelData.icon
                                        color: chipLabel.ink
                                    }
                                    Text {
                                        anchors.verticalCenter: parent.verticalCenter
                                        text: chip.modelData.shortLabel
                                        textFormat: Text.PlainText
                                        font: Theme.ui(13, Font.DemiBold)
                                        color: chipLabel.ink
                                    }
                                }
                                background: Rectangle {
                                    radius: height / 2
                                    color: chip.modelData.selected ? chip.modelData.color : Theme.palette.panel
                                }
                                onClicked: root.screen.toggle(modelData.key)
                            }
                        }
                    }
                }
            }

            AnalyticsChartsSection {
                width: content.width
                screen: root.screen
            }

            // The statistics: one card per series, by the graphs per row.
            Grid {
                id: stats
                objectName: "analyticsStats"
                width: content.width
                columns: root.screen.graphsPerRow
                columnSpacing: 12
                rowSpacing: 12
                readonly property real cellWidth: (width - (columns - 1) * columnSpacing) / columns
                Repeater {
                    model: root.screen.statCards
                    delegate: AnalyticsStatCard {
                        width: stats.cellWidth
                    }
                }
            }
        }
    }
}
