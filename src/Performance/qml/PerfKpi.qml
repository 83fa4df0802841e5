import QtQuick
import QtQuick.Layouts
import PelorinLink.Design

// A figure card: the tile of a label, a value, its unit and tone, and an optional hint of at
// most two lines under it.
PLCard {
    id: root

    property string label
    property string value
    property string unit
    property int tone: PLTone.Neutral
    property string hint

    // a card made taller than its content (a row of tiles of one height) keeps it at the top
    PLStatTile {
        objectName: "kpiTile"
        Layout.alignment: Qt.AlignTop
        label: root.label
        value: root.value
        unit: root.unit
        tone: root.tone
    }
    Text {
        objectName: "kpiHint"
        Layout.fillWidth: true
        Layout.fillHeight: true
        verticalAlignment: Text.AlignTop
        visible: root.hint.length > 0
        text: root.hint
        textFormat: Text.PlainText
        font: Theme.ui(12, Font.Normal)
        color: Theme.palette.inkMuted
        wrapMode: Text.Wrap
        maximumLineCount: 2
        elide: Text.ElideRight
    }
}
