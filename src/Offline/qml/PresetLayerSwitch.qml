import QtQuick
import PelorinLink.Design
import PelorinLink.Offline

// One family's switch in the preset editor's "Données à garder"; `switched` tells the editor.
PLSwitch {
    id: layerSwitch
    required property presetLayerChoice modelData
    signal switched(int layer, bool on)
    objectName: "presetLayer" + layerSwitch.modelData.layer
    width: parent ? parent.width : 0
    text: layerSwitch.modelData.label
    font: Theme.ui(14, Font.Normal)
    checked: layerSwitch.modelData.on
    onToggled: layerSwitch.switched(layerSwitch.modelData.layer, layerSwitch.checked)
}
