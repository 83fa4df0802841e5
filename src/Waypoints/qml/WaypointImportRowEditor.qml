import QtQuick
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Waypoints

// One detected point under review, edited in place: its tick, name and coordinates as text, the
// line it was read from and, when there is one, what to check before importing it.
Item {
    id: root

    required property WaypointImportListModel rows
    required property int index
    required property int number
    required property string rowId
    required property string name
    required property string lat
    required property string lng
    required property string sourceLine
    required property string status
    required property bool selected

    objectName: "importRow_" + root.number
    implicitHeight: column.implicitHeight + 8

    ColumnLayout {
        id: column
        x: 0
        y: 4
        width: root.width
        spacing: 6

        RowLayout {
            Layout.fillWidth: true
            spacing: 8

            PLCheckBox {
                objectName: "importRowSelected"
                checkable: false
                checked: root.selected
                Accessible.name: "Importer le point " + root.number
                onClicked: root.rows.setSelected(root.index, !root.selected)
            }
            ZoneTextField {
                objectName: "importRowName"
                Layout.fillWidth: true
                text: root.name
                placeholder: "Nom du point " + root.number
                Accessible.name: "Nom du point " + root.number
                onEdited: text => root.rows.setName(root.index, text)
            }
            ZoneIconButton {
                objectName: "importRowRemove"
                symbol: "trash"
                tint: Theme.palette.danger
                Accessible.name: "Retirer le point " + root.number
                onClicked: root.rows.remove(root.rowId)
            }
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 8

            ZoneTextField {
                objectName: "importRowLat"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                text: root.lat
                placeholder: "Latitude"
                font: Theme.mono(12, Font.Medium)
                Accessible.name: "Latitude du point " + root.number
                onEdited: text => root.rows.setLat(root.index, text)
            }
            ZoneTextField {
                objectName: "importRowLng"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                text: root.lng
                placeholder: "Longitude"
                font: Theme.mono(12, Font.Medium)
                Accessible.name: "Longitude du point " + root.number
                onEdited: text => root.rows.setLng(root.index, text)
            }
        }
        Text {
            objectName: "importRowSource"
            // the line of the person's own file, quoted as it was written
            readonly property bool quotesTheUser: true
            Layout.fillWidth: true
            visible: text.length > 0
            text: root.sourceLine
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            font: Theme.mono(10, Font.Medium)
            color: Theme.palette.inkMuted
        }
        Text {
            objectName: "importRowStatus"
            Layout.fillWidth: true
            visible: root.status.length > 0
            text: root.status
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: Theme.ui(11, Font.Medium)
            color: Theme.palette.warn
        }
    }
}
