import QtQuick
import QtQuick.Layouts
import PelorinLink.Design

// A capsule label in one tint: the text and symbol in it, the fill at 0.12, the border at 0.28.
Item {
    id: chip
    property string text
    property color color: Theme.palette.brand
    property string systemImage

    implicitWidth: row.implicitWidth + 16
    implicitHeight: row.implicitHeight + 8
    Accessible.role: Accessible.StaticText
    Accessible.name: text

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: chip.color
        opacity: 0.12
    }
    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: "transparent"
        border.width: 1
        border.color: Qt.rgba(chip.color.r, chip.color.g, chip.color.b, 0.28)
    }
    RowLayout {
        id: row
        anchors.centerIn: parent
        width: Math.min(implicitWidth, chip.width - 16)
        spacing: 4
        PLSymbol {
            visible: chip.systemImage.length > 0
            name: chip.systemImage
            size: 10
            font.weight: Font.DemiBold
            color: chip.color
        }
        Text {
            objectName: "chipText"
            Layout.fillWidth: true
            text: chip.text
            textFormat: Text.PlainText
            maximumLineCount: 1
            elide: Text.ElideRight
            font: Theme.ui(11, Font.DemiBold)
            color: chip.color
        }
    }
}
