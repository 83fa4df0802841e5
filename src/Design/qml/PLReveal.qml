pragma Singleton
import QtQuick

// Scrolls the nearest list or page holding an item so that all of it shows (a margin of 8 on
// each side), moving as little as it can: an entry box taking the keyboard, a notice appearing
// where the reader acted. Layouts above the item are settled first, so an item just made
// visible is measured where it now sits, not where the last frame put it.
QtObject {
    function reveal(item) {
        for (let up = item.parent; up; up = up.parent) {
            if (typeof up.forceLayout === "function")
                up.forceLayout()
            if (!(up instanceof Flickable))
                continue
            const top = item.mapToItem(up.contentItem, 0, 0).y
            const margin = 8
            let y = up.contentY
            if (top - margin < y)
                y = top - margin
            else if (top + item.height + margin > y + up.height)
                y = Math.min(top - margin, top + item.height + margin - up.height)
            const lowest = up.originY + Math.max(0, up.contentHeight - up.height)
            up.contentY = Math.max(up.originY, Math.min(y, lowest))
            return
        }
    }
}
