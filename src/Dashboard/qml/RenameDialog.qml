import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Dashboard

// "Nom de la page": the field holds the shown name; "Renommer" stores it trimmed and cut, a
// blank name changes nothing. Escape, "Annuler" or a press outside close it.
Popup {
    id: root

    property DashboardScreenModel model
    property string pageId: ""

    function ask(id, name) {
        root.pageId = id
        field.text = name
        root.open()
    }
    function confirm() {
        root.model.renameFromDialog(root.pageId, field.text)
        root.close()
    }

    objectName: "renameDialog"
    parent: Overlay.overlay
    anchors.centerIn: parent
    width: 320
    modal: true
    padding: 16
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    onOpened: {
        field.forceActiveFocus()
        field.selectAll()
    }

    contentItem: ColumnLayout {
        spacing: 12

        Text {
            Layout.fillWidth: true
            text: qsTr("Nom de la page")
            textFormat: Text.PlainText
            font: Theme.ui(15, Font.DemiBold)
            color: Theme.palette.ink
            horizontalAlignment: Text.AlignHCenter
        }
        PLInputFrame {
            Layout.fillWidth: true
            implicitHeight: 34
            radius: 8
            color: Theme.palette.panel
            input: field
            TextInput {
                id: field
                objectName: "renameField"
                anchors.fill: parent
                anchors.leftMargin: 10
                anchors.rightMargin: 10
                verticalAlignment: TextInput.AlignVCenter
                font: Theme.ui(13, Font.Normal)
                color: Theme.palette.ink
                selectionColor: Theme.palette.brand
                clip: true
                Accessible.name: qsTr("Nom de la page")
                onAccepted: root.confirm()
            }
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            PLSecondaryButtonStyle {
                objectName: "renameCancel"
                text: qsTr("Annuler")
                onClicked: root.close()
            }
            PLPrimaryButtonStyle {
                objectName: "renameConfirm"
                text: qsTr("Renommer")
                onClicked: root.confirm()
            }
        }
    }
}
