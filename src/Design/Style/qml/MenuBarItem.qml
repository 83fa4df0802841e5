import QtQuick
import QtQuick.Templates as T
import PelorinLink.Design

// A menu's title in the menu bar, its mnemonic underlined; on a brand wash while open or
// reached from the keyboard.
T.MenuBarItem {
    id: control

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)
    verticalPadding: 4
    horizontalPadding: 10
    font: Theme.ui(13, Font.Normal)

    contentItem: Text {
        text: Theme.mnemonicLabel(control.text)
        textFormat: Text.StyledText
        font: control.font
        color: Theme.palette.ink
        verticalAlignment: Text.AlignVCenter
    }
    background: Rectangle {
        implicitHeight: 26
        radius: 5
        color: control.highlighted || control.down
               ? Qt.rgba(Theme.palette.brand.r, Theme.palette.brand.g, Theme.palette.brand.b, 0.16)
               : "transparent"
    }
}
