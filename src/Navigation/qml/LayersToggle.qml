import QtQuick
import QtQuick.Layouts
import PelorinLink.Design

// One switch row of the layers panel: symbol, title and an optional detail of two lines at
// most, the switch on the trailing edge. The symbol is brand while on.
PLSwitch {
    id: control

    property string detail
    property string systemImage

    Layout.fillWidth: true
    implicitHeight: Math.max(44, row.implicitHeight)
    Accessible.description: detail

    contentItem: RowLayout {
        id: row
        spacing: 10

        PLSymbol {
            Layout.preferredWidth: 18
            Layout.alignment: Qt.AlignVCenter
            name: control.systemImage
            size: 15
            color: control.checked ? Theme.palette.brand : Theme.palette.inkMuted
        }
        ColumnLayout {
            Layout.fillWidth: true
            Layout.rightMargin: control.indicator.width + control.spacing
            spacing: 1

            Text {
                Layout.fillWidth: true
                text: control.text
                textFormat: Text.PlainText
                font: Theme.ui(13, Font.DemiBold)
                color: Theme.palette.ink
                elide: Text.ElideRight
            }
            Text {
                objectName: control.objectName + "Detail"
                Layout.fillWidth: true
                visible: control.detail.length > 0
                text: control.detail
                textFormat: Text.PlainText
                font: Theme.ui(11, Font.Normal)
                color: Theme.palette.inkMuted
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
            }
        }
    }
}
