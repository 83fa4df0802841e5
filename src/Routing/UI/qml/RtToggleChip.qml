import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import PelorinLink.Design

// A full-width chip for one on/off setting: brand while on, a hairline while off. A click
// emits `toggledTo(!isOn)`; the caller writes it and `isOn` follows.
T.AbstractButton {
    id: root

    property bool isOn: false

    signal toggledTo(bool on)

    Layout.fillWidth: true
    implicitWidth: 120
    implicitHeight: 44
    Accessible.role: Accessible.Button
    Accessible.name: text
    Accessible.selected: isOn
    onClicked: root.toggledTo(!root.isOn)

    background: Rectangle {
        objectName: "chipBackground"
        radius: 10
        color: root.isOn ? Qt.alpha(Theme.palette.brand, 0.1) : "transparent"
        border.width: 1
        border.color: root.isOn ? Qt.alpha(Theme.palette.brand, 0.5) : Theme.palette.line

        PLFocusRing {
            target: root
            cornerRadius: 10
        }
    }
    contentItem: Text {
        objectName: "chipLabel"
        text: root.text
        textFormat: Text.PlainText
        font: Theme.ui(12, Font.Bold)
        color: root.isOn ? Theme.palette.brand : Theme.palette.inkMuted
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }
}
