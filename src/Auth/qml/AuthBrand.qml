import QtQuick
import QtQuick.Layouts
import PelorinLink.Design

// The heading of each screen of the sign-in flow: the product mark, then a title and a
// subtitle that wraps onto as many lines as it needs.
ColumnLayout {
    id: root

    property string title
    property string subtitle

    Layout.fillWidth: true
    spacing: 6

    RowLayout {
        spacing: 8

        PLSymbol {
            name: "sailboat.fill"
            size: 18
            color: Theme.palette.brand
        }
        Text {
            text: "PelorinLink"
            textFormat: Text.PlainText
            font: Theme.display(18, Font.DemiBold)
            color: Theme.palette.ink
        }
    }
    Text {
        objectName: "brandTitle"
        Layout.fillWidth: true
        Layout.topMargin: 10
        text: root.title
        textFormat: Text.PlainText
        font: Theme.display(28, Font.DemiBold)
        color: Theme.palette.ink
        wrapMode: Text.Wrap
    }
    Text {
        Layout.fillWidth: true
        text: root.subtitle
        textFormat: Text.PlainText
        font: Theme.ui(14, Font.Normal)
        color: Theme.palette.inkMuted
        wrapMode: Text.Wrap
    }
}
