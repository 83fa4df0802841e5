import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import PelorinLink.Design

// The best start card's prominent button: the width of the card, filled with the card's
// accent and labelled in `onBrand`, a small spinner before the label while `busy`, drawn at
// full strength while it waits.
PLButtonBase {
    id: control

    property color tint: Theme.palette.brand
    property bool busy: false
    property string symbol

    Layout.fillWidth: true
    implicitWidth: Math.max(120, implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(36, implicitContentHeight + topPadding + bottomPadding)
    padding: 8
    font: Theme.ui(12, Font.DemiBold)
    // a running search is no unavailable button: its line stays as readable as at rest
    opacity: enabled ? (down ? 0.85 : 1) : busy ? 1 : 0.4

    contentItem: Item {
        implicitWidth: label.implicitWidth
        implicitHeight: Math.max(20, label.implicitHeight)

        Row {
            anchors.centerIn: parent
            spacing: 6

            BusyIndicator {
                objectName: "spinner"
                visible: control.busy
                running: control.busy
                width: 16
                height: 16
                color: Theme.palette.onBrand
                anchors.verticalCenter: parent.verticalCenter
            }
            Text {
                id: label
                objectName: "buttonLabel"
                anchors.verticalCenter: parent.verticalCenter
                text: control.text
                textFormat: Text.PlainText
                font: control.font
                color: Theme.palette.onBrand
                elide: Text.ElideRight
            }
            PLSymbol {
                visible: control.symbol !== ""
                anchors.verticalCenter: parent.verticalCenter
                name: control.symbol
                color: Theme.palette.onBrand
            }
        }
    }
    background: Rectangle {
        radius: 6
        color: control.tint
    }
}
