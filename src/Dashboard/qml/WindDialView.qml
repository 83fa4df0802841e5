import QtQuick
import PelorinLink.Kpis
import PelorinLink.Dashboard

// The wind dial. With a change callback, a tap on the central circle switches true and
// apparent wind, one over the top-left reading SOG and STW; the dial hands the changed
// instrument back and shows it once its owner gives it again.
WindDial {
    id: root

    /** The instrument as stored. */
    required property var item
    /** Called with the changed instrument; none where the dial must not be changed. */
    property var change: null

    objectName: "windDial"
    instrument: root.item
    antialiasing: true

    Accessible.role: Accessible.Grouping
    Accessible.name: root.accessibleText

    // The two switches as the accessibility tree sees them; the taps go to the handler below.
    Item {
        objectName: "windSwitch"
        x: root.windSwitchArea.x
        y: root.windSwitchArea.y
        width: root.windSwitchArea.width
        height: root.windSwitchArea.height
        Accessible.role: Accessible.Button
        Accessible.name: root.windSwitchLabel
        Accessible.ignored: typeof root.change !== "function"
    }
    Item {
        objectName: "speedSwitch"
        x: root.speedSwitchArea.x
        y: root.speedSwitchArea.y
        width: root.speedSwitchArea.width
        height: root.speedSwitchArea.height
        Accessible.role: Accessible.Button
        Accessible.name: root.speedSwitchLabel
        Accessible.ignored: typeof root.change !== "function"
    }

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
