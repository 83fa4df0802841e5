import QtQuick
import PelorinLink.Design

// A small glass pill: an optional symbol coloured by its tone ("neutral", "brand", "ok", "warn",
// "danger") and a short text that wraps onto further lines rather than being cut.
Item {
    id: root

    property string text
    property string systemImage
    property string tone: "neutral"
    property real maximumWidth: 520

    readonly property int toneValue: ({
            neutral: PLTone.Neutral,
            brand: PLTone.Brand,
            ok: PLTone.Ok,
            warn: PLTone.Warn,
            danger: PLTone.Danger
        })[root.tone] ?? PLTone.Neutral

    implicitWidth: Math.min(row.implicitWidth, root.maximumWidth - 24) + 24
    implicitHeight: label.implicitHeight + 16
    Accessible.role: Accessible.StaticText
    Accessible.name: root.text

    PLGlass {
        anchors.fill: parent
        cornerRadius: 12
    }
    Row {
        id: row
        anchors.verticalCenter: parent.verticalCenter
        x: 12
        spacing: 6

        PLSymbol {
            objectName: "pillSymbol"
            anchors.verticalCenter: parent.verticalCenter
            visible: root.systemImage.length > 0
            name: root.systemImage
            size: 12
            color: Theme.palette.tone(root.toneValue)
        }
        Text {
            id: label
            objectName: "pillText"
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, root.maximumWidth - 24 - (root.systemImage.length > 0 ? 20 : 0))
            text: root.text
            textFormat: Text.PlainText
            font: Theme.ui(12, Font.DemiBold)
            color: Theme.palette.ink
            wrapMode: Text.Wrap
        }
    }
}
