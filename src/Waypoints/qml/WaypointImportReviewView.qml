import QtQuick
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Waypoints

// The review of an import: reading progress, the error or notice, the rows found with their
// warnings (a tap selects or deselects one), and the button that files the selection.
Rectangle {
    id: root

    required property WaypointImportSession session
    // The destination: a new list when `newListName` is not blank, else the list `listId`.
    property string listId: "default"
    property string newListName
    property string symbol: "pin"

    color: Theme.palette.panel

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 16
        spacing: 10

        PLEyebrow {
            text: "Import de waypoints"
        }
        ColumnLayout {
            objectName: "importProgress"
            visible: root.session.busy
            Layout.fillWidth: true
            spacing: 6
            Text {
                text: root.session.progressText
                textFormat: Text.PlainText
                font: Theme.ui(13, Font.Normal)
                color: Theme.palette.inkMuted
            }
            PLProgressBar {
                value: root.session.progress
            }
        }
        PLBanner {
            objectName: "importError"
            visible: root.session.errorText.length > 0
            tone: PLTone.Danger
            systemImage: "exclamationmark.triangle"
            message: root.session.errorText
        }
        PLBanner {
            objectName: "importNotice"
            visible: root.session.notice.length > 0
            tone: PLTone.Warn
            systemImage: "info.circle"
            message: root.session.notice
        }
        ListView {
            id: list
            objectName: "importRows"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            spacing: 6
            model: root.session.rows
            delegate: WaypointImportRowDelegate {
                width: ListView.view.width
                onToggled: root.session.rows.setSelected(index, !selected)
            }
        }
        PLPrimaryButtonStyle {
            objectName: "importButton"
            text: root.session.rows.importLabel
            enabled: root.session.rows.selectedCount > 0 && !root.session.busy
            onClicked: root.session.importReviewed(root.listId, root.newListName, root.symbol)
        }
    }
}
