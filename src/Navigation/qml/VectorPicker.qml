import QtQuick
import PelorinLink.Design
import PelorinLink.Navigation

// The length of the boat's motion vectors: none, the distance run in 30 minutes, or a ray to
// the edge of the map. The host gives it its width.
PLSegmented {
    id: root

    required property NavigationModel model

    objectName: "vectorPicker"
    options: [{ value: 0, label: qsTr("Masqué") }, { value: 30, label: qsTr("30 min") },
        { value: Infinity, label: qsTr("Infini") }]
    selection: root.model.vectorMinutes
    onActivated: (value) => root.model.vectorMinutes = value
}
