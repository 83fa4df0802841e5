import QtQuick
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Performance

// The targets of the polar: per wind speed, the best angle, speed and VMG upwind and downwind.
PerfFoldGroup {
    id: root

    required property PerfPolarModel polar
    readonly property var headers: ["TWS", "Près · angle", "vitesse", "VMG", "Portant · angle", "vitesse", "VMG"]

    objectName: "polarTargets"
    title: "Cibles de cette polaire · fiche et comparaison en navigation"

    Grid {
        objectName: "targetsGrid"
        columns: 7
        columnSpacing: 14
        rowSpacing: 4
        Repeater {
            model: root.headers
            delegate: Text {
                required property string modelData
                text: modelData
                textFormat: Text.PlainText
                font: Theme.ui(11, Font.DemiBold)
                color: Theme.palette.inkMuted
            }
        }
        Repeater {
            // made only while unfolded: folded, a change of the polar reads no target
            model: root.expanded ? root.polar.targetCells : []
            delegate: Text {
                required property string modelData
                text: modelData
                textFormat: Text.PlainText
                font: Theme.mono(12, Font.Medium)
                color: Theme.palette.ink
            }
        }
    }
}
