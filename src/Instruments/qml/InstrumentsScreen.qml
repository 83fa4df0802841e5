import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Kpis
import PelorinLink.Instruments
import PelorinLink.NMEA.UI

// The instruments screen: the position source, the link, the live readings, the data kinds, the
// tracker relay, the saved sources and the AIS targets as cards, in two columns from 700 wide,
// else one, with the scanner and manual sheets. Every text comes worked out from the screen
// model, which refreshes itself once a second.
Rectangle {
    id: root

    required property InstrumentsScreenModel model
    readonly property int columns: width >= 700 ? 2 : 1
    /** The link card's "Console": the module shows the NMEA console in place of the cards. */
    signal consoleRequested()

    color: Theme.palette.canvas

    // The sheets follow the model's requests; closed any other way, they tell it.
    function showSheets() {
        if (root.model.showsScanner)
            scannerSheet.open()
        else
            scannerSheet.close()
        if (root.model.manualRequest > 0)
            manualSheet.open()
        else
            manualSheet.close()
    }
    Connections {
        target: root.model
        function onSheetsChanged() { root.showSheets() }
    }
    Component.onCompleted: root.showSheets()

    Flickable {
        id: flick
        anchors.fill: parent
        contentWidth: width
        contentHeight: grid.height + 14 + 34
        clip: true
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AlwaysOn }

        // The shown cards in order, each under the shorter column so far (the left one on a
        // tie): a short card leaves no hole beside a tall one.
        Item {
            id: grid
            objectName: "instrumentsGrid"
            x: 14
            y: 14
            width: flick.width - 28
            readonly property int columns: root.columns
            readonly property real cellWidth: (width - (columns - 1) * 14) / columns

            function place() {
                const bottoms = [0, 0]
                for (let i = 0; i < children.length; ++i) {
                    const card = children[i]
                    if (!card.visible)
                        continue
                    const column = columns === 2 && bottoms[1] < bottoms[0] ? 1 : 0
                    card.x = column * (cellWidth + 14)
                    card.y = bottoms[column]
                    bottoms[column] += card.height + 14
                }
                height = Math.max(0, Math.max(bottoms[0], bottoms[1]) - 14)
            }
            // the cards' sizes still change while the window is torn down, after their ids are gone
            function schedule() {
                if (grid)
                    Qt.callLater(grid.place)
            }
            onWidthChanged: schedule()
            onColumnsChanged: schedule()
            Component.onCompleted: {
                for (let i = 0; i < children.length; ++i) {
                    children[i].heightChanged.connect(grid.schedule)
                    children[i].visibleChanged.connect(grid.schedule)
                }
                place()
            }

            PLCard {
                objectName: "sourceCard"
                width: grid.cellWidth
                title: "Source de navigation"
                systemImage: "location.fill"

                SourceOption {
                    objectName: "deviceOption"
                    title: "GPS de l’appareil"
                    subtitle: "Position, vitesse et route depuis cet appareil."
                    selected: !root.model.networkSelected
                    onClicked: root.model.select(false)
                }
                Rectangle {
                    Layout.fillWidth: true
                    implicitHeight: 1
                    color: Theme.palette.line
                }
                SourceOption {
                    objectName: "networkOption"
                    title: "Réseau NMEA du bateau"
                    subtitle: root.model.nmeaSubtitle
                    selected: root.model.networkSelected
                    tone: root.model.nmeaTone
                    onClicked: root.model.select(true)
                }
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 10
                    PLPrimaryButtonStyle {
                        objectName: "scanButton"
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        tone: PLTone.Brand
                        text: "Scanner"
                        enabled: root.model.scannerModel !== null
                        onClicked: root.model.openScanner()
                    }
                    PLSecondaryButtonStyle {
                        objectName: "manualButton"
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        text: "Manuel"
                        onClicked: root.model.openManual()
                    }
                }
                Text {
                    objectName: "positionOriginText"
                    visible: root.model.positionOrigin.length > 0
                    Layout.fillWidth: true
                    wrapMode: Text.WordWrap
                    text: root.model.positionOrigin
                    textFormat: Text.PlainText
                    font: Theme.ui(12, Font.Normal)
                    color: Theme.palette.inkMuted
                }
            }

            PLCard {
                objectName: "linkCard"
                visible: root.model.linkInUse
                width: grid.cellWidth
                title: "Liaison NMEA"
                systemImage: "antenna.radiowaves.left.and.right"

                PLRow {
                    label: "État"
                    RowLayout {
                        spacing: 6
                        PLStatusDot { tone: root.model.linkTone; pulsing: root.model.linkConnected }
                        Text {
                            text: root.model.linkStateLabel
                            textFormat: Text.PlainText
                            font: Theme.ui(15, Font.Medium)
                            color: Theme.palette.ink
                        }
                    }
                }
                Column {
                    Layout.fillWidth: true
                    Repeater {
                        model: root.model.linkRows
                        delegate: PLRow {
                            required label
                            required value
                            width: parent ? parent.width : 0
                        }
                    }
                }
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 10
                    PLPrimaryButtonStyle {
                        objectName: "reconnectButton"
                        visible: root.model.canReconnect
                        Layout.fillWidth: true
                        tone: PLTone.Brand
                        text: "Reconnecter"
                        onClicked: root.model.reconnect()
                    }
                    PLSecondaryButtonStyle {
                        objectName: "disconnectButton"
                        visible: root.model.canDisconnect
                        Layout.fillWidth: true
                        text: "Déconnecter"
                        onClicked: root.model.disconnectLink()
                    }
                    PLSecondaryButtonStyle {
                        objectName: "consoleButton"
                        Layout.fillWidth: true
                        text: "Console"
                        onClicked: root.consoleRequested()
                    }
                }
            }

            PLCard {
                objectName: "liveCard"
                width: grid.cellWidth
                title: "Instruments en direct"
                systemImage: "gauge.with.dots.needle.67percent"

                Text {
                    visible: root.model.liveIds.length === 0
                    Layout.fillWidth: true
                    wrapMode: Text.WordWrap
                    text: "Aucune donnée pour l’instant. Connectez le réseau NMEA du bateau ou activez la position de l’appareil."
                    font: Theme.ui(13, Font.Normal)
                    color: Theme.palette.inkMuted
                }
                Flow {
                    visible: root.model.liveIds.length > 0
                    Layout.fillWidth: true
                    spacing: 8
                    Repeater {
                        model: root.model.liveTiles
                        delegate: Rectangle {
                            required property string label // the reading's id
                            width: 118
                            height: Math.max(62, tile.implicitHeight)
                            radius: 12
                            color: Theme.palette.panelAlt
                            KpiTileView {
                                id: tile
                                objectName: "liveTile"
                                anchors.fill: parent
                                // an old reading greys itself with its age; the line under the tiles says where they came from
                                kpiId: parent.label
                                compact: true
                                engine: root.model.kpis
                                pace: root.model.pace
                            }
                        }
                    }
                }
                Text {
                    visible: root.model.instrumentsOrigin.length > 0
                    objectName: "instrumentsOrigin"
                    Layout.fillWidth: true
                    text: root.model.instrumentsOrigin
                    wrapMode: Text.Wrap
                    font: Theme.ui(12, root.model.readingsStale ? Font.DemiBold : Font.Normal)
                    color: root.model.readingsStale ? Theme.palette.warn : Theme.palette.inkMuted
                }
                PLRow {
                    visible: root.model.plotterWaypoint.length > 0
                    label: "Waypoint du traceur"
                    value: root.model.plotterWaypoint
                }
            }

            PLCard {
                objectName: "dataCard"
                visible: root.model.linkInUse
                width: grid.cellWidth
                title: "Données disponibles"
                systemImage: "checklist"

                Grid {
                    Layout.fillWidth: true
                    columns: Math.max(1, Math.floor(width / 170))
                    columnSpacing: 12
                    rowSpacing: 6
                    Repeater {
                        model: root.model.dataKinds
                        delegate: Row {
                            id: sentenceRow
                            required property instrumentsDataKindRow modelData
                            spacing: 6
                            height: 24
                            PLSymbol {
                                anchors.verticalCenter: parent.verticalCenter
                                name: sentenceRow.modelData.present ? "checkmark.circle.fill" : "circle"
                                size: 13
                                color: sentenceRow.modelData.present ? Theme.palette.ok : Theme.palette.inkMuted
                            }
                            Text {
                                anchors.verticalCenter: parent.verticalCenter
                                text: sentenceRow.modelData.label
                                font: Theme.ui(13, Font.Normal)
                                color: sentenceRow.modelData.present ? Theme.palette.ink : Theme.palette.inkMuted
                                Accessible.description: sentenceRow.modelData.present ? "disponible" : "absent"
                            }
                        }
                    }
                }
                Text {
                    visible: root.model.sentenceLine.length > 0
                    Layout.fillWidth: true
                    wrapMode: Text.WordWrap
                    text: root.model.sentenceLine
                    font: Theme.mono(11, Font.Medium)
                    color: Theme.palette.inkMuted
                }
            }

            PLCard {
                objectName: "relayCard"
                width: grid.cellWidth
                title: "Relais vers PelorinLink"
                systemImage: "icloud.and.arrow.up"

                Text {
                    Layout.fillWidth: true
                    wrapMode: Text.WordWrap
                    text: "Cet appareil remplace le boîtier : il enregistre la trace (position et instruments) et l’envoie au serveur, même écran verrouillé."
                    font: Theme.ui(12, Font.Normal)
                    color: Theme.palette.inkMuted
                }
                PLRow {
                    label: "Suivi"
                    RowLayout {
                        spacing: 6
                        PLStatusDot { tone: root.model.trackingTone; pulsing: root.model.tracking }
                        Text {
                            text: root.model.trackingLabel
                            font: Theme.ui(14, Font.Medium)
                            color: Theme.palette.ink
                        }
                    }
                }
                PLBanner {
                    visible: root.model.degradedMessage.length > 0
                    Layout.fillWidth: true
                    tone: PLTone.Warn
                    systemImage: "exclamationmark.triangle"
                    message: root.model.degradedMessage
                }
                PLRow { objectName: "vesselRow"; label: "Bateau"; value: root.model.vesselName }
                PLRow {
                    objectName: "deviceKeyRow"
                    label: "Clé du bord"
                    RowLayout {
                        spacing: 6
                        PLSymbol {
                            name: root.model.hasDeviceKey ? "checkmark.seal.fill" : "xmark.seal"
                            size: 14
                            color: root.model.hasDeviceKey ? Theme.palette.ok : Theme.palette.danger
                        }
                        Text {
                            text: root.model.hasDeviceKey ? "Présente" : "Absente"
                            font: Theme.ui(14, Font.Normal)
                            color: Theme.palette.ink
                        }
                        Item {
                            objectName: "renewKeyButton"
                            visible: root.model.canRenewKey
                            implicitWidth: 28
                            implicitHeight: 28
                            Accessible.role: Accessible.Button
                            Accessible.name: "Renouveler la clé du bord"
                            PLSymbol {
                                anchors.centerIn: parent
                                name: "arrow.clockwise"
                                size: 14
                                color: Theme.palette.brand
                            }
                            MouseArea {
                                anchors.fill: parent
                                cursorShape: Qt.PointingHandCursor
                                onClicked: root.model.renewDeviceKey()
                            }
                        }
                    }
                }
                Text {
                    objectName: "deviceKeyError"
                    visible: root.model.deviceKeyError.length > 0
                    Layout.fillWidth: true
                    wrapMode: Text.WordWrap
                    text: root.model.deviceKeyError
                    textFormat: Text.PlainText
                    font: Theme.ui(12, Font.Normal)
                    color: Theme.palette.danger
                }
                PLRow { objectName: "authorizationRow"; label: "Autorisation de position"; value: root.model.authorizationLabel }
                PLSecondaryButtonStyle {
                    objectName: "locationSettingsButton"
                    visible: root.model.showsLocationSettings
                    Layout.fillWidth: true
                    text: "Ouvrir les réglages"
                    onClicked: root.model.openLocationSettings()
                }
                PLRow { label: "En file d’attente"; value: String(root.model.queuedCount) }
                PLRow { label: "Points envoyés"; value: String(root.model.sentPoints) }
                PLRow { label: "Dernier envoi"; value: root.model.lastUpload }
                PLRow { visible: root.model.tracking; label: "Session"; value: root.model.session }
                PLRow {
                    label: root.model.sampleLabel
                    PLSecondaryButtonStyle { text: "−"; onClicked: root.model.stepSampleInterval(false) }
                    PLSecondaryButtonStyle { text: "+"; onClicked: root.model.stepSampleInterval(true) }
                }
                PLRow {
                    label: root.model.sendLabel
                    PLSecondaryButtonStyle { text: "−"; onClicked: root.model.stepSendInterval(false) }
                    PLSecondaryButtonStyle { text: "+"; onClicked: root.model.stepSendInterval(true) }
                }
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 10
                    PLPrimaryButtonStyle {
                        objectName: "trackingButton"
                        Layout.fillWidth: true
                        tone: root.model.tracking ? PLTone.Danger : PLTone.Brand
                        text: root.model.tracking ? "Arrêter" : "Démarrer le suivi"
                        systemImage: root.model.tracking ? "stop.fill" : "play.fill"
                        onClicked: root.model.tracking ? root.model.stopTracking() : root.model.startTracking()
                    }
                    PLSecondaryButtonStyle {
                        objectName: "sendButton"
                        Layout.fillWidth: true
                        enabled: root.model.queuedCount > 0
                        text: "Envoyer"
                        systemImage: "paperplane"
                        onClicked: root.model.sendNow()
                    }
                }
                PLSecondaryButtonStyle {
                    objectName: "clearQueueButton"
                    visible: root.model.canClearQueue
                    Layout.fillWidth: true
                    text: "Vider la file d’envoi"
                    onClicked: root.model.requestClearQueue()
                }
                PLSwitch {
                    objectName: "aisHubSwitch"
                    visible: root.model.showsAISHub
                    Layout.fillWidth: true
                    text: "Partager l’AIS avec AISHub"
                    checked: root.model.shareAISHub
                    onToggled: root.model.shareAISHub = checked
                    contentItem: ColumnLayout {
                        spacing: 2
                        Text {
                            Layout.fillWidth: true
                            Layout.rightMargin: 48
                            text: "Partager l’AIS avec AISHub"
                            font: Theme.ui(14, Font.Normal)
                            color: Theme.palette.ink
                        }
                        Text {
                            Layout.fillWidth: true
                            Layout.rightMargin: 48
                            wrapMode: Text.WordWrap
                            text: "Les trames AIS reçues en direct sont relayées à AISHub et peuvent être redistribuées."
                            font: Theme.ui(11, Font.Normal)
                            color: Theme.palette.inkMuted
                        }
                    }
                }
            }

            PLCard {
                objectName: "sourcesCard"
                width: grid.cellWidth
                title: "Sources et passerelles"
                systemImage: "list.bullet.rectangle"

                PLEyebrow {
                    objectName: "recentCaption"
                    visible: root.model.recentSources.length > 0
                    text: "Utilisées récemment"
                }
                Column {
                    Layout.fillWidth: true
                    spacing: 10
                    Repeater {
                        model: root.model.recentSources
                        delegate: RowLayout {
                            id: recentRow
                            required property instrumentsSourceRow modelData
                            required property int index
                            objectName: "recentSource" + index
                            width: parent ? parent.width : 0
                            spacing: 8
                            Item {
                                Layout.fillWidth: true
                                implicitHeight: Math.max(40, recentLabel.implicitHeight)
                                Accessible.role: Accessible.Button
                                Accessible.name: recentRow.modelData.address
                                RowLayout {
                                    id: recentLabel
                                    anchors.fill: parent
                                    spacing: 8
                                    Rectangle {
                                        implicitWidth: badge.implicitWidth + 10
                                        implicitHeight: badge.implicitHeight + 4
                                        radius: 4
                                        color: Theme.palette.brand
                                        Text {
                                            id: badge
                                            anchors.centerIn: parent
                                            text: recentRow.modelData.transport
                                            font: Theme.ui(10, Font.Bold)
                                            color: Theme.palette.onBrand
                                        }
                                    }
                                    Text {
                                        text: recentRow.modelData.address
                                        textFormat: Text.PlainText
                                        font: Theme.mono(14, Font.Medium)
                                        color: Theme.palette.ink
                                    }
                                    Text {
                                        visible: recentRow.modelData.maker.length > 0
                                        Layout.fillWidth: true
                                        elide: Text.ElideRight
                                        text: recentRow.modelData.maker
                                        font: Theme.ui(11, Font.Normal)
                                        color: Theme.palette.inkMuted
                                    }
                                    Item { Layout.fillWidth: true }
                                    PLStatusDot {
                                        objectName: "recentDot"
                                        visible: recentRow.modelData.current
                                        tone: root.model.linkTone
                                        pulsing: root.model.linkConnected
                                    }
                                }
                                MouseArea {
                                    anchors.fill: parent
                                    cursorShape: Qt.PointingHandCursor
                                    onClicked: root.model.useRecent(recentRow.index)
                                }
                            }
                            Item {
                                implicitWidth: 36
                                implicitHeight: 36
                                Accessible.role: Accessible.ButtonMenu
                                Accessible.name: "Options de la source"
                                PLSymbol {
                                    anchors.centerIn: parent
                                    name: "ellipsis.circle"
                                    size: 16
                                    color: Theme.palette.inkMuted
                                }
                                MouseArea {
                                    anchors.fill: parent
                                    cursorShape: Qt.PointingHandCursor
                                    onClicked: sourceMenu.popup()
                                }
                                Menu {
                                    id: sourceMenu
                                    objectName: "recentMenu"
                                    MenuItem {
                                        text: "Modifier"
                                        onTriggered: root.model.editRecent(recentRow.index)
                                    }
                                    MenuItem {
                                        text: "Oublier"
                                        destructive: true
                                        onTriggered: root.model.forgetRecent(recentRow.index)
                                    }
                                }
                            }
                        }
                    }
                }
                Rectangle {
                    visible: root.model.recentSources.length > 0
                    Layout.fillWidth: true
                    implicitHeight: 1
                    color: Theme.palette.line
                }
                PLEyebrow { text: "Passerelles connues" }
                Column {
                    Layout.fillWidth: true
                    spacing: 10
                    Repeater {
                        model: root.model.gateways
                        delegate: Item {
                            id: gatewayRow
                            required property instrumentsGatewayRow modelData
                            required property int index
                            objectName: "gateway" + index
                            width: parent ? parent.width : 0
                            implicitHeight: Math.max(40, gatewayLabel.implicitHeight)
                            Accessible.role: Accessible.Button
                            Accessible.name: gatewayRow.modelData.manufacturer
                            RowLayout {
                                id: gatewayLabel
                                anchors.fill: parent
                                ColumnLayout {
                                    Layout.fillWidth: true
                                    spacing: 1
                                    Text {
                                        Layout.fillWidth: true
                                        elide: Text.ElideRight
                                        text: gatewayRow.modelData.manufacturer
                                        font: Theme.ui(14, Font.Medium)
                                        color: Theme.palette.ink
                                    }
                                    Text {
                                        Layout.fillWidth: true
                                        elide: Text.ElideRight
                                        text: gatewayRow.modelData.endpoint
                                        textFormat: Text.PlainText
                                        font: Theme.mono(11, Font.Medium)
                                        color: Theme.palette.inkMuted
                                    }
                                }
                                PLSymbol {
                                    name: "chevron.right"
                                    size: 11
                                    color: Theme.palette.inkMuted
                                }
                            }
                            MouseArea {
                                anchors.fill: parent
                                cursorShape: Qt.PointingHandCursor
                                onClicked: root.model.openGateway(gatewayRow.index)
                            }
                        }
                    }
                }
                Text {
                    Layout.fillWidth: true
                    wrapMode: Text.WordWrap
                    text: "Les adresses d’usine sont indicatives : en cas de doute, le scan retrouve la passerelle sur le réseau du bord."
                    font: Theme.ui(11, Font.Normal)
                    color: Theme.palette.inkMuted
                }
            }

            PLCard {
                objectName: "aisCard"
                visible: root.model.showsAIS
                width: grid.cellWidth
                title: "AIS reçu"
                systemImage: "ferry"

                Text {
                    visible: root.model.aisCount === 0
                    text: "Aucune cible AIS sur le réseau du bord."
                    font: Theme.ui(13, Font.Normal)
                    color: Theme.palette.inkMuted
                }
                PLRow {
                    visible: root.model.aisCount > 0
                    label: "Cibles"
                    value: String(root.model.aisCount)
                }
                Column {
                    Layout.fillWidth: true
                    Repeater {
                        model: root.model.aisRows
                        delegate: RowLayout {
                            id: targetRow
                            required property instrumentsAISRow modelData
                            width: parent ? parent.width : 0
                            spacing: 8
                            Text {
                                Layout.fillWidth: true
                                elide: Text.ElideRight
                                text: targetRow.modelData.title
                                font: Theme.ui(13, Font.Medium)
                                color: Theme.palette.ink
                            }
                            Text {
                                visible: targetRow.modelData.classB
                                text: "B"
                                font: Theme.ui(10, Font.Bold)
                                color: Theme.palette.inkMuted
                            }
                            Text {
                                text: targetRow.modelData.figures
                                font: Theme.mono(12, Font.Medium)
                                color: Theme.palette.inkMuted
                            }
                        }
                    }
                }
            }
        }
    }

    component SourceOption: Item {
        id: option
        property string title
        property string subtitle
        property bool selected: false
        /** A PLTone, or -1 for no dot. */
        property int tone: -1
        signal clicked()

        Layout.fillWidth: true
        implicitHeight: Math.max(44, optionRow.implicitHeight + 12)
        Accessible.role: Accessible.RadioButton
        Accessible.name: title
        Accessible.checked: selected

        RowLayout {
            id: optionRow
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            spacing: 10
            PLSymbol {
                name: option.selected ? "largecircle.fill.circle" : "circle"
                size: 18
                color: option.selected ? Theme.palette.brand : Theme.palette.inkMuted
            }
            ColumnLayout {
                Layout.fillWidth: true
                Layout.rightMargin: 8
                spacing: 2
                RowLayout {
                    spacing: 6
                    Text {
                        text: option.title
                        font: Theme.ui(15, Font.DemiBold)
                        color: Theme.palette.ink
                    }
                    PLStatusDot {
                        objectName: "optionDot"
                        visible: option.tone >= 0
                        tone: Math.max(0, option.tone)
                        pulsing: option.tone === PLTone.Ok
                    }
                }
                Text {
                    Layout.fillWidth: true
                    wrapMode: Text.WordWrap
                    text: option.subtitle
                    textFormat: Text.PlainText
                    font: Theme.ui(12, Font.Normal)
                    color: Theme.palette.inkMuted
                }
            }
        }
        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: option.clicked()
        }
    }

    // The scanner and manual source sheets, over the window's middle.
    component SourceSheet: Popup {
        id: sheet
        property int tallest: 640
        parent: Overlay.overlay
        anchors.centerIn: parent
        width: Math.min(480, root.width - 40)
        height: Math.min(tallest, root.height - 40)
        modal: true
        padding: 1 // the card's frame shows around the sheet
        // Escape is the sheet's own shortcut: it closes the sheet wherever the focus is.
        closePolicy: Popup.CloseOnPressOutside
        Shortcut {
            sequences: [StandardKey.Cancel]
            enabled: sheet.visible
            context: Qt.WindowShortcut
            onActivated: sheet.close()
        }
    }

    SourceSheet {
        id: scannerSheet
        objectName: "scannerSheet"
        onOpened: if (root.model.scannerModel) root.model.scannerModel.appear()
        onClosed: {
            if (root.model.scannerModel)
                root.model.scannerModel.disappear()
            root.model.closeScanner()
        }

        Loader {
            anchors.fill: parent
            active: root.model.scannerModel !== null
            sourceComponent: NMEAScannerView {
                radius: 11
                model: root.model.scannerModel
                onCloseRequested: root.model.closeScanner()
            }
        }
    }
    SourceSheet {
        id: manualSheet
        objectName: "manualSheet"
        tallest: 720
        onClosed: root.model.closeManual()

        // one fresh form per request
        Loader {
            anchors.fill: parent
            sourceComponent: root.model.manualRequest > 0 ? manualForm : null
        }
        Component {
            id: manualForm
            NMEAManualConfigView {
                radius: 11
                model: root.model.manualModel
                onCloseRequested: root.model.closeManual()
            }
        }
    }

    PLConfirmDialog {
        objectName: "clearQueueDialog"
        isPresented: root.model.confirmingClearQueue
        title: "Vider la file d’envoi"
        message: root.model.clearQueueMessage
        confirmTitle: "Vider"
        confirmTone: PLTone.Danger
        cancelTitle: "Annuler"
        onDismissed: root.model.cancelClearQueue()
        onConfirmed: root.model.confirmClearQueue()
    }
}
