import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Offline

// The offline chart archives, one scrolling list: the navigation-safety notice, the reason a
// download was refused, the chart store's last error, the online base map's sentence and the
// network warnings above one card per kind of chart, each holding its archives' rows (those of
// one title under that title). A card is drawn piece by piece by its rows, and rows are made
// only while they are in view. Deleting asks first; archives with terms open their terms sheet
// before anything, and the extract sheet opens over the list for one archive.
Item {
    id: root

    property ChartDownloadsModel model: ChartDownloadsModel {}

    objectName: "chartDownloadsView"

    Component.onCompleted: root.model.load()

    ListView {
        id: list
        objectName: "chartRows"
        anchors.fill: parent
        model: root.model.rows
        clip: true
        // no current row to keep made out of view
        currentIndex: -1
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        header: ChartListNotices {
            width: ListView.view ? ListView.view.width : 0
            model: root.model
        }

        delegate: Item {
            id: entry

            required property string rowId
            required property chartArchiveRow row
            required property string cardTitle
            required property string symbol
            required property string blockTitle
            required property bool firstOfCard
            required property bool lastOfCard

            readonly property real inset: 14

            objectName: "chartEntry"
            width: ListView.view ? ListView.view.width : 0
            height: piece.height + (entry.lastOfCard ? 12 : 0)

            // this row's piece of its card: the frame runs on past the edges it does not end
            Item {
                id: piece
                width: parent.width
                height: body.implicitHeight + (entry.firstOfCard ? entry.inset : 0) + (entry.lastOfCard ? entry.inset : 8)
                clip: !(entry.firstOfCard && entry.lastOfCard)

                Rectangle {
                    y: entry.firstOfCard ? 0 : -radius - 1
                    width: parent.width
                    height: parent.height - y + (entry.lastOfCard ? 0 : radius + 1)
                    color: Theme.palette.panel
                    radius: 6
                    border.width: 1
                    border.color: Theme.palette.line
                }

                ColumnLayout {
                    id: body
                    x: entry.inset
                    y: entry.firstOfCard ? entry.inset : 0
                    width: parent.width - 2 * entry.inset
                    spacing: 6

                    RowLayout {
                        objectName: "chartCard"
                        visible: entry.firstOfCard
                        spacing: 6
                        Layout.bottomMargin: 4
                        PLSymbol {
                            visible: entry.symbol.length > 0
                            name: entry.symbol
                            size: 10
                            color: Theme.palette.brand
                        }
                        PLEyebrow {
                            objectName: "chartCardTitle"
                            text: entry.cardTitle
                        }
                    }
                    Text {
                        objectName: "chartBlockTitle"
                        visible: entry.blockTitle !== ""
                        Layout.fillWidth: true
                        Layout.topMargin: entry.firstOfCard ? 0 : 8
                        text: entry.blockTitle
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font: Theme.ui(15, Font.DemiBold)
                        color: Theme.palette.ink
                    }
                    ArchiveRow {
                        Layout.fillWidth: true
                        row: entry.row
                        model: root.model
                    }
                }
            }
        }
    }

    TermsSheet {
        // over the whole window once in one, never moved back while the window goes
        readonly property var hostWindow: root.Window.window
        onHostWindowChanged: if (hostWindow) parent = hostWindow.contentItem
        anchors.fill: parent
        z: 1000
        model: root.model
    }

    ChartExtractSheet {
        // over the whole window once in one, never moved back while the window goes
        readonly property var hostWindow: root.Window.window
        onHostWindowChanged: if (hostWindow) parent = hostWindow.contentItem
        anchors.fill: parent
        z: 1000
        sheet: root.model.extractSheet
    }

    PLConfirmDialog {
        objectName: "chartDeleteConfirm"
        // over the whole window once in one, never moved back while the window goes
        readonly property var hostWindow: root.Window.window
        onHostWindowChanged: if (hostWindow) parent = hostWindow.contentItem
        anchors.fill: parent
        z: 1000
        isPresented: root.model.pendingDelete !== ""
        title: "Supprimer cette carte ?"
        message: "Elle ne sera plus disponible hors réseau. Les extraits régionaux sont conservés."
        confirmTitle: "Supprimer"
        confirmTone: PLTone.Danger
        cancelTitle: "Annuler"
        onDismissed: Qt.callLater(() => root.model.cancelDelete())
        onConfirmed: root.model.confirmDelete()
    }
}
