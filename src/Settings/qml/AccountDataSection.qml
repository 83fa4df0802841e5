import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Settings

// "Mes données": the account as JSON, each vessel's traces as CSV, and the button opening the
// deletion sheet; all disabled while an export runs, its row showing a spinner.
SettingsFormSection {
    id: root
    objectName: "dataSection"

    required property AccountSettingsModel model

    header: "Mes données"
    footer: "Profil, bateaux, livre de bord, entretien, routes et mouillages (JSON). Les traces se téléchargent bateau par bateau (CSV). La suppression est définitive : le compte, ses bateaux et toutes leurs données."

    component ExportRow: Item {
        id: exportRow
        property alias text: link.text
        property alias systemImage: link.systemImage
        property bool busy: false
        signal clicked()
        width: parent ? parent.width : implicitWidth
        implicitHeight: link.implicitHeight
        SettingsLinkRow {
            id: link
            width: parent.width
            enabled: !root.model.exportRunning
            opacity: enabled ? 1 : 0.5
            onClicked: exportRow.clicked()
        }
        BusyIndicator {
            anchors.right: parent.right
            anchors.rightMargin: 24
            anchors.verticalCenter: parent.verticalCenter
            height: parent.height - 8
            width: height
            visible: exportRow.busy
            running: exportRow.busy
        }
    }

    ExportRow {
        objectName: "exportAccount"
        text: "Exporter mes données"
        systemImage: "square.and.arrow.down"
        busy: root.model.exportBusy === "account"
        onClicked: root.model.exportAccount()
    }
    Repeater {
        model: root.model.vesselCount
        delegate: ExportRow {
            required property int index
            readonly property var vessel: root.model.revision >= 0 ? root.model.vessel(index) : ({})
            objectName: "exportTraces_" + index
            text: vessel.exportLabel ?? ""
            systemImage: "tablecells"
            busy: vessel.busy === true
            onClicked: root.model.exportTraces(vessel.id)
        }
    }
    SettingsLinkRow {
        objectName: "deleteAccount"
        text: "Supprimer mon compte"
        systemImage: "trash"
        destructive: true
        enabled: !root.model.exportRunning
        opacity: enabled ? 1 : 0.5
        onClicked: deleteSheet.open()
    }

    Popup {
        id: deleteSheet
        objectName: "deleteSheetPopup"
        modal: true
        // the keyboard goes into the sheet, not to the page behind it
        focus: true
        closePolicy: Popup.NoAutoClose
        parent: Overlay.overlay
        width: Math.max(440, Math.min(540, parent ? parent.width - 40 : 540))
        height: Math.max(360, Math.min(contentItem.implicitHeight, parent ? parent.height - 40 : 520))
        x: parent ? (parent.width - width) / 2 : 0
        y: parent ? Math.max(0, (parent.height - height) / 2) : 0
        padding: 0
        contentItem: Loader {
            active: deleteSheet.visible
            sourceComponent: DeleteAccountSheet {
                onCloseRequested: deleteSheet.close()
            }
        }
    }
}
