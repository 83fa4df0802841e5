import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Regatta.UI

// The regatta module: the account's races (the introduction, "Créer une régate", "Rejoindre
// une régate", the store's error, "Mes régates" with each race's start, open and copy buttons)
// or, while a race is followed, its screen; the creation and join sheets over the list.
// "Actualiser" (Ctrl+R) loads the list again while it shows. `screen` is a RegattaScreenModel.
Rectangle {
    id: root

    property RegattaScreenModel screen: RegattaScreenModel {}

    objectName: "regattaScreen"
    color: Theme.palette.canvas

    Binding {
        target: root.screen
        property: "shown"
        value: root.visible
    }

    Shortcut {
        objectName: "regattaRefreshShortcut"
        sequences: ["Ctrl+R"]
        enabled: root.visible && root.screen.race === null && root.screen.sheet.length === 0
        onActivated: root.screen.refresh()
    }

    component Entry: AbstractButton {
        id: entry

        property string symbol
        property string caption

        Layout.fillWidth: true
        implicitHeight: 56
        Accessible.name: entry.text
        background: Rectangle {
            radius: 10
            color: entry.hovered ? Theme.palette.panelAlt : Theme.palette.panel
            border.width: 1
            border.color: Theme.palette.line
        }
        contentItem: RowLayout {
            spacing: 12
            PLSymbol {
                Layout.leftMargin: 14
                name: entry.symbol
                size: 22
                color: Theme.palette.brand
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                Text {
                    text: entry.text
                    textFormat: Text.PlainText
                    font: Theme.ui(14, Font.DemiBold)
                    color: Theme.palette.ink
                }
                Text {
                    Layout.fillWidth: true
                    text: entry.caption
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font: Theme.ui(12, Font.Normal)
                    color: Theme.palette.inkMuted
                }
            }
        }
    }

    Loader {
        id: racePlace

        // taken as the race shows, and kept while its view goes: a view being taken down reads
        // no race that is gone
        property RaceViewModel shownRace: null

        objectName: "regattaRacePlace"
        anchors.fill: parent
        active: racePlace.shownRace !== null && root.screen.race === racePlace.shownRace
        sourceComponent: RegattaRaceView {
            race: racePlace.shownRace
        }
        Connections {
            target: root.screen
            function onRaceChanged() {
                if (root.screen.race !== null)
                    racePlace.shownRace = root.screen.race
            }
        }
        Component.onCompleted: racePlace.shownRace = root.screen.race
    }

    // Only the rows in view are made: the model is the number of races, each row reads its own
    // from the screen's list, so that a row's change (a code copied) keeps the list where it is.
    ListView {
        id: list
        objectName: "regattaList"
        anchors.fill: parent
        visible: root.screen.race === null
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        spacing: 10
        keyNavigationEnabled: false
        model: root.screen.races.length
        // no current row: the view would keep it made, and bring it back into view
        currentIndex: -1
        onCountChanged: currentIndex = -1
        ScrollBar.vertical: ScrollBar {
            policy: ScrollBar.AsNeeded
        }

        header: Item {
            width: list.width
            height: column.implicitHeight + 34

            ColumnLayout {
                id: column
                x: Math.max(16, (list.width - width) / 2)
                y: 24
                width: Math.min(640, list.width - 32)
                spacing: 14

                RowLayout {
                    Layout.fillWidth: true
                    Text {
                        Layout.fillWidth: true
                        text: "Régate"
                        textFormat: Text.PlainText
                        font: Theme.display(17, Font.DemiBold)
                        color: Theme.palette.ink
                    }
                    PLIconButton {
                        objectName: "regattaRefreshButton"
                        symbol: "arrow.clockwise"
                        label: "Actualiser"
                        showsText: false
                        help: "Actualiser (Ctrl+R)"
                        onClicked: root.screen.refresh()
                    }
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 6
                    PLEyebrow {
                        text: "Flotte en direct"
                        color: Theme.palette.brand
                    }
                    Text {
                        Layout.fillWidth: true
                        text: "Créez une régate ou rejoignez une flotte avec son code. La carte reste volontairement simple : position, vitesse et cap de chaque bateau."
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font: Theme.ui(13, Font.Normal)
                        color: Theme.palette.inkMuted
                    }
                }
                Entry {
                    objectName: "regattaCreateButton"
                    text: "Créer une régate"
                    caption: "Un code à transmettre aux participants."
                    symbol: "plus.circle.fill"
                    onClicked: root.screen.showCreate()
                }
                Entry {
                    objectName: "regattaJoinButton"
                    text: "Rejoindre une régate"
                    caption: "Saisissez le code reçu."
                    symbol: "person.badge.plus"
                    onClicked: root.screen.showJoin()
                }
                RowLayout {
                    objectName: "regattaError"
                    visible: root.screen.error.length > 0
                    Layout.fillWidth: true
                    spacing: 8
                    PLSymbol {
                        name: "exclamationmark.triangle"
                        size: 14
                        color: Theme.palette.warn
                    }
                    Text {
                        objectName: "regattaErrorText"
                        Layout.fillWidth: true
                        text: root.screen.error
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font: Theme.ui(13, Font.Normal)
                        color: Theme.palette.warn
                    }
                }
                Text {
                    visible: root.screen.races.length > 0
                    text: "Mes régates"
                    textFormat: Text.PlainText
                    font: Theme.ui(12, Font.DemiBold)
                    color: Theme.palette.inkMuted
                }
            }
        }
        footer: Item {
            width: list.width
            height: 24
        }

        delegate: Item {
            id: row

            required property int index
            readonly property var modelData: root.screen.races[index] ?? ({})

            width: list.width
            height: 58

            Rectangle {
                objectName: "regattaRow_" + row.modelData.id
                x: Math.max(16, (list.width - width) / 2)
                width: Math.min(640, list.width - 32)
                height: 58
                radius: 10
                color: Theme.palette.panel
                border.width: 1
                border.color: Theme.palette.line

                MouseArea {
                    anchors.fill: parent
                    acceptedButtons: Qt.RightButton
                    onClicked: rowMenu.popup()
                }
                Menu {
                    id: rowMenu
                    MenuItem {
                        objectName: "regattaRowMenuCopy"
                        text: "&Copier le code"
                        onTriggered: root.screen.copyCodeOnly(row.modelData.id)
                    }
                }
                RowLayout {
                    anchors.fill: parent
                    anchors.leftMargin: 6
                    anchors.rightMargin: 10
                    spacing: 8

                    AbstractButton {
                        id: open
                        objectName: "regattaOpen_" + row.modelData.id
                        Layout.fillWidth: true
                        Layout.fillHeight: true
                        Accessible.name: row.modelData.openLabel
                        onClicked: root.screen.openRace(row.modelData.id)
                        background: Rectangle {
                            radius: 8
                            color: open.hovered ? Theme.palette.panelAlt : "transparent"
                        }
                        contentItem: RowLayout {
                            spacing: 10
                            PLSymbol {
                                Layout.leftMargin: 8
                                name: row.modelData.symbol
                                size: 18
                                color: Theme.palette.brand
                            }
                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: 2
                                Text {
                                    Layout.fillWidth: true
                                    text: row.modelData.name
                                    textFormat: Text.PlainText
                                    elide: Text.ElideRight
                                    font: Theme.ui(14, Font.Bold)
                                    color: Theme.palette.ink
                                }
                                Text {
                                    Layout.fillWidth: true
                                    text: row.modelData.caption
                                    textFormat: Text.PlainText
                                    elide: Text.ElideRight
                                    font: Theme.ui(12, Font.Normal)
                                    color: Theme.palette.inkMuted
                                }
                            }
                        }
                    }
                    PLSecondaryButtonStyle {
                        objectName: "regattaCopy_" + row.modelData.id
                        text: row.modelData.code
                        systemImage: row.modelData.copied ? "checkmark" : "doc.on.doc"
                        font: Theme.mono(12, Font.Medium)
                        Accessible.name: row.modelData.copyLabel
                        onClicked: root.screen.copyCode(row.modelData.id)
                    }
                }
            }
        }
    }

    Popup {
        id: sheet
        objectName: "regattaSheet"
        parent: Overlay.overlay
        anchors.centerIn: parent
        width: parent ? Math.min(root.screen.sheet === "join" ? 520 : 660, parent.width - 20) : 520
        height: parent ? Math.min(root.screen.sheet === "join" ? 280 : 720, parent.height - 20) : 280
        padding: 0
        modal: true
        focus: true
        visible: root.screen.sheet.length > 0 && root.visible
        closePolicy: Popup.CloseOnEscape
        onClosed: root.screen.closeSheet()
        contentItem: Loader {
            id: sheetLoader
        }
    }
    // A sheet's view is made with its model and keeps it while it goes.
    Connections {
        target: root.screen
        function onSheetChanged() {
            sheetLoader.source = ""
            if (root.screen.sheet === "create")
                sheetLoader.setSource("qrc:/PelorinLink/Regatta/UI/qml/RegattaFormSheet.qml", { model: root.screen.form })
            else if (root.screen.sheet === "join")
                sheetLoader.setSource("qrc:/PelorinLink/Regatta/UI/qml/RegattaJoinSheet.qml", { model: root.screen.join })
        }
    }
    Connections {
        target: sheetLoader.item
        ignoreUnknownSignals: true
        function onCloseRequested() {
            root.screen.closeSheet()
        }
    }
}
