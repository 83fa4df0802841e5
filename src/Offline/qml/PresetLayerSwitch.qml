import QtQuick
import PelorinLink.Design

// One family's switch in the preset editor's "Données à garder"; `switched` tells the editor.
PLSwitch {
    id: layerSwitch
    required property var modelData
    signal switched(int layer, bool on)
    objectName: "presetLayer" + layerSwitch.modelData.value
    width: parent ? parent.width : 0
    text: layerSwitch.modelData.label
    font: Theme.ui(14, Font.Normal)
    checked: layerSwitch.modelData.on
    onToggled: layerSwitch.switched(layerSwitch.modelData.value, layerSwitch.checked)
}
