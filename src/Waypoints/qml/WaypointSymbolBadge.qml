import QtQuick
import PelorinLink.Design

// The coloured square of a waypoint symbol: its pictogram in white on the symbol's own colour,
// by day and in dark; in night red the colour's red and a dark pictogram, so that nothing
// breaks the crew's night vision. Faded when the waypoint is not shown. Silent for accessibility: the
// row's name and labels speak for it.
Rectangle {
    id: badge

    /** The symbol's image name and colour ("#rrggbb"), as the rows give them. */
    property string image: "mappin"
    property color tint: "#ef4444"
    property real size: 24
    property bool dimmed: false

    implicitWidth: badge.size
    implicitHeight: badge.size
    radius: badge.size * 0.22
    color: Theme.palette.ownColor(badge.tint)
    opacity: badge.dimmed ? 0.35 : 1
    Accessible.ignored: true

    PLSymbol {
        anchors.centerIn: parent
        name: badge.image
        size: badge.size * 0.55
        color: Theme.palette.overFill
    }
}
