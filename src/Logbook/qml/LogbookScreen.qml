import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Logbook

// The logbook module's screen: a stack whose root lists the vessel's outings (days or navigation
// windows) by month with totals, six at a time, and onto which an opened outing's analysis page
// is pushed. The root's toolbar creates a navigation (Ctrl+N) and reloads (Ctrl+R); navigation
// windows are created and edited in the editor sheet and deleted after a confirmation. The
// screen binds the selected vessel; everything it shows comes from its model.
Rectangle {
    id: root

    required property LogbookScreenModel screen
    // the program's width rule in place of a size class
    readonly property bool regular: width >= 700
    readonly property real margin: regular ? 28 : 16
    // the editor sheet is open (it is made only while it is)
    property bool editorSheetUp: false
    // the deletion was asked once (its dialog is made only from then on)
    property bool deleteAsked: false

    objectName: "logbookScreen"
    color: Theme.palette.canvas

    function openOuting(id) {
        const page = root.screen.openOuting(id)
        if (page)
            stack.push(outingPage, { page: page })
    }

    Shortcut {
        sequences: ["Ctrl+N"]
        enabled: stack.depth === 1 && !root.screen.editor && !root.screen.deleting
        onActivated: root.screen.openEditor()
    }
    Shortcut {
        sequences: ["Ctrl+R"]
        enabled: stack.depth === 1 && !root.screen.isLoading && !root.screen.editor && !root.screen.deleting
        onActivated: root.screen.refresh()
    }

    // an adaptive grid: as many columns of at least `minimum` as fit
    component AdaptiveGrid: Grid {
        property real minimum
        property real gap
        readonly property int fitting: Math.max(1, Math.floor((width + gap) / (minimum + gap)))
        readonly property real cellWidth: (width - (fitting - 1) * gap) / fitting
        Layout.fillWidth: true
        columns: fitting
        columnSpacing: gap
        rowSpacing: gap
    }

    StackView {
        id: stack
        objectName: "logbookStack"
        anchors.fill: parent
        initialItem: listPage
        pushEnter: Transition {}
        pushExit: Transition {}
        popEnter: Transition {}
        popExit: Transition {}
    }

    Component {
        id: outingPage
        // The outing's page, with the way back over the empty start of its toolbar. The analysis
        // view is made from its file at the push: named here, its whole tree of types (charts,
        // radar, map, journal, forms) would be loaded with the list's.
        Item {
            id: outingItem
            required property LogbookDetailModel page
            StackView.onRemoved: root.screen.releaseOuting(outingItem.page)
            Loader {
                anchors.fill: parent
                Component.onCompleted: setSource("LogbookDetailView.qml", { page: outingItem.page })
            }
            Button {
                objectName: "logbookBack"
                x: 8
                y: 8
                flat: true
                text: "‹ Livre de bord"
                onClicked: stack.pop()
            }
        }
    }

    Component {
        id: listPage

        Item {
            id: listRoot
            objectName: "logbookListPage"

            // The root's toolbar.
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
                    text: "Livre de bord"
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font: Theme.display(17, Font.DemiBold)
                    color: Theme.palette.ink
                }
                Button {
                    objectName: "logbookRefresh"
                    text: "Actualiser"
                    enabled: !root.screen.isLoading
                    onClicked: root.screen.refresh()
                }
                Button {
                    objectName: "logbookCreate"
                    text: "Créer une navigation"
                    onClicked: root.screen.openEditor()
                }
            }

            // made only while it shows
            Loader {
                active: !root.screen.hasVessel
                visible: active
                anchors.centerIn: parent
                sourceComponent: PLEmptyState {
                    objectName: "logbookNoVessel"
                    width: Math.min(listRoot.width - 32, 420)
                    systemImage: "book.closed"
                    title: "Aucun bateau"
                    message: "Choisissez un bateau pour ouvrir son livre de bord."
                }
            }

            Flickable {
                id: flick
                objectName: "logbookScroll"
                visible: root.screen.hasVessel
                // its width a binding rather than anchors, which hold only once the page is
                // complete: the cards made before then are made at their own width
                width: parent.width
                anchors.top: toolbar.bottom
                anchors.bottom: parent.bottom
                clip: true
                contentWidth: width
                contentHeight: column.implicitHeight + 2 * root.margin
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar {
                    policy: ScrollBar.AlwaysOn
                }

                ColumnLayout {
                    id: column
                    x: Math.max(root.margin, (flick.width - width) / 2)
                    y: root.margin
                    width: Math.min(1280, flick.width - 2 * root.margin)
                    spacing: 18

                    // Header.
                    ColumnLayout {
                        width: column.width
                        Layout.fillWidth: true
                        spacing: 14
                        Text {
                            width: column.width
                            Layout.fillWidth: true
                            text: "Revivez chaque sortie ou regroupez plusieurs jours dans une navigation complète : trace, vitesse, vent, et le journal de bord de chaque sortie, exportable en PDF."
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            font: Theme.ui(13, Font.Normal)
                            color: Theme.palette.inkMuted
                        }
                        // Side by side when both fit, else one above the other.
                        GridLayout {
                            id: pickers
                            readonly property bool sideBySide: column.width >= 320 + 340 + 12
                            Layout.fillWidth: true
                            columns: sideBySide ? 2 : 1
                            columnSpacing: 12
                            rowSpacing: 10
                            PLSegmented {
                                objectName: "logbookModePicker"
                                Layout.fillWidth: true
                                Layout.maximumWidth: 320
                                options: root.screen.modeOptions
                                selection: root.screen.mode
                                onActivated: value => root.screen.mode = value
                            }
                            PLSegmented {
                                objectName: "logbookRangePicker"
                                Layout.fillWidth: true
                                Layout.maximumWidth: 340
                                options: root.screen.rangeOptions
                                selection: root.screen.rangeDays
                                onActivated: value => root.screen.rangeDays = value
                            }
                        }
                        LogbookTotalsGrid {
                            id: totals
                            objectName: "logbookTotals"
                            width: column.width
                            Layout.fillWidth: true
                            visible: totals.tiles.length > 0
                            tiles: root.screen.tiles
                            minimum: 140
                            gap: 10
                            Accessible.role: Accessible.StaticText
                            Accessible.name: totals.spokenText
                        }
                    }

                    // The banners and states below are made only while they show.
                    Loader {
                        active: root.screen.offlineBanner.length > 0
                        visible: active
                        Layout.fillWidth: true
                        sourceComponent: PLBanner {
                            objectName: "logbookOffline"
                            tone: PLTone.Warn
                            systemImage: "wifi.slash"
                            message: root.screen.offlineBanner
                        }
                    }
                    Loader {
                        active: root.screen.error.length > 0
                        visible: active
                        Layout.fillWidth: true
                        sourceComponent: PLBanner {
                            objectName: "logbookError"
                            tone: PLTone.Danger
                            systemImage: "exclamationmark.triangle"
                            message: root.screen.error
                        }
                    }

                    // The failed load.
                    Loader {
                        active: root.screen.listState === "failed"
                        visible: active
                        Layout.fillWidth: true
                        sourceComponent: ColumnLayout {
                            objectName: "logbookFailed"
                            spacing: 10
                            PLEmptyState {
                                Layout.fillWidth: true
                                systemImage: "exclamationmark.triangle"
                                title: "Livre de bord indisponible"
                                message: "Le serveur n’a pas répondu. Vérifiez la connexion puis réessayez."
                            }
                            PLSecondaryButtonStyle {
                                objectName: "logbookRetry"
                                Layout.alignment: Qt.AlignHCenter
                                Layout.maximumWidth: 220
                                Layout.fillWidth: true
                                text: "Réessayer"
                                onClicked: root.screen.refresh()
                            }
                        }
                    }

                    // The empty list.
                    Loader {
                        active: root.screen.listState === "empty"
                        visible: active
                        Layout.fillWidth: true
                        sourceComponent: ColumnLayout {
                            objectName: "logbookEmpty"
                            spacing: 10
                            PLEmptyState {
                                objectName: "logbookEmptyState"
                                Layout.fillWidth: true
                                systemImage: "point.topleft.down.to.point.bottomright.curvepath"
                                title: root.screen.emptyTitle
                                message: root.screen.emptyMessage
                            }
                            PLPrimaryButtonStyle {
                                objectName: "logbookCreateFirst"
                                visible: root.screen.emptyButton.length > 0
                                Layout.alignment: Qt.AlignHCenter
                                Layout.maximumWidth: 280
                                Layout.fillWidth: true
                                text: root.screen.emptyButton
                                onClicked: root.screen.openEditor()
                            }
                        }
                    }

                    // The first load of an empty list.
                    Loader {
                        active: root.screen.listState === "loading"
                        visible: active
                        Layout.fillWidth: true
                        Layout.preferredHeight: 200
                        sourceComponent: Item {
                            objectName: "logbookLoading"
                            Accessible.role: Accessible.ProgressBar
                            Accessible.name: "Chargement du livre de bord"
                            Item {
                                anchors.centerIn: parent
                                width: 120
                                height: 4
                                clip: true
                                Rectangle {
                                    anchors.fill: parent
                                    radius: 2
                                    color: Theme.palette.line
                                }
                                Rectangle {
                                    id: sweep
                                    width: parent.width / 3
                                    height: parent.height
                                    radius: 2
                                    color: Theme.palette.brand
                                    NumberAnimation on x {
                                        running: !Theme.reduceMotion && root.screen.listState === "loading"
                                        from: -sweep.width
                                        to: sweep.parent.width
                                        duration: 1200
                                        loops: Animation.Infinite
                                    }
                                }
                            }
                        }
                    }

                    // The month sections, as wide as the column from the start (the layout
                    // gives them the same width only once it is polished).
                    Column {
                        width: column.width
                        Layout.fillWidth: true
                        visible: root.screen.listState === "list"
                        spacing: column.spacing
                        Repeater {
                            model: root.screen.listState === "list" ? root.screen.sections : []
                            // No layouts: the header's pieces and the cards below it sit where
                            // a column and a row layout put them, on whole pixels.
                            delegate: Item {
                                id: section
                                required property logbookMonthRow modelData
                                objectName: "logbookMonth"
                                width: parent ? parent.width : 0
                                height: cards.y + cards.height
                                // the month, a rule, and the month's totals at the row's end
                                Item {
                                    id: monthHeader
                                    width: parent.width
                                    height: Math.ceil(Math.max(monthLabel.implicitHeight, 1, monthTotals.implicitHeight))
                                    PLEyebrow {
                                        id: monthLabel
                                        objectName: "logbookMonthLabel"
                                        y: Math.round((parent.height - Math.ceil(implicitHeight)) / 2)
                                        text: section.modelData.label
                                    }
                                    Rectangle {
                                        x: Math.ceil(monthLabel.implicitWidth) + 5
                                        y: Math.round((parent.height - 1) / 2)
                                        width: Math.max(0, monthTotals.x - 5 - x)
                                        height: 1
                                        color: Theme.palette.line
                                    }
                                    Text {
                                        id: monthTotals
                                        objectName: "logbookMonthTotals"
                                        x: Math.round(parent.width - Math.ceil(implicitWidth))
                                        y: Math.round((parent.height - Math.ceil(implicitHeight)) / 2)
                                        text: section.modelData.totals
                                        textFormat: Text.PlainText
                                        font: Theme.mono(11, Font.Medium)
                                        color: Theme.palette.inkMuted
                                    }
                                }
                                AdaptiveGrid {
                                    id: cards
                                    y: monthHeader.height + 10
                                    width: parent.width
                                    minimum: 280
                                    gap: 14
                                    Repeater {
                                        model: section.modelData.outings
                                        delegate: LogbookOutingCard {
                                            id: outingCard
                                            required property logbookOutingRow modelData
                                            width: cards.cellWidth
                                            screen: root.screen
                                            outing: outingCard.modelData
                                            onClicked: root.openOuting(outingCard.modelData.id)
                                            onEdit: root.screen.openEditor(outingCard.modelData.id)
                                            onRemove: root.screen.askDelete(outingCard.modelData.id)
                                        }
                                    }
                                }
                            }
                        }
                    }

                    // The pager: its button, and its coming into view as the list is scrolled,
                    // show six more. Its moves while the cards are laid out only note where it is.
                    ColumnLayout {
                        id: pager
                        objectName: "logbookPager"
                        property bool wasInView: false
                        function inView() {
                            return visible && column.y + y < flick.contentY + flick.height
                        }
                        function scrolled() {
                            const now = inView()
                            if (now && !wasInView)
                                Qt.callLater(root.screen.showMore)
                            wasInView = now
                        }
                        visible: root.screen.listState === "list" && root.screen.pagerShown
                        Layout.fillWidth: true
                        spacing: 6
                        onYChanged: wasInView = inView()
                        onVisibleChanged: wasInView = inView()
                        Connections {
                            target: flick
                            function onContentYChanged() { pager.scrolled() }
                        }
                        PLSecondaryButtonStyle {
                            objectName: "logbookPagerButton"
                            Layout.alignment: Qt.AlignHCenter
                            Layout.maximumWidth: 320
                            Layout.fillWidth: true
                            text: root.screen.pagerButton
                            onClicked: root.screen.showMore()
                        }
                        Text {
                            objectName: "logbookPagerLine"
                            Layout.alignment: Qt.AlignHCenter
                            text: root.screen.pagerLine
                            textFormat: Text.PlainText
                            font: Theme.ui(12, Font.Normal)
                            color: Theme.palette.inkMuted
                        }
                    }
                }
            }
        }
    }

    // The editor sheet (LogbookEditorSheet), made from its file while a draft is open and until
    // it has closed: named here, the sheet's and the editor's types would be loaded with the list.
    Loader {
        id: editorSheet
        readonly property bool wanted: root.screen.editor !== null || root.editorSheetUp
        function follow() {
            if (wanted && !item)
                setSource("LogbookEditorSheet.qml", { screen: root.screen, host: root })
            else if (!wanted)
                source = ""
        }
        onWantedChanged: follow()
        Component.onCompleted: follow()
    }

    // The deletion's confirmation (LogbookDeleteConfirm), made from its file at the first asking
    // and kept for its fading out.
    Connections {
        target: root.screen
        function onDeletingChanged() {
            if (root.screen.deleting && !root.deleteAsked) {
                root.deleteAsked = true
                deleteConfirm.setSource("LogbookDeleteConfirm.qml", { screen: root.screen })
            }
        }
    }
    Loader {
        id: deleteConfirm
        anchors.fill: parent
        z: 1000
        // presented once made, so that it comes in as it does at every later asking
        onLoaded: item.isPresented = Qt.binding(() => root.screen.deleting)
    }
}
