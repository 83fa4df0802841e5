import QtQuick
import QtQuick.Layouts
import PelorinLink.Design

// A full-width chip for one on/off setting: brand while on, a hairline while off. A click
// emits `toggledTo(!isOn)`; the caller writes it and `isOn` follows.
PLChip {
    id: root

    property bool isOn: false

    signal toggledTo(bool on)

    Layout.fillWidth: true
    implicitWidth: 120
    horizontalPadding: 0
    frameHeight: 44
    cornerRadius: 10
    frameOpacity: 0.5
    font: Theme.ui(12, Font.Bold)
    selected: isOn
    Accessible.role: Accessible.Button
    Accessible.checkable: false
    Accessible.selected: isOn
    onClicked: root.toggledTo(!root.isOn)
}
