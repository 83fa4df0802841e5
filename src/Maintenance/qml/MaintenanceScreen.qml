import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Maintenance

// The maintenance module's screen: the header, the banners (offline, error, attachment being
// opened), the four-section selector and the section shown, in one scrolling column at most
// 1280 wide. The journal's cards, the tickets, the invoices and the shopping lines are the
// list's own rows, made as they scroll in, below their section's top parts. The toolbar
// creates a ticket (Ctrl+N), an intervention (Ctrl+Shift+I) or an invoice (Ctrl+Shift+F) and
// reloads (Ctrl+R). The forms open as sheets, deletions after a confirmation, a server
// attachment in the preview window. Everything it shows comes from its model.
Rectangle {
    id: root

    required property MaintScreenModel screen
    // the program's width rule in place of a size class
    readonly property bool isWide: width >= 700
    readonly property real margin: isWide ? 24 : 16
    // the deletion was asked once (its dialog is made only from then on)
    property bool deleteAsked: false

    objectName: "maintenanceScreen"
    color: Theme.palette.canvas

    readonly property bool shortcutsOn: root.screen.hasVessel && root.screen.sheetKind === "" && !root.screen.deleting
    Shortcut {
        sequences: ["Ctrl+N"]
        enabled: root.shortcutsOn
        onActivated: root.screen.newTicket()
    }
    Shortcut {
        sequences: ["Ctrl+Shift+I"]
        enabled: root.shortcutsOn
        onActivated: root.screen.newEvent()
    }
    Shortcut {
        sequences: ["Ctrl+Shift+F"]
        enabled: root.shortcutsOn
        onActivated: root.screen.newInvoice()
    }
    Shortcut {
        sequences: ["Ctrl+R"]
        enabled: root.shortcutsOn && !root.screen.isLoading
        onActivated: root.screen.refresh()
    }

    // The title and the toolbar group.
    RowLayout {
        id: toolbar
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 8
        anchors.leftMargin: root.margin
        anchors.rightMargin: root.margin
        spacing: 8
        Text {
            Layout.fillWidth: true
            text: "Entretien & travaux"
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font: Theme.display(17, Font.DemiBold)
            color: Theme.palette.ink
        }
        Button {
            objectName: "maintNewInvoice"
            visible: root.screen.hasVessel && root.isWide
            text: "Facture"
            ToolTip.visible: hovered
            ToolTip.text: "Nouvelle facture (⇧⌘F)"
            onClicked: root.screen.newInvoice()
        }
        Button {
            objectName: "maintNewEvent"
            visible: root.screen.hasVessel && root.isWide
            text: "Intervention"
            ToolTip.visible: hovered
            ToolTip.text: "Nouvelle intervention (⇧⌘I)"
            onClicked: root.screen.newEvent()
        }
        Button {
            objectName: "maintNewTicket"
            visible: root.screen.hasVessel && root.isWide
            text: "Nouveau ticket"
            ToolTip.visible: hovered
            ToolTip.text: "Nouveau ticket (⌘N)"
            onClicked: root.screen.newTicket()
        }
        Button {
            id: addButton
            objectName: "maintAddMenu"
            visible: root.screen.hasVessel && !root.isWide
            text: "Ajouter"
            Accessible.name: "Ajouter"
            onClicked: addMenu.open()
            Menu {
                id: addMenu
                y: addButton.height
                MenuItem { text: "Nouveau ticket"; onTriggered: root.screen.newTicket() }
                MenuItem { text: "Intervention"; onTriggered: root.screen.newEvent() }
                MenuItem { text: "Facture"; onTriggered: root.screen.newInvoice() }
            }
        }
        Button {
            objectName: "maintRefresh"
            visible: root.screen.hasVessel
            text: "Actualiser"
            Accessible.name: "Actualiser"
            enabled: !root.screen.isLoading
            onClicked: root.screen.refresh()
        }
    }

    // Records of the log that did not read, told above every section.
    PLBanner {
        id: skippedBanner
        objectName: "maintSkippedNotice"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: toolbar.bottom
        anchors.topMargin: visible ? 8 : 0
        anchors.leftMargin: root.margin
        anchors.rightMargin: root.margin
        height: visible ? implicitHeight : 0
        visible: root.screen.hasVessel && root.screen.skippedNotice !== ""
        tone: PLTone.Warn
        systemImage: "exclamationmark.triangle"
        message: root.screen.skippedNotice
    }

    // What went wrong, above the sections rather than in the list's top parts: it shows
    // wherever the list is scrolled to, beside the row whose attachment failed to open.
    RowLayout {
        id: errorRow
        objectName: "maintErrorRow"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: skippedBanner.bottom
        anchors.topMargin: visible ? 8 : 0
        anchors.leftMargin: root.margin
        anchors.rightMargin: root.margin
        height: visible ? implicitHeight : 0
        visible: root.screen.hasVessel && root.screen.showsErrorRow
        PLBanner {
            Layout.fillWidth: true
            tone: PLTone.Danger
            systemImage: "exclamationmark.triangle"
            message: root.screen.error
        }
        ToolButton {
            id: errorClose
            objectName: "maintErrorClose"
            Layout.alignment: Qt.AlignTop
            Accessible.name: "Fermer le message"
            contentItem: PLSymbol { name: "xmark"; horizontalAlignment: Text.AlignHCenter; verticalAlignment: Text.AlignVCenter }
            onClicked: root.screen.dismissError()
            background: Rectangle {
                radius: 6
                color: errorClose.hovered ? Theme.palette.panelAlt : "transparent"
            }
        }
    }

    Item {
        id: body
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: errorRow.bottom
        anchors.bottom: parent.bottom

        Loader {
            active: !root.screen.hasVessel
            visible: active
            anchors.centerIn: parent
            sourceComponent: PLEmptyState {
                objectName: "maintNoVessel"
                width: Math.min(body.width - 32, 420)
                systemImage: "wrench.and.screwdriver"
                title: "Aucun bateau"
                message: "Choisissez un bateau pour gérer son entretien."
            }
        }

        Loader {
            active: root.screen.hasVessel && root.screen.showsPlaceholder
            visible: active
            anchors.centerIn: parent
            sourceComponent: ColumnLayout {
                objectName: "maintLoading"
                spacing: 8
                BusyIndicator {
                    Layout.alignment: Qt.AlignHCenter
                    running: true
                }
                Text {
                    text: "Chargement de l’entretien…"
                    textFormat: Text.PlainText
                    font: Theme.ui(13, Font.Normal)
                    color: Theme.palette.inkMuted
                }
            }
        }

        // One scrolling column: the top parts in the list's header, the journal's cards as its rows.
        ListView {
            id: list
            objectName: "maintList"
            visible: root.screen.hasVessel && !root.screen.showsPlaceholder
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(parent.width, 1280)
            leftMargin: root.margin
            rightMargin: root.margin
            bottomMargin: root.margin
            // the table's rows touch, the cards stand apart
            spacing: root.screen.tab === "logbook" || (root.screen.tab === "tickets" && !root.screen.tickets.wide) ? 10 : 0
            clip: true
            cacheBuffer: 400
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {
                policy: ScrollBar.AsNeeded
                // a drag of the bar moves the list as a flick does
                onPressedChanged: if (!pressed) list.pinnedTop = list.contentY <= list.originY - list.topMargin + 1
            }
            // The rows of the section shown: the model goes first, so that no delegate is
            // made of the other section's rows.
            function showSection() {
                const tab = root.screen.tab
                model = null
                delegate = tab === "logbook" ? logRow : tab === "budget" ? invoiceRow : tab === "shopping" ? shoppingRow
                         : root.screen.tickets.wide ? ticketRow : ticketCard
                model = tab === "logbook" ? root.screen.log : tab === "tickets" ? root.screen.tickets
                      : tab === "budget" ? root.screen.budget.invoices : root.screen.shopping
                // No current row: a current row takes the keys of the list's scope, so each
                // change of the rows would draw them away from the search in the header.
                currentIndex = -1
            }
            Component.onCompleted: showSection()
            Connections {
                target: root.screen
                // another section opens at its top
                function onTabChanged() {
                    list.showSection()
                    list.pinnedTop = true
                    Qt.callLater(() => list.contentY = list.originY - list.topMargin)
                }
            }
            // The rows made again from a changed log (an item saved, a tick) keep the place the
            // crew scrolled to, rather than the list going back to its top.
            property real keptY: 0
            property bool keptAtTop: true
            Connections {
                target: list.model
                ignoreUnknownSignals: true
                function onModelAboutToBeReset() {
                    list.keptY = list.contentY
                    list.keptAtTop = list.contentY <= list.originY - list.topMargin + 1
                    list.pinnedTop = list.keptAtTop
                }
                // the view places its rows again after this: the place is set back once it did
                function onModelReset() { placeKeeper.restart() }
            }
            Timer {
                id: placeKeeper
                interval: 0
                onTriggered: list.keepPlace()
            }
            function keepPlace() {
                if (list.keptAtTop)
                    return
                const lowest = list.originY + Math.max(0, list.contentHeight - list.height) + list.bottomMargin
                list.contentY = Math.max(list.originY - list.topMargin, Math.min(list.keptY, lowest))
            }
            // At its top the list stays there while its top parts grow (the log coming in, a
            // section's cards): the header grows upwards, above the rows, otherwise.
            property bool pinnedTop: true
            onMovementEnded: pinnedTop = contentY <= originY - topMargin + 1
            // The place follows the header at once, in the frame that gives it its new height:
            // a later turn would show that frame cut, and rows made again before it (a reply
            // read meanwhile) would take the cut place for one the crew scrolled to and keep it.
            onOriginYChanged: if (pinnedTop) contentY = originY - topMargin
            // the width rule's margin moves the rows with it
            onLeftMarginChanged: contentX = -leftMargin
            Connections {
                target: root.screen.tickets
                function onWideChanged() { if (root.screen.tab === "tickets") list.showSection() }
            }
            readonly property real rowWidth: width - leftMargin - rightMargin
            Binding {
                target: root.screen.log
                property: "availableWidth"
                value: list.rowWidth
            }
            Binding {
                target: root.screen.tickets
                property: "availableWidth"
                value: list.rowWidth
            }

            header: ColumnLayout {
                width: list.rowWidth
                spacing: 16

                Item { Layout.preferredHeight: root.margin - 16 }

                // header
                ColumnLayout {
                    spacing: 4
                    RowLayout {
                        spacing: 6
                        PLSymbol {
                            name: "wrench.adjustable"
                            color: Theme.palette.brand
                        }
                        PLEyebrow { text: "Gestion de l’entretien" }
                    }
                    Text {
                        Layout.fillWidth: true
                        text: "Planifiez les opérations, documentez les interventions et maîtrisez les coûts du bateau."
                        textFormat: Text.PlainText
                        wrapMode: Text.WordWrap
                        font: Theme.ui(14, Font.Normal)
                        color: Theme.palette.inkMuted
                    }
                }

                // banners
                PLBanner {
                    objectName: "maintOfflineBanner"
                    Layout.fillWidth: true
                    visible: root.screen.offlineBanner !== ""
                    tone: PLTone.Warn
                    systemImage: "wifi.slash"
                    message: root.screen.offlineBanner
                }

                RowLayout {
                    objectName: "maintOpeningRow"
                    visible: root.screen.openingDocument
                    spacing: 8
                    BusyIndicator {
                        Layout.preferredWidth: 20
                        Layout.preferredHeight: 20
                        running: parent.visible
                    }
                    Text {
                        text: "Ouverture de la pièce jointe…"
                        textFormat: Text.PlainText
                        font: Theme.ui(12, Font.Normal)
                        color: Theme.palette.inkMuted
                    }
                }

                // section selector
                PLSegmented {
                    objectName: "maintSections"
                    Layout.alignment: Qt.AlignHCenter
                    Layout.fillWidth: true
                    Layout.maximumWidth: 640
                    Accessible.name: "Sections entretien"
                    options: root.screen.tabOptions
                    selection: root.screen.tab
                    onActivated: value => root.screen.tab = value
                }

                // the journal's title, or the section still to come
                ColumnLayout {
                    visible: root.screen.tab === "logbook"
                    spacing: 2
                    Text {
                        text: "Carnet d’entretien"
                        textFormat: Text.PlainText
                        font: Theme.display(22, Font.DemiBold)
                        color: Theme.palette.ink
                    }
                    Text {
                        text: "Historique durable des opérations réalisées."
                        textFormat: Text.PlainText
                        font: Theme.ui(12, Font.Normal)
                        color: Theme.palette.inkMuted
                    }
                }
                PLEmptyState {
                    objectName: "maintLogEmpty"
                    Layout.alignment: Qt.AlignHCenter
                    Layout.preferredWidth: Math.min(list.rowWidth, 420)
                    visible: root.screen.tab === "logbook" && root.screen.log.count === 0
                    systemImage: "clock.arrow.circlepath"
                    title: "Le carnet est encore vide"
                    message: "Consignez la première intervention réalisée sur le bateau."
                }
                Loader {
                    Layout.fillWidth: true
                    active: root.screen.tab === "budget"
                    visible: active
                    sourceComponent: MaintBudgetView {
                        objectName: "maintBudget"
                        budget: root.screen.budget
                        isWide: root.isWide
                        onSettingsRequested: root.screen.openBudgetSettings()
                    }
                }
                Loader {
                    Layout.fillWidth: true
                    active: root.screen.tab === "shopping"
                    visible: active
                    sourceComponent: MaintShoppingView {
                        objectName: "maintShopping"
                        shopping: root.screen.shopping
                    }
                }
                Loader {
                    Layout.fillWidth: true
                    active: root.screen.tab === "tickets"
                    visible: active
                    sourceComponent: MaintTicketsView {
                        objectName: "maintTickets"
                        tickets: root.screen.tickets
                    }
                }
                Item { Layout.preferredHeight: 0 }
            }

            // a row of as many cards as the width holds, each made from its own texts
            Component {
                id: logRow
                Row {
                    id: cardRow
                    required property int first
                    required property int cards
                    spacing: 10
                    Repeater {
                        model: cardRow.cards
                        delegate: MaintLogCard {
                            required property int index
                            width: root.screen.log.cardWidth
                            texts: root.screen.log.card(cardRow.first + index)
                            onEdit: root.screen.editEvent(texts.eventId)
                            onRemove: root.screen.requestEventDeletion(texts.eventId)
                        }
                    }
                }
            }
            Component {
                id: invoiceRow
                MaintInvoiceRow {
                    objectName: "invoiceRow"
                    width: list.rowWidth
                    onEdit: root.screen.editInvoice(invoiceId)
                    onOpenDocument: root.screen.openInvoiceDocument(invoiceId)
                    onRemove: root.screen.requestInvoiceDeletion(invoiceId)
                }
            }
            Component {
                id: shoppingRow
                MaintShoppingRow {
                    objectName: "shoppingRow"
                    width: list.rowWidth
                    shopping: root.screen.shopping
                }
            }
            // a ticket as a table row (wide) or as a card (narrow); the model keeps the editor open across a switch
            Component {
                id: ticketRow
                MaintTicketRow {
                    objectName: "ticketRow"
                    width: list.rowWidth
                    tickets: root.screen.tickets
                    onEdit: root.screen.editTicket(ticketId)
                    onLog: root.screen.logTicket(ticketId)
                    onRemove: root.screen.requestTicketDeletion(ticketId)
                }
            }
            Component {
                id: ticketCard
                MaintTicketCard {
                    objectName: "ticketCard"
                    width: list.rowWidth
                    tickets: root.screen.tickets
                    onEdit: root.screen.editTicket(ticketId)
                    onLog: root.screen.logTicket(ticketId)
                    onRemove: root.screen.requestTicketDeletion(ticketId)
                }
            }
        }
    }

    // The sheet of the form open, made while it is and closed before it goes: a modal popup
    // destroyed while open can leave the window to swallow the next click.
    property bool sheetMade: screen.sheetKind !== ""
    Connections {
        target: root.screen
        function onSheetChanged() {
            if (root.screen.sheetKind !== "")
                root.sheetMade = true
        }
    }
    Loader {
        active: root.sheetMade
        sourceComponent: Popup {
            id: sheet
            objectName: "maintSheet"
            parent: Overlay.overlay
            anchors.centerIn: parent
            width: parent ? Math.min(560, parent.width - 20) : 560
            height: parent ? Math.min(720, parent.height - 20) : 720
            padding: 0
            modal: true
            focus: true
            closePolicy: root.screen.form && root.screen.form.busy ? Popup.NoAutoClose : Popup.CloseOnEscape
            // closed by Escape: the form is let go as by its "Annuler"
            onClosed: {
                formLoader.source = ""
                if (root.screen.sheetKind !== "")
                    root.screen.closeSheet()
                Qt.callLater(() => { if (root.screen.sheetKind === "") root.sheetMade = false })
            }
            contentItem: Loader {
                id: formLoader
                objectName: "maintSheetForm"
            }
            function show() {
                const kind = root.screen.sheetKind
                const page = kind === "ticket" ? "MaintTicketForm.qml"
                           : kind === "event" ? "MaintEventForm.qml"
                           : kind === "invoice" ? "MaintInvoiceForm.qml"
                           : kind === "settings" ? "MaintBudgetSettingsForm.qml"
                           : kind === "shopping" ? "MaintShoppingEditForm.qml" : ""
                if (page === "") {
                    formLoader.source = ""
                    return
                }
                formLoader.setSource(page, { form: root.screen.form })
                if (sheet.opened)
                    sheet.focusForm()
                else
                    open()
            }
            // the first keys typed land in the sheet's first box
            function focusForm() {
                const form = formLoader.item as MaintSheetChrome
                if (form)
                    form.focusFirst()
            }
            onOpened: sheet.focusForm()
            Component.onCompleted: show()
            Connections {
                target: root.screen
                function onSheetChanged() {
                    if (root.screen.sheetKind !== "") {
                        sheet.show()
                    } else {
                        // the form goes with the sheet: its page lets go of it first
                        formLoader.source = ""
                        sheet.close()
                    }
                }
            }
        }
    }

    // The attachment's preview window, made while a copy is to be shown.
    Loader {
        active: root.screen.previewPath !== ""
        sourceComponent: MaintPreviewWindow {
            path: root.screen.previewPath
            name: root.screen.previewName
            visible: true
            onCloseRequested: root.screen.closePreview()
        }
    }

    // The deletion's confirmation, made at its first asking and kept for its fading out.
    Connections {
        target: root.screen
        function onDeletionChanged() {
            if (root.screen.deleting)
                root.deleteAsked = true
        }
    }
    Loader {
        anchors.fill: parent
        z: 1000
        active: root.deleteAsked
        onLoaded: item.isPresented = Qt.binding(() => root.screen.deleting)
        sourceComponent: PLConfirmDialog {
            objectName: "maintDeleteConfirm"
            title: root.screen.deletionTitle
            message: root.screen.deletionMessage
            confirmTitle: "Supprimer"
            confirmTone: PLTone.Danger
            cancelTitle: "Annuler"
            onDismissed: Qt.callLater(() => { if (root.screen.deleting) root.screen.cancelDeletion() })
            onConfirmed: root.screen.confirmDeletion()
        }
    }
}
