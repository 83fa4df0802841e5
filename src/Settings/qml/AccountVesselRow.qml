import QtQuick
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Waypoints
import PelorinLink.Settings

// One vessel of the account pane: its name as edited (60 characters at most), the active
// badge, and the link to its identity form (opened with the name as stored).
Column {
    id: root

    required property AccountSettingsModel model
    required property int row
    readonly property var vessel: root.model.revision >= 0 ? root.model.vessel(root.row) : ({})

    signal identityRequested(string vesselId, string vesselName)

    objectName: "vesselRow_" + root.row
    spacing: 6

    RowLayout {
        width: root.width
        spacing: 10

        PLSymbol {
            name: "sailboat"
            size: 15
            color: Theme.palette.brand
        }
        ZoneTextField {
            id: nameField
            objectName: "vesselNameField_" + root.row
            Layout.fillWidth: true
            placeholder: "Nom du bateau"
            Accessible.name: "Nom du bateau"
            text: root.vessel.name ?? ""
            onEdited: text => {
                const kept = root.model.setVesselName(root.vessel.id, text)
                if (kept !== text)
                    nameField.input.text = kept
            }
        }
        Rectangle {
            objectName: "activeBadge_" + root.row
            visible: root.vessel.active === true
            radius: 4
            color: Theme.palette.ok
            implicitWidth: badge.implicitWidth + 10
            implicitHeight: badge.implicitHeight + 4
            Text {
                id: badge
                anchors.centerIn: parent
                text: "Bateau actif"
                textFormat: Text.PlainText
                font: Theme.ui(10, Font.Bold)
                color: Theme.overTint
            }
        }
    }
    SettingsLinkRow {
        objectName: "identityLink_" + root.row
        text: "Identité du navire"
        systemImage: "doc.text"
        onClicked: root.identityRequested(root.vessel.id, root.vessel.storedName)
    }
}
