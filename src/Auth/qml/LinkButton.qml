import QtQuick
import QtQuick.Layouts
import PelorinLink.Design

// The plain text button that moves through the sign-in flow: brand-coloured, full width,
// at least 44 high, its text centred.
PLButtonBase {
    id: control

    Layout.fillWidth: true
    implicitWidth: contentItem.implicitWidth
    implicitHeight: Math.max(44, contentItem.implicitHeight)
    font: Theme.ui(13, Font.Medium)

    focusRadius: 5
    contentItem: Text {
        text: control.text
        textFormat: Text.PlainText
        font: control.font
        color: Theme.palette.brand
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        wrapMode: Text.Wrap
    }
}
