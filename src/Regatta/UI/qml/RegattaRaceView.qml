import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Engine
import PelorinLink.Regatta
import PelorinLink.Regatta.UI

// One followed race: its map over the whole view, the loading or waiting card, the store's
// error, the selected boat's card and the replay bar along the bottom, the leaderboard as a
// side panel when the view is wide (a sheet from "Classement" when narrow), and the toolbar:
// back to the list, the chat (Ctrl+T) and the "Plus" menu (instructions, local wind, public
// link, the code, editing for the owner or leaving for the others). `race` is a RaceViewModel.
Item {
    id: root

    required property RaceViewModel race
    readonly property var screen: root.race.screen
    readonly property RaceBoardModel board: root.race.board

    objectName: "regattaRaceView"
    onWidthChanged: root.screen.width = root.width
    Component.onCompleted: {
        root.screen.width = root.width
        root.race.map.setCovered(root.covered[0], root.covered[1], root.covered[2], root.covered[3])
    }

    Shortcut {
        objectName: "raceChatShortcut"
        sequences: ["Ctrl+T"]
        enabled: root.visible
        onActivated: root.screen.panel = "chat"
    }

    MapEngineView {
        anchors.fill: parent
        engine: root.race.engine
    }
    // What the toolbar, the leaderboard and the bottom cards cover of the map: the camera frames
    // the course and the fleet in the rest.
    readonly property var covered: [
        toolbar.y + toolbar.height,
        sidePanel.visible ? root.width - sidePanel.x : 0,
        root.height - Math.min(boatCard.visible && boatCard.height > 0 ? bottomColumn.y + boatCard.y : root.height,
                               replayBar.visible && replayBar.height > 0 ? bottomColumn.y + replayBar.y : root.height),
        0
    ]
    onCoveredChanged: root.race.map.setCovered(root.covered[0], root.covered[1], root.covered[2], root.covered[3])
    Binding {
        target: root.race.engine
        property: "theme"
        value: Theme.name
    }

    // the toolbar
    Rectangle {
        id: toolbar
        objectName: "raceToolbar"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 10
        height: 44
        radius: 12
        color: Theme.palette.panel
        border.width: 1
        border.color: Theme.palette.line

        PLInputShield {
            anchors.fill: parent
        }
        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 6
            anchors.rightMargin: 6
            spacing: 4

            RaceIconButton {
                objectName: "raceBackButton"
                symbol: "chevron.backward"
                label: "Retour aux régates"
                onClicked: root.race.back()
            }
            Text {
                objectName: "raceTitle"
                Layout.fillWidth: true
                text: root.race.title
                textFormat: Text.PlainText
                elide: Text.ElideRight
                horizontalAlignment: Text.AlignHCenter
                font: Theme.ui(15, Font.DemiBold)
                color: Theme.palette.ink
            }
            RaceIconButton {
                objectName: "raceLeaderboardButton"
                visible: !root.screen.wide
                symbol: "trophy"
                label: "Classement"
                onClicked: root.screen.panel = "leaderboard"
            }
            RaceIconButton {
                objectName: "raceChatButton"
                symbol: "bubble.left.and.bubble.right"
                label: "Ouvrir le chat de la régate"
                showsText: false
                help: "Ouvrir le chat de la régate (Ctrl+T)"
                onClicked: root.screen.panel = "chat"
            }
            RaceIconButton {
                id: moreButton
                objectName: "raceMoreButton"
                symbol: "ellipsis.circle"
                label: "Plus"
                onClicked: moreMenu.popup(moreButton, 0, moreButton.height)
            }
        }
        Menu {
            id: moreMenu
            objectName: "raceMoreMenu"
            MenuItem {
                objectName: "raceMenuInfo"
                text: "&Instructions de course"
                onTriggered: root.screen.panel = "info"
            }
            MenuItem {
                objectName: "raceMenuWind"
                text: "Prévisions de &vent locales"
                checkable: true
                checked: root.screen.showWeather
                onTriggered: root.screen.showWeather = !root.screen.showWeather
            }
            MenuItem {
                objectName: "raceMenuShare"
                text: "&Partager la régate"
                onTriggered: root.screen.panel = "share"
            }
            MenuItem {
                objectName: "raceMenuCopy"
                text: "&" + root.race.copyLabel
                onTriggered: root.race.copyCode()
            }
            MenuSeparator {}
            MenuItem {
                objectName: "raceMenuEdit"
                visible: root.screen.isOwner
                height: visible ? implicitHeight : 0
                text: "&Modifier la régate"
                onTriggered: root.race.edit()
            }
            MenuItem {
                objectName: "raceMenuLeave"
                visible: !root.screen.isOwner
                height: visible ? implicitHeight : 0
                text: "&Quitter la régate"
                destructive: true
                onTriggered: root.screen.confirmLeave = true
            }
        }
    }

    // the status card
    Rectangle {
        objectName: "raceLoadingCard"
        visible: root.race.loading
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 20
        width: loadingRow.implicitWidth + 28
        height: loadingRow.implicitHeight + 24
        radius: 12
        color: Theme.palette.panel
        RowLayout {
            id: loadingRow
            anchors.centerIn: parent
            spacing: 10
            BusyIndicator {
                running: root.race.loading
                implicitWidth: 22
                implicitHeight: 22
            }
            Text {
                text: "Chargement de la flotte…"
                textFormat: Text.PlainText
                font: Theme.ui(13, Font.Normal)
                color: Theme.palette.ink
            }
        }
    }
    Rectangle {
        objectName: "raceWaitingCard"
        visible: root.race.waiting
        anchors.centerIn: parent
        width: waitingColumn.implicitWidth + 32
        height: waitingColumn.implicitHeight + 28
        radius: 12
        color: Theme.palette.panel
        ColumnLayout {
            id: waitingColumn
            anchors.centerIn: parent
            spacing: 4
            PLSymbol {
                Layout.alignment: Qt.AlignHCenter
                name: "sailboat"
                size: 22
                color: Theme.palette.brand
            }
            Text {
                Layout.alignment: Qt.AlignHCenter
                text: "En attente des positions"
                textFormat: Text.PlainText
                font: Theme.ui(13, Font.Bold)
                color: Theme.palette.ink
            }
            Text {
                Layout.alignment: Qt.AlignHCenter
                text: "Les bateaux apparaîtront dès leur prochain point GPS."
                textFormat: Text.PlainText
                font: Theme.ui(11, Font.Normal)
                color: Theme.palette.inkMuted
            }
        }
    }

    // the bottom column
    ColumnLayout {
        id: bottomColumn
        anchors.top: toolbar.bottom
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(720, parent.width)
        spacing: 8

        Rectangle {
            objectName: "raceErrorBanner"
            visible: root.race.error.length > 0
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 10
            Layout.maximumWidth: parent.width - 20
            implicitWidth: errorText.implicitWidth + 16
            implicitHeight: errorText.implicitHeight + 16
            radius: 8
            color: Theme.palette.warn
            Text {
                id: errorText
                objectName: "raceErrorText"
                anchors.centerIn: parent
                width: Math.min(implicitWidth, parent.parent.width - 36)
                text: root.race.error
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: Theme.ui(11, Font.Bold)
                color: "white"
            }
        }
        Item {
            Layout.fillHeight: true
        }
        RaceBoatCard {
            id: boatCard
            Layout.alignment: Qt.AlignHCenter
            Layout.leftMargin: 10
            Layout.rightMargin: 10
            board: root.board
            PLInputShield {
                anchors.fill: parent
                z: -1
            }
        }
        RaceReplayBar {
            id: replayBar
            Layout.fillWidth: true
            Layout.margins: 10
            board: root.board
            PLInputShield {
                anchors.fill: parent
                z: -1
            }
        }
    }

    // the side panel of a wide view
    Rectangle {
        id: sidePanel
        objectName: "raceSidePanel"
        visible: root.screen.wide && root.board.hasState
        anchors.right: parent.right
        anchors.top: toolbar.bottom
        anchors.margins: 10
        width: 290
        height: Math.min(420, parent.height - toolbar.height - 40)
        radius: 12
        color: Theme.palette.panel
        PLInputShield {
            anchors.fill: parent
        }
        RaceLeaderboard {
            anchors.fill: parent
            anchors.margins: 10
            board: root.board
            onSelected: vesselId => root.board.select(vesselId)
        }
    }

    // the panel sheet
    Popup {
        id: panelSheet
        objectName: "racePanelSheet"
        parent: Overlay.overlay
        anchors.centerIn: parent
        width: parent ? Math.min(480, parent.width - 20) : 480
        height: parent ? Math.min(600, parent.height - 20) : 600
        padding: 0
        modal: true
        focus: true
        visible: root.visible && root.screen.panel.length > 0
        closePolicy: Popup.CloseOnEscape
        onClosed: root.screen.panel = ""
        contentItem: Loader {
            id: panelLoader
        }
    }
    // A sheet's view is made with its model and keeps it: a model that goes is never read by a
    // view that is going too.
    function showPanel() {
        panelLoader.sourceComponent = null
        if (root.screen.panel === "leaderboard") {
            panelLoader.sourceComponent = leaderboardSheet
            return
        }
        const sheets = { chat: "RegattaChatSheet", info: "RegattaInfoSheet", share: "RegattaShareSheet" }
        const view = sheets[root.race.sheetPanel]
        if (view !== undefined && root.race.sheetPanel === root.screen.panel)
            panelLoader.setSource("qrc:/PelorinLink/Regatta/UI/qml/" + view + ".qml", { model: root.race.sheet })
    }
    Connections {
        target: root.race
        function onSheetChanged() {
            root.showPanel()
        }
    }
    Connections {
        target: root.screen
        function onPanelChanged() {
            root.showPanel()
        }
    }
    Connections {
        target: panelLoader.item
        ignoreUnknownSignals: true
        function onCloseRequested() {
            root.screen.panel = ""
        }
    }
    Component {
        id: leaderboardSheet
        Rectangle {
            objectName: "raceLeaderboardSheet"
            color: Theme.palette.canvas
            ColumnLayout {
                anchors.fill: parent
                anchors.margins: 14
                RowLayout {
                    Layout.fillWidth: true
                    Button {
                        text: "Fermer"
                        flat: true
                        onClicked: root.screen.panel = ""
                    }
                    Text {
                        Layout.fillWidth: true
                        text: "Classement"
                        textFormat: Text.PlainText
                        horizontalAlignment: Text.AlignHCenter
                        font: Theme.ui(15, Font.DemiBold)
                        color: Theme.palette.ink
                    }
                    Item {
                        implicitWidth: 60
                    }
                }
                RaceLeaderboard {
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    visible: root.board.hasState
                    board: root.board
                    onSelected: vesselId => {
                        root.board.select(vesselId)
                        root.screen.panel = ""
                    }
                }
            }
        }
    }

    // the edit form
    Popup {
        objectName: "raceEditSheet"
        parent: Overlay.overlay
        anchors.centerIn: parent
        width: parent ? Math.min(660, parent.width - 20) : 660
        height: parent ? Math.min(720, parent.height - 20) : 720
        padding: 0
        modal: true
        focus: true
        visible: root.visible && root.screen.editing && root.race.form !== null
        closePolicy: Popup.CloseOnEscape
        onClosed: root.screen.editing = false
        contentItem: Loader {
            id: formLoader
        }
    }
    Connections {
        target: root.race
        function onFormChanged() {
            formLoader.source = ""
            if (root.race.form !== null)
                formLoader.setSource("qrc:/PelorinLink/Regatta/UI/qml/RegattaFormSheet.qml", { model: root.race.form })
        }
    }
    Connections {
        target: formLoader.item
        ignoreUnknownSignals: true
        function onCloseRequested() {
            root.screen.editing = false
        }
    }

    // over the whole window: the shell's toolbar goes under its backdrop with the race
    PLConfirmSheet {
        dialogName: "raceLeaveConfirm"
        isPresented: root.screen.confirmLeave
        title: "Quitter la régate"
        message: "Quitter cette régate ? Votre bateau ne sera plus visible par les autres participants ni par le lien public."
        confirmTitle: "Quitter"
        confirmTone: PLTone.Danger
        cancelTitle: "Annuler"
        onDismissed: root.screen.confirmLeave = false
        onConfirmed: root.race.leave()
    }
}
