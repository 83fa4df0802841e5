import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Waypoints

// The two rename alerts of the library panel, for a list and for a route plan: open while the
// model renames one, closed by "Renommer", "Annuler", Escape or a press outside.
Popup {
    id: alert

    required property WaypointLibraryModel model

    objectName: "waypointRenameAlert"
    parent: Overlay.overlay
    anchors.centerIn: parent
    width: 320
    modal: true
    padding: 16
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    onClosed: alert.model.cancelRename()
    onOpened: renameField.input.forceActiveFocus()

    contentItem: ColumnLayout {
        spacing: 12

        Text {
            objectName: "waypointRenameTitle"
            Layout.fillWidth: true
            text: alert.model.renamingPlan ? "Renommer le plan" : "Renommer la liste"
            textFormat: Text.PlainText
            font: Theme.ui(15, Font.DemiBold)
            color: Theme.palette.ink
            horizontalAlignment: Text.AlignHCenter
        }
        ZoneTextField {
            id: renameField
            objectName: "waypointRenameField"
            Layout.fillWidth: true
            text: alert.model.renameText
            placeholder: alert.model.renamingPlan ? "Nom" : "Nom de la liste"
            Accessible.name: placeholder
            onEdited: text => alert.model.renameText = text
            onAccepted: alert.model.commitRename()
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 8

            PLSecondaryButtonStyle {
                objectName: "waypointRenameCancel"
                text: "Annuler"
                onClicked: alert.model.cancelRename()
            }
            PLPrimaryButtonStyle {
                objectName: "waypointRenameConfirm"
                text: "Renommer"
                onClicked: alert.model.commitRename()
            }
        }
    }
    Connections {
        target: alert.model
        function onRenamingChanged() {
            if (alert.model.renamingList || alert.model.renamingPlan)
                alert.open()
            else
                alert.close()
        }
    }
}
