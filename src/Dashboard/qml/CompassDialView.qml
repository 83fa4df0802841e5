import QtQuick
import PelorinLink.Kpis
import PelorinLink.Dashboard

// The compass dial. With a change callback, a tap anywhere switches course over ground and
// heading; the dial hands the changed instrument back and shows it once its owner gives it again.
CompassDial {
    id: root

    /** The instrument as stored. */
    required property var item
    /** Called with the changed instrument; none where the dial must not be changed. */
    property var change: null

    objectName: "compassDial"
    instrument: root.item
    antialiasing: true

    Accessible.role: typeof root.change === "function" ? Accessible.Button : Accessible.StaticText
    Accessible.name: root.accessibleText

    TapHandler {
        enabled: typeof root.change === "function"
        gesturePolicy: TapHandler.ReleaseWithinBounds
        onTapped: function (point) {
            const next = root.tapped(point.position.x, point.position.y)
            if (Object.keys(next).length > 0)
                root.change(next)
        }
    }
}
