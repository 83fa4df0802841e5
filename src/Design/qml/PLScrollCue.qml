import QtQuick
import PelorinLink.Design

// The cue at one edge of a scrolling area whose content goes on past that edge: a chevron on a
// small plate, which scrolls the area by a screenful that way. Lay it over the Flickable,
// anchored to the edge it names; it shows only while content lies beyond that edge.
Rectangle {
    id: root

    required property Flickable flickable
    /** The lower edge (content below); false for the upper edge. */
    property bool down: true
    /** How much of the last screenful stays in view after a click, points. */
    property real overlap: 48

    readonly property bool more: root.flickable !== null
                                 && root.flickable.contentHeight > root.flickable.height + 0.5
                                 && (root.down ? root.flickable.contentY + root.flickable.height < root.flickable.contentHeight - 0.5
                                               : root.flickable.contentY > 0.5)

    /** Scrolls the area a screenful towards this cue's edge, within its content. */
    function scroll() {
        const f = root.flickable
        const step = Math.max(f.height - root.overlap, f.height / 2)
        const to = f.contentY + (root.down ? step : -step)
        f.contentY = Math.max(0, Math.min(f.contentHeight - f.height, to))
    }

    visible: root.more
    width: 44
    height: 22
    radius: 11
    color: Theme.palette.panel
    border.color: Theme.palette.line
    border.width: 1
    Accessible.role: Accessible.Button
    Accessible.name: root.down ? qsTr("La suite plus bas") : qsTr("La suite plus haut")
    Accessible.onPressAction: root.scroll()

    PLSymbol {
        anchors.centerIn: parent
        name: root.down ? "chevron.down" : "chevron.up"
        size: 16
        color: Theme.palette.brand
    }
    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: root.scroll()
    }
}
