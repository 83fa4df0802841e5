import QtQuick
import PelorinLink.Design
import PelorinLink.Logbook

// The category's symbol, white, in a circle of the category's colour; the brand colour in night
// red. Hidden from assistive technology: the text beside it says the same.
Rectangle {
    id: badge

    property string category
    property real size: 24
    readonly property var meta: LogbookViews.category(category)

    implicitWidth: size
    implicitHeight: size
    width: size
    height: size
    radius: size / 2
    color: Theme.palette.ownColorOr(meta.colorHex || Theme.palette.inkMuted, Theme.palette.brand)
    Accessible.ignored: true

    PLSymbol {
        anchors.centerIn: parent
        name: badge.meta.symbol || ""
        size: badge.size * 0.48
        font.weight: Font.DemiBold
        color: Theme.overTint
    }
}
