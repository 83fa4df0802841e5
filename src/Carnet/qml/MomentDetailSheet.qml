import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Carnet

// One published moment tapped on the map, in a sheet: its card under the capture time, with
// "Fermer"; the card's "Supprimer" deletes the moment after confirmation.
Rectangle {
    id: root

    required property CarnetMapModel model

    objectName: "momentDetailSheet"
    implicitWidth: 560
    implicitHeight: 620
    color: Theme.palette.canvas

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.margins: 14

            Item {
                implicitWidth: 60
            }
            Text {
                objectName: "momentDetailTitle"
                Layout.fillWidth: true
                text: root.model.selectedTitle
                textFormat: Text.PlainText
                font: Theme.ui(15, Font.DemiBold)
                color: Theme.palette.ink
                horizontalAlignment: Text.AlignHCenter
            }
            Button {
                objectName: "momentDetailClose"
                text: "Fermer"
                flat: true
                onClicked: root.model.closeDetail()
            }
        }
        Flickable {
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentHeight: detailRow.implicitHeight + 32
            clip: true
            ScrollBar.vertical: ScrollBar {
                policy: ScrollBar.AsNeeded
            }

            MomentRow {
                id: detailRow
                x: 16
                y: 16
                width: parent.width - 32
                card: root.model.selectedCard
                visible: root.model.selectedCard !== null
                onDeleteRequested: root.model.requestDelete()
            }
        }
    }

    PLConfirmDialog {
        objectName: "momentDetailDeleteDialog"
        isPresented: root.model.confirmsDelete
        title: "Supprimer ce moment ?"
        message: "Il disparaîtra de la carte et du lien de suivi partagé."
        confirmTitle: "Supprimer"
        confirmTone: PLTone.Danger
        cancelTitle: "Annuler"
        onDismissed: root.model.dismissConfirmation()
        onConfirmed: root.model.confirmDelete()
    }
}
