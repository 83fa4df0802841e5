import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import PelorinLink.Design

// A menu line: a check mark column (the mark only on a checked item, so a choice among
// several shows one mark), the text with its mnemonic underlined, and the shortcut at the
// trailing end. `destructive` draws the text in the danger tone; a disabled line, used as a
// heading, is muted. `exclusive` marks the line as one choice of a group for accessibility.
// `icon.name`, a symbol name, puts that symbol before the text; the line of a submenu ends in
// an arrow.
T.MenuItem {
    id: control

    property bool destructive: false
    property bool exclusive: false
    property string shortcutText

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)
    verticalPadding: 5
    leftPadding: 30
    rightPadding: control.subMenu ? 28 : 12
    font: Theme.ui(13, Font.Normal)
    Accessible.checkable: exclusive || checkable
    Accessible.checked: checked

    indicator: PLSymbol {
        objectName: "menuCheckMark"
        x: 10
        y: control.topPadding + (control.availableHeight - height) / 2
        visible: control.checked
        name: "checkmark"
        size: 12
        color: control.destructive ? Theme.palette.danger : Theme.palette.brand
    }
    arrow: PLSymbol {
        objectName: "menuSubmenuArrow"
        x: control.width - width - 10
        y: control.topPadding + (control.availableHeight - height) / 2
        visible: control.subMenu
        name: "chevron.right"
        size: 11
        color: Theme.palette.inkMuted
    }
    contentItem: RowLayout {
        spacing: 24

        PLSymbol {
            objectName: "menuItemSymbol"
            visible: control.icon.name.length > 0
            Layout.rightMargin: -16
            name: control.icon.name
            size: 13
            color: !control.enabled ? Theme.palette.inkMuted
                 : control.destructive ? Theme.palette.danger : Theme.palette.ink
        }
        Text {
            objectName: "menuItemText"
            Layout.fillWidth: true
            Layout.minimumWidth: implicitWidth
            text: Theme.mnemonicLabel(control.text)
            textFormat: Text.StyledText
            font: control.font
            color: !control.enabled ? Theme.palette.inkMuted
                 : control.destructive ? Theme.palette.danger : Theme.palette.ink
            elide: Text.ElideRight
        }
        Text {
            visible: control.shortcutText.length > 0
            text: control.shortcutText
            textFormat: Text.PlainText
            font: Theme.ui(12, Font.Normal)
            color: Theme.palette.inkMuted
        }
    }
    background: Rectangle {
        implicitWidth: 200
        implicitHeight: 26
        radius: 4
        color: control.highlighted && control.enabled
               ? Qt.rgba(Theme.palette.brand.r, Theme.palette.brand.g, Theme.palette.brand.b, 0.16)
               : "transparent"
    }
}
