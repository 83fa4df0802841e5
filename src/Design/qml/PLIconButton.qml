import QtQuick
import QtQuick.Controls
import PelorinLink.Design

// The borderless symbol button every view uses: a symbol in `tint`, followed by the button's
// text when it has one, in a frame of at least `frameWidth` × `frameHeight` that takes presses
// over its whole surface. A wash while hovered, the brand on its own wash while `selected`,
// dimmed while held, drawn at 0.4 when disabled, and the keyboard focus ring around it.
// `label` is its accessible name (its text when empty), `help` its hover text.
PLButtonBase {
    id: control

    property string symbol
    property string label
    property string help
    property color tint: Theme.palette.inkMuted
    property real symbolSize: 14
    property real symbolRotation: 0
    property real frameWidth: 28
    property real frameHeight: 28
    property real cornerRadius: 5
    /** The brand and its wash instead of `tint` and the hover wash, for the option shown. */
    property bool selected: false
    property real selectedWashOpacity: 0.14
    property color hoverWash: Theme.palette.panelAlt
    property real pressedOpacity: 0.6
    property int helpDelay: 0
    /** False: the text names the button for assistive tools only, the symbol shows alone. */
    property bool showsText: true
    /** Symbol and text from the leading edge, the text cut short, rather than centred. */
    property bool leading: false
    property alias glyph: glyph

    readonly property color shownTint: selected ? Theme.palette.brand : tint

    implicitWidth: Math.max(frameWidth, implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(frameHeight, implicitContentHeight + topPadding + bottomPadding)
    padding: 0
    spacing: 4
    font: Theme.ui(12, Font.DemiBold)
    focusPolicy: Qt.TabFocus
    hoverEnabled: true
    opacity: enabled ? (down ? pressedOpacity : 1) : 0.4
    Accessible.name: label.length > 0 ? label : text
    ToolTip.visible: hovered && help.length > 0
    ToolTip.text: help
    ToolTip.delay: helpDelay

    contentItem: Item {
        id: pieces
        // what the button holds, whether it is shown or not (`visible` is false under a hidden
        // card): the sizes follow these, and the row's width follows the button's while `leading`
        readonly property bool hasGlyph: control.symbol.length > 0
        readonly property bool hasCaption: control.showsText && control.text.length > 0
        implicitWidth: (hasGlyph ? glyph.implicitWidth : 0) + (hasGlyph && hasCaption ? control.spacing : 0)
                       + (hasCaption ? caption.implicitWidth : 0)
        implicitHeight: Math.max(hasGlyph ? glyph.implicitHeight : 0, hasCaption ? caption.implicitHeight : 0)

        Row {
            id: row
            anchors.verticalCenter: parent.verticalCenter
            x: control.leading ? 0 : Math.round((control.availableWidth - width) / 2)
            spacing: pieces.hasGlyph && pieces.hasCaption ? control.spacing : 0

            PLSymbol {
                id: glyph
                anchors.verticalCenter: parent.verticalCenter
                visible: pieces.hasGlyph
                name: control.symbol
                size: control.symbolSize
                rotation: control.symbolRotation
                color: control.shownTint
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
            Text {
                id: caption
                anchors.verticalCenter: parent.verticalCenter
                visible: pieces.hasCaption
                width: control.leading ? Math.max(0, control.availableWidth - (pieces.hasGlyph ? glyph.implicitWidth + control.spacing : 0))
                                       : implicitWidth
                text: control.text
                textFormat: Text.PlainText
                font: control.font
                color: control.shownTint
                elide: Text.ElideRight
            }
        }
    }
    background: Rectangle {
        radius: control.cornerRadius
        color: control.selected ? Qt.alpha(Theme.palette.brand, control.selectedWashOpacity)
                                : control.hovered && control.enabled ? control.hoverWash : "transparent"
    }
}
