import QtQuick
import QtQuick.Layouts
import PelorinLink.Design

// One row under review: its selection box, name, coordinates, warning and source text.
Rectangle {
    id: root

    required property int index
    required property string name
    required property string position
    required property string source
    required property string warning
    required property bool selected
    required property bool valid

    signal toggled()

    implicitHeight: content.implicitHeight + 16
    radius: 6
    color: Theme.palette.panelAlt
    border.color: root.warning.length > 0 ? Theme.palette.warn : Theme.palette.line
    Accessible.role: Accessible.CheckBox
    Accessible.checked: root.selected
    Accessible.name: root.name

    RowLayout {
        id: content
        anchors.fill: parent
        anchors.margins: 8
        spacing: 10

        Rectangle {
            objectName: "importCheck"
            Layout.alignment: Qt.AlignTop
            implicitWidth: 22
            implicitHeight: 22
            radius: 5
            color: root.selected ? Theme.palette.brand : "transparent"
            border.color: root.selected ? Theme.palette.brand : Theme.palette.lineStrong
            PLSymbol {
                anchors.centerIn: parent
                visible: root.selected
                name: "checkmark"
                size: 14
                color: Theme.palette.onBrand
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Text {
                objectName: "importName"
                Layout.fillWidth: true
                text: root.name
                textFormat: Text.PlainText
                font: Theme.ui(15, Font.DemiBold)
                color: root.selected ? Theme.palette.ink : Theme.palette.inkMuted
                elide: Text.ElideRight
            }
            Text {
                objectName: "importPosition"
                text: root.position
                textFormat: Text.PlainText
                font: Theme.mono(13, Font.Normal)
                color: root.valid ? Theme.palette.ink : Theme.palette.danger
            }
            Text {
                objectName: "importWarning"
                Layout.fillWidth: true
                visible: root.warning.length > 0
                text: root.warning
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: Theme.ui(13, Font.Medium)
                color: Theme.palette.warn
            }
            Text {
                Layout.fillWidth: true
                text: root.source
                textFormat: Text.PlainText
                font: Theme.ui(12, Font.Normal)
                color: Theme.palette.inkMuted
                elide: Text.ElideRight
            }
        }
    }
    TapHandler {
        onTapped: root.toggled()
    }
}
