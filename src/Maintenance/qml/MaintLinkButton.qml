import QtQuick
import QtQuick.Controls
import PelorinLink.Design
import PelorinLink.Maintenance

// Opens a purchase or document link in the browser; shown only for an http or https link.
ToolButton {
    id: button
    property string urlString
    property string label

    visible: MaintViews.isWebLink(urlString)
    implicitWidth: 32
    implicitHeight: 32
    Accessible.name: label
    ToolTip.visible: hovered
    ToolTip.text: label
    onClicked: MaintViews.openLink(urlString)
    contentItem: PLSymbol {
        name: "arrow.up.right.square"
        size: 15
        color: Theme.palette.brand
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
    background: Item {}
}
