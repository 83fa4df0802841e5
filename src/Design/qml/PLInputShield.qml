import QtQuick

// Takes the presses, clicks and wheel turns that land on a surface over the map (or over a
// medium) and that no control of the surface took, so that they never reach what lies beneath:
// a click beside a panel's controls does not place a point on the map under it, a wheel turn
// over it does not zoom the map. Controls over the shield keep their events. Under a
// Flickable that can scroll, the wheel goes on to that Flickable; what it leaves at its ends
// falls to the shield of the surface that holds it.
MouseArea {
    id: shield

    objectName: "inputShield"
    acceptedButtons: Qt.AllButtons

    function scrollsInside(item) {
        for (let above = item.parent; above; above = above.parent) {
            if (above.interactive === true && above.contentItem !== undefined && above.flicking !== undefined)
                return true
        }
        return false
    }

    onWheel: wheel => wheel.accepted = !shield.scrollsInside(shield)
}
