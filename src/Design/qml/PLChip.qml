import QtQuick
import PelorinLink.Design

// The chip every view uses for one choice or one on/off filter: a symbol when given, its text
// and an optional `detail` line under it, on the brand's wash within a brand frame while
// `selected`, a hairline frame while not; the keyboard focus ring around it. The caller owns
// `selected`: a click only emits `clicked`. Centred, or from the leading edge with `leading`.
PLButtonBase {
    id: chip

    property string symbol
    property string detail
    property bool selected: false
    property color offTint: Theme.palette.inkMuted
    property real symbolSize: 11
    property real frameHeight: 34
    property real cornerRadius: 6
    property real washOpacity: 0.1
    property real frameOpacity: 0.4
    property bool leading: false

    readonly property color shownTint: selected ? Theme.palette.brand : offTint

    implicitWidth: Math.max(implicitBackgroundWidth, implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(frameHeight, implicitContentHeight + topPadding + bottomPadding)
    padding: 0
    horizontalPadding: 10
    spacing: 5
    font: Theme.ui(12, Font.DemiBold)
    hoverEnabled: true
    Accessible.role: Accessible.CheckBox
    Accessible.name: text
    Accessible.checkable: true
    Accessible.checked: selected

    contentItem: Item {
        id: pieces
        // what the chip holds, whether it is shown or not (`visible` is false under a hidden
        // card, and a size that grew when it shows would come after the row was shared out):
        // the sizes follow these, and the texts' width follows the chip's
        readonly property bool hasGlyph: chip.symbol.length > 0
        readonly property bool hasDetail: chip.detail.length > 0
        readonly property real glyphRoom: hasGlyph ? glyph.implicitWidth + chip.spacing : 0
        implicitWidth: glyphRoom + texts.implicitWidth
        implicitHeight: Math.max(hasGlyph ? glyph.implicitHeight : 0, texts.implicitHeight)

        Row {
            anchors.verticalCenter: parent.verticalCenter
            x: chip.leading ? 0 : Math.round((chip.availableWidth - width) / 2)
            spacing: chip.spacing

            PLSymbol {
                id: glyph
                anchors.verticalCenter: parent.verticalCenter
                visible: pieces.hasGlyph
                name: chip.symbol
                size: chip.symbolSize
                color: chip.shownTint
            }
            Item {
                id: texts
                anchors.verticalCenter: parent.verticalCenter
                readonly property real room: Math.max(0, chip.availableWidth - pieces.glyphRoom)
                implicitWidth: Math.max(label.implicitWidth, pieces.hasDetail ? detailText.implicitWidth : 0)
                implicitHeight: label.implicitHeight + (pieces.hasDetail ? 1 + detailText.implicitHeight : 0)
                width: chip.leading ? room : Math.min(implicitWidth, room)
                height: implicitHeight

                Text {
                    id: label
                    objectName: "chipLabel"
                    width: parent.width
                    text: chip.text
                    textFormat: Text.PlainText
                    font: chip.font
                    color: chip.shownTint
                    horizontalAlignment: chip.leading ? Text.AlignLeft : Text.AlignHCenter
                    elide: Text.ElideRight
                }
                Text {
                    id: detailText
                    y: label.height + 1
                    width: parent.width
                    visible: pieces.hasDetail
                    text: chip.detail
                    textFormat: Text.PlainText
                    font: Theme.ui(10, Font.Normal)
                    color: chip.shownTint
                    opacity: 0.7
                    horizontalAlignment: label.horizontalAlignment
                    elide: Text.ElideRight
                }
            }
        }
    }
    background: Rectangle {
        objectName: "chipBackground"
        radius: chip.cornerRadius
        color: chip.selected ? Qt.alpha(Theme.palette.brand, chip.washOpacity) : "transparent"
        border.width: 1
        border.color: chip.selected ? Qt.alpha(Theme.palette.brand, chip.frameOpacity) : Theme.palette.line
    }
}
