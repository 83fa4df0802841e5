import QtQuick
import PelorinLink.Design
import PelorinLink.Kpis
import PelorinLink.Navigation

// The readings placed on the map, over the map view of `mapSize`, in the given orientation
// ("landscape" or "portrait"); nothing while they are hidden. A move refused because the
// map is full shows its reason at the top until tapped.
Item {
    id: root

    /** The navigation map model, whose `readings` is the store. */
    required property NavigationModel navigation
    property size mapSize: Qt.size(width, height)
    property string orientation: "landscape"
    /** The beat the readings read their figures at; each of the engine's changes when none is given. */
    property KpiPace pace: null
    readonly property MapReadingsStore store: navigation ? navigation.readings : null
    readonly property real scale: store ? store.scaleFor(mapSize.width, orientation) : 1

    objectName: "mapReadingsLayer"

    Repeater {
        model: root.store && !root.store.hidden ? root.store.readingsFor(root.orientation) : []

        delegate: FloatingReading {
            id: placed
            required property navReadingRow modelData
            store: root.store
            reading: placed.modelData
            mapSize: root.mapSize
            scale: root.scale
            orientation: root.orientation
            pace: root.pace
        }
    }

    PLBanner {
        objectName: "readingsNotice"
        visible: root.store !== null && root.store.notice !== ""
        anchors.top: parent.top
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.topMargin: 12
        width: Math.min(parent.width - 24, 460)
        tone: PLTone.Warn
        systemImage: "exclamationmark.triangle.fill"
        message: root.store ? root.store.notice : ""

        TapHandler {
            onTapped: root.store.dismissNotice()
        }
    }
}
