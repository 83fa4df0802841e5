import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Shapes
import PelorinLink.Design
import PelorinLink.Logbook

// The rows of one outing's journal as cards, oldest first: entries (unfolded one at a time,
// with their summary, actions and archived versions), periodic positions and moments. The
// cards are made only while they are in view. Deletion goes through a sheet with an optional
// reason. Texts, marks and states are the list model's; every text from the crew or the
// server is drawn as plain text.
Item {
    id: root

    required property LogbookEntryListModel list

    objectName: "logbookEntryList"
    implicitHeight: root.list.count === 0 ? emptyText.implicitHeight + 40 : 480

    // A small button with a symbol: bordered, borderless, or bordered in the danger colour.
    component ActionButton: PLButtonBase {
        id: action
        property string symbol
        property bool bordered: true
        property bool destructive: false
        readonly property color ink: destructive ? Theme.palette.danger : (bordered ? Theme.palette.ink : Theme.palette.brand)
        implicitWidth: actionRow.implicitWidth + 2 * horizontalPadding
        implicitHeight: Math.max(28, actionRow.implicitHeight + 2 * verticalPadding)
        horizontalPadding: 10
        verticalPadding: 4
        font: Theme.ui(12, Font.DemiBold)
        opacity: enabled ? (down ? 0.85 : 1) : 0.4
        Accessible.name: text
        contentItem: Item {
            Row {
                id: actionRow
                anchors.centerIn: parent
                spacing: 5
                PLSymbol {
                    anchors.verticalCenter: parent.verticalCenter
                    name: action.symbol
                    size: 11
                    color: action.ink
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: action.text
                    textFormat: Text.PlainText
                    font: action.font
                    color: action.ink
                }
            }
        }
        background: Rectangle {
            radius: 5
            color: action.bordered ? Theme.palette.panelAlt : (action.hovered ? Theme.palette.panelAlt : "transparent")
            border.width: action.bordered ? 1 : 0
            border.color: action.destructive ? Theme.palette.danger : Theme.palette.line
        }
    }

    Text {
        id: emptyText
        objectName: "logbookEntryListEmpty"
        visible: root.list.count === 0
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.topMargin: 20
        text: "Aucune entrée pour cette sortie. Ajoutez-en une, ou saisissez-les en navigation depuis le bouton LOG de la carte."
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: Theme.ui(12, Font.Normal)
        color: Theme.palette.inkMuted
    }

    ListView {
        id: rows
        objectName: "logbookEntryRows"
        anchors.fill: parent
        visible: root.list.count > 0
        model: root.list
        spacing: 8
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        reuseItems: true
        ScrollBar.vertical: ScrollBar {}

        footer: Text {
            objectName: "logbookEntryListError"
            width: ListView.view ? ListView.view.width : 0
            visible: root.list.error.length > 0
            height: visible ? implicitHeight + 8 : 0
            topPadding: 8
            text: root.list.error
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: Theme.ui(12, Font.Normal)
            color: Theme.palette.warn
        }

        delegate: Item {
            id: row

            required property int index
            required property string kind
            required property string rowId
            required property string entryId
            required property string title
            required property string note
            required property string statusLead
            required property var marks
            required property bool deleted
            required property bool open
            required property bool canCorrect
            required property bool canDelete
            required property bool showVersions
            required property bool showArchive
            required property bool historyLoading
            required property bool historyShown
            required property var history
            required property var summary
            required property string category
            required property string slotTime
            required property string position
            required property string figures
            required property string compactFigures
            required property string postHeading
            required property string body

            objectName: "logbookRow_" + rowId
            width: ListView.view.width
            height: card.item ? card.item.implicitHeight : 0

            Loader {
                id: card
                width: parent.width
                sourceComponent: row.kind === "entry" ? entryCard : (row.kind === "periodic" ? periodicCard : postCard)
            }

            Component {
                id: entryCard
                Rectangle {
                    objectName: "logbookEntryCard"
                    implicitHeight: entryColumn.implicitHeight
                    radius: 8
                    color: Theme.palette.panel
                    border.width: 1
                    border.color: Theme.palette.line
                    opacity: row.deleted ? 0.6 : 1

                    Column {
                        id: entryColumn
                        width: parent.width

                        PLButtonBase {
                            id: header
                            objectName: "logbookEntryHeader"
                            width: parent.width
                            implicitHeight: Math.max(48, headerRow.implicitHeight + 16)
                            focusRadius: 8
                            Accessible.role: Accessible.Button
                            Accessible.name: row.title
                            Accessible.description: row.open ? "Replier" : "Déplier"
                            onClicked: root.list.toggle(row.entryId)

                            TapHandler {
                                acceptedButtons: Qt.RightButton
                                onTapped: if (!row.deleted) contextMenu.popup()
                            }

                            RowLayout {
                                id: headerRow
                                anchors.fill: parent
                                anchors.leftMargin: 10
                                anchors.rightMargin: 10
                                spacing: 10

                                LogbookCategoryBadge {
                                    category: row.category
                                    size: 26
                                }
                                Column {
                                    Layout.fillWidth: true
                                    spacing: 2
                                    Item {
                                        width: parent.width
                                        implicitHeight: titleText.implicitHeight
                                        Text {
                                            id: titleText
                                            objectName: "logbookEntryTitle"
                                            width: Math.min(implicitWidth, parent.width)
                                            text: row.title
                                            textFormat: Text.PlainText
                                            elide: Text.ElideRight
                                            font: Theme.ui(14, Font.DemiBold)
                                            color: Theme.palette.ink
                                        }
                                        Text {
                                            id: noteText
                                            objectName: "logbookEntryNote"
                                            visible: row.note.length > 0
                                            anchors.left: titleText.right
                                            anchors.right: parent.right
                                            anchors.baseline: titleText.baseline
                                            text: " · " + row.note
                                            textFormat: Text.PlainText
                                            maximumLineCount: 1
                                            elide: Text.ElideRight
                                            font: Theme.ui(14, Font.Normal)
                                            color: Theme.palette.inkMuted
                                        }
                                        // A deleted entry's title line is struck through.
                                        Rectangle {
                                            objectName: "logbookEntryStrike"
                                            visible: row.deleted
                                            width: Math.min(parent.width, titleText.width + (row.note.length > 0 ? noteText.implicitWidth : 0))
                                            height: 1
                                            anchors.verticalCenter: titleText.verticalCenter
                                            color: Theme.palette.ink
                                        }
                                    }
                                    Row {
                                        objectName: "logbookEntryStatus"
                                        spacing: 4
                                        width: parent.width
                                        clip: true
                                        Text {
                                            text: row.statusLead
                                            textFormat: Text.PlainText
                                            font: Theme.mono(11, Font.Medium)
                                            color: Theme.palette.inkMuted
                                        }
                                        Repeater {
                                            model: row.marks
                                            Text {
                                                id: entryMark
                                                required property logbookMarkRow modelData
                                                objectName: "logbookEntryMark"
                                                text: entryMark.modelData.text
                                                textFormat: Text.PlainText
                                                font: Theme.mono(11, Font.Medium)
                                                color: entryMark.modelData.tone === "warn" ? Theme.palette.warn
                                                     : entryMark.modelData.tone === "danger" ? Theme.palette.danger : Theme.palette.brand
                                            }
                                        }
                                    }
                                }
                                PLSymbol {
                                    name: row.open ? "chevron.up" : "chevron.down"
                                    size: 11
                                    color: Theme.palette.inkMuted
                                }
                            }
                        }

                        Rectangle {
                            visible: row.open
                            width: parent.width
                            height: 1
                            color: Theme.palette.line
                        }

                        Item {
                            visible: row.open
                            width: parent.width
                            implicitHeight: visible ? details.implicitHeight + 20 : 0
                            height: implicitHeight

                            Column {
                                id: details
                                x: 10
                                y: 10
                                width: parent.width - 20
                                spacing: 10

                                LogbookEntrySummaryView {
                                    width: parent.width
                                    summary: row.summary
                                }
                                Row {
                                    objectName: "logbookEntryActions"
                                    spacing: 8
                                    ActionButton {
                                        objectName: "logbookEntryCorrect"
                                        visible: row.canCorrect
                                        text: "Corriger"
                                        symbol: "pencil"
                                        onClicked: root.list.correct(row.entryId)
                                    }
                                    ActionButton {
                                        objectName: "logbookEntryDelete"
                                        visible: row.canDelete
                                        text: "Supprimer"
                                        symbol: "trash"
                                        destructive: true
                                        onClicked: root.list.beginDelete(row.entryId)
                                    }
                                    ActionButton {
                                        objectName: "logbookEntryVersions"
                                        visible: row.showVersions
                                        text: "Versions précédentes"
                                        symbol: "clock.arrow.circlepath"
                                        bordered: false
                                        onClicked: root.list.loadHistory(row.entryId)
                                    }
                                    ActionButton {
                                        objectName: "logbookEntryArchive"
                                        visible: row.showArchive
                                        text: "Voir l’archive"
                                        symbol: "clock.arrow.circlepath"
                                        bordered: false
                                        onClicked: root.list.loadHistory(row.entryId)
                                    }
                                }
                                Text {
                                    objectName: "logbookEntryHistoryLoading"
                                    visible: row.historyLoading
                                    text: "Chargement de l’historique…"
                                    textFormat: Text.PlainText
                                    font: Theme.ui(12, Font.Normal)
                                    color: Theme.palette.inkMuted
                                }
                                Item {
                                    objectName: "logbookEntryHistory"
                                    visible: row.historyShown
                                    width: parent.width
                                    implicitHeight: Math.max(historyColumn.implicitHeight, 8)
                                    height: visible ? implicitHeight : 0
                                    Rectangle {
                                        width: 2
                                        height: parent.height
                                        color: Theme.palette.line
                                    }
                                    Column {
                                        id: historyColumn
                                        x: 10
                                        width: parent.width - 10
                                        spacing: 6
                                        Repeater {
                                            model: row.history
                                            Column {
                                                id: entryLines
                                                required property logbookRevisionRow modelData
                                                width: historyColumn.width
                                                spacing: 2
                                                Text {
                                                    objectName: "logbookHistoryHeading"
                                                    width: parent.width
                                                    text: entryLines.modelData.heading
                                                    textFormat: Text.PlainText
                                                    wrapMode: Text.Wrap
                                                    font: Theme.ui(11, Font.DemiBold)
                                                    color: Theme.palette.inkMuted
                                                }
                                                Text {
                                                    objectName: "logbookHistoryLine"
                                                    width: parent.width
                                                    text: entryLines.modelData.line
                                                    textFormat: Text.PlainText
                                                    maximumLineCount: 1
                                                    elide: Text.ElideRight
                                                    font: Theme.ui(11, Font.Normal)
                                                    color: Theme.palette.ink
                                                    Rectangle {
                                                        width: Math.min(parent.contentWidth, parent.width)
                                                        height: 1
                                                        anchors.verticalCenter: parent.verticalCenter
                                                        color: Theme.palette.ink
                                                    }
                                                }
                                            }
                                        }
                                    }
                                }
                            }
                        }
                    }

                    Menu {
                        id: contextMenu
                        MenuItem {
                            objectName: "logbookMenuCorrect"
                            text: "Corriger"
                            visible: row.canCorrect
                            height: visible ? implicitHeight : 0
                            onTriggered: root.list.correct(row.entryId)
                        }
                        MenuItem {
                            objectName: "logbookMenuDelete"
                            text: "Supprimer"
                            destructive: true
                            onTriggered: root.list.beginDelete(row.entryId)
                        }
                    }
                }
            }

            Component {
                id: periodicCard
                Item {
                    objectName: "logbookPeriodicCard"
                    implicitHeight: periodicRow.implicitHeight + 16

                    Shape {
                        anchors.fill: parent
                        ShapePath {
                            strokeColor: Theme.palette.line
                            strokeWidth: 1
                            strokeStyle: ShapePath.DashLine
                            dashPattern: [4, 3]
                            fillColor: "transparent"
                            startX: 8.5
                            startY: 0.5
                            PathLine { x: row.width - 8.5; y: 0.5 }
                            PathArc { x: row.width - 0.5; y: 8.5; radiusX: 8; radiusY: 8 }
                            PathLine { x: row.width - 0.5; y: periodicRow.implicitHeight + 16 - 8.5 }
                            PathArc { x: row.width - 8.5; y: periodicRow.implicitHeight + 16 - 0.5; radiusX: 8; radiusY: 8 }
                            PathLine { x: 8.5; y: periodicRow.implicitHeight + 16 - 0.5 }
                            PathArc { x: 0.5; y: periodicRow.implicitHeight + 16 - 8.5; radiusX: 8; radiusY: 8 }
                            PathLine { x: 0.5; y: 8.5 }
                            PathArc { x: 8.5; y: 0.5; radiusX: 8; radiusY: 8 }
                        }
                    }

                    TextMetrics {
                        id: fullFigures
                        font: Theme.mono(11, Font.Medium)
                        text: row.figures
                    }

                    RowLayout {
                        id: periodicRow
                        anchors.left: parent.left
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        anchors.leftMargin: 10
                        anchors.rightMargin: 10
                        spacing: 8

                        PLSymbol {
                            name: "mappin"
                            size: 11
                            color: Theme.palette.inkMuted
                        }
                        Text {
                            objectName: "logbookPeriodicTime"
                            text: row.slotTime
                            textFormat: Text.PlainText
                            font: Theme.ui(11, Font.DemiBold)
                            color: Theme.palette.inkMuted
                        }
                        Text {
                            id: positionText
                            objectName: "logbookPeriodicPosition"
                            text: row.position
                            textFormat: Text.PlainText
                            maximumLineCount: 1
                            font: Theme.mono(11, Font.Medium)
                            color: Theme.palette.inkMuted
                        }
                        Item {
                            id: gap
                            Layout.fillWidth: true
                            Layout.minimumWidth: 4
                        }
                        Text {
                            objectName: "logbookPeriodicFigures"
                            // The full figures when they fit beside the time and position, else the log alone.
                            readonly property bool fits: periodicRow.width - positionText.x - positionText.width - 12 >= fullFigures.width
                            text: fits ? row.figures : row.compactFigures
                            textFormat: Text.PlainText
                            maximumLineCount: 1
                            font: Theme.mono(11, Font.Medium)
                            color: Theme.palette.inkMuted
                        }
                    }
                }
            }

            Component {
                id: postCard
                Rectangle {
                    objectName: "logbookPostCard"
                    implicitHeight: postRow.implicitHeight + 20
                    radius: 8
                    color: Qt.rgba(Theme.palette.brand.r, Theme.palette.brand.g, Theme.palette.brand.b, 0.06)
                    border.width: 1
                    border.color: Qt.rgba(Theme.palette.brand.r, Theme.palette.brand.g, Theme.palette.brand.b, 0.2)

                    RowLayout {
                        id: postRow
                        anchors.left: parent.left
                        anchors.right: parent.right
                        anchors.top: parent.top
                        anchors.margins: 10
                        spacing: 8

                        PLSymbol {
                            Layout.alignment: Qt.AlignTop
                            name: "book"
                            size: 12
                            color: Theme.palette.brand
                        }
                        Column {
                            Layout.fillWidth: true
                            spacing: 2
                            Text {
                                objectName: "logbookPostHeading"
                                width: parent.width
                                text: row.postHeading
                                textFormat: Text.PlainText
                                wrapMode: Text.Wrap
                                font: Theme.ui(12, Font.DemiBold)
                                color: Theme.palette.ink
                            }
                            Text {
                                objectName: "logbookPostBody"
                                visible: row.body.length > 0
                                width: parent.width
                                text: row.body
                                textFormat: Text.PlainText
                                wrapMode: Text.Wrap
                                maximumLineCount: 2
                                elide: Text.ElideRight
                                font: Theme.ui(12, Font.Normal)
                                color: Theme.palette.inkMuted
                            }
                        }
                    }
                }
            }
        }
    }

    // The delete sheet: the reason is optional; both buttons wait while the deletion runs.
    Popup {
        id: deleteSheet
        objectName: "logbookDeleteSheet"
        parent: Overlay.overlay
        anchors.centerIn: parent
        width: parent ? Math.min(460, parent.width - 40) : 460
        modal: true
        closePolicy: Popup.NoAutoClose
        visible: root.list.deleting
        onClosed: root.list.cancelDelete()

        contentItem: ColumnLayout {
            spacing: 12

            Text {
                objectName: "logbookDeleteTitle"
                text: "Supprimer l’entrée"
                textFormat: Text.PlainText
                font: Theme.display(17, Font.DemiBold)
                color: Theme.palette.ink
            }
            Text {
                Layout.fillWidth: true
                text: "L’entrée restera archivée et visible, barrée, dans le livre de bord et le PDF."
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: Theme.ui(13, Font.Normal)
                color: Theme.palette.ink
            }
            Text {
                text: "Motif de la suppression"
                textFormat: Text.PlainText
                font: Theme.ui(11, Font.DemiBold)
                color: Theme.palette.inkMuted
            }
            PLInputFrame {
                Layout.fillWidth: true
                implicitHeight: 32
                radius: 5
                color: Theme.palette.panelAlt
                border.width: 1
                input: reasonInput
                TextInput {
                    id: reasonInput
                    objectName: "logbookDeleteReason"
                    anchors.fill: parent
                    anchors.leftMargin: 8
                    anchors.rightMargin: 8
                    verticalAlignment: TextInput.AlignVCenter
                    clip: true
                    enabled: !root.list.busy
                    font: Theme.ui(13, Font.Normal)
                    color: Theme.palette.ink
                    selectByMouse: true
                    selectionColor: Theme.palette.brand
                    selectedTextColor: Theme.palette.onBrand
                    Accessible.name: "Motif de la suppression"
                    text: root.list.reason
                    onTextEdited: {
                        const kept = root.list.setReason(text)
                        if (kept !== text)
                            text = kept
                    }
                }
                Text {
                    anchors.fill: reasonInput
                    verticalAlignment: Text.AlignVCenter
                    visible: reasonInput.text.length === 0
                    text: "Motif (facultatif) : doublon, erreur de saisie…"
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font: reasonInput.font
                    color: Theme.palette.inkMuted
                }
            }
            Text {
                objectName: "logbookDeleteError"
                Layout.fillWidth: true
                visible: root.list.error.length > 0
                text: root.list.error
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: Theme.ui(12, Font.Normal)
                color: Theme.palette.danger
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 8
                Item {
                    Layout.fillWidth: true
                }
                ActionButton {
                    objectName: "logbookDeleteCancel"
                    text: "Annuler"
                    symbol: "xmark"
                    enabled: !root.list.busy
                    onClicked: root.list.cancelDelete()
                }
                ActionButton {
                    objectName: "logbookDeleteConfirm"
                    text: root.list.confirmLabel
                    symbol: "trash"
                    destructive: true
                    enabled: !root.list.busy
                    onClicked: root.list.confirmDelete()
                }
            }
        }
    }
}
