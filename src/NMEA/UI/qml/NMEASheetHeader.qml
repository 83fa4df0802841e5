import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import PelorinLink.Design

// The title bar of an NMEA sheet: its title in the middle, "Fermer" at the trailing edge and
// an optional action at the leading edge.
RowLayout {
    id: root

    property string title
    property string actionLabel
    property string closeName: "sheetCloseButton"
    property string actionName: "sheetActionButton"

    signal closeRequested()
    signal actionRequested()

    Layout.fillWidth: true
    Layout.margins: 14
    spacing: 8

    Button {
        objectName: root.actionName
        visible: root.actionLabel.length > 0
        text: root.actionLabel
        flat: true
        onClicked: root.actionRequested()
    }
    Text {
        Layout.fillWidth: true
        text: root.title
        textFormat: Text.PlainText
        font: Theme.ui(15, Font.DemiBold)
        color: Theme.palette.ink
        horizontalAlignment: Text.AlignHCenter
    }
    Button {
        objectName: root.closeName
        text: "Fermer"
        flat: true
        onClicked: root.closeRequested()
    }
}
