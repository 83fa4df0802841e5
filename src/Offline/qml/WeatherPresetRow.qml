import QtQuick
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Offline

// One preset of the presets section: its name and what it keeps, then its edit and delete
// buttons, which tell the list through `edit` and `remove`.
RowLayout {
    id: presetRow
    required property weatherPresetEntry modelData
    signal edit(string id)
    signal remove(string id)
    objectName: "weatherPresetRow"
    width: parent ? parent.width : 0
    height: Math.max(44, presetText.implicitHeight + 8)
    spacing: 8
    ColumnLayout {
        id: presetText
        Layout.fillWidth: true
        spacing: 2
        Text {
            objectName: "weatherPresetName"
            Layout.fillWidth: true
            text: presetRow.modelData.name
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font: Theme.ui(14, Font.Medium)
            color: Theme.palette.ink
        }
        Text {
            objectName: "weatherPresetSummary"
            Layout.fillWidth: true
            text: presetRow.modelData.summary
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: Theme.ui(11, Font.Normal)
            color: Theme.palette.inkMuted
        }
    }
    PLIconButton {
        objectName: "weatherPresetEdit"
        symbol: "pencil"
        label: "Modifier " + presetRow.modelData.name
        frameWidth: 32
        frameHeight: 32
        onClicked: presetRow.edit(presetRow.modelData.id)
    }
    PLIconButton {
        objectName: "weatherPresetDelete"
        symbol: "trash"
        label: "Supprimer " + presetRow.modelData.name
        frameWidth: 32
        frameHeight: 32
        onClicked: presetRow.remove(presetRow.modelData.id)
    }
}
