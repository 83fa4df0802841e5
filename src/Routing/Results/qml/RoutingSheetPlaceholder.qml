import QtQuick
import QtQuick.Layouts
import PelorinLink.Design

// The place of a sheet still to come (comparison, roadbook) over the view it is declared in,
// shown while `open`; "Fermer" or a click beside it emits `closed()` and the caller clears `open`.
Rectangle {
    id: root

    property bool open: false
    property string title

    signal closed()

    anchors.fill: parent
    visible: open
    z: 900
    color: Qt.alpha("black", 0.32)

    MouseArea {
        anchors.fill: parent
        onClicked: root.closed()
    }
    MouseArea {
        // clicks on the card stay on it
        anchors.fill: card
    }
    PLCard {
        id: card
        objectName: "placeholderSheet"
        anchors.centerIn: parent
        width: Math.min(parent.width - 32, 320)

        PLEyebrow {
            text: root.title
            color: Theme.palette.brand
        }
        Text {
            Layout.fillWidth: true
            text: "Cette vue arrive bientôt."
            textFormat: Text.PlainText
            font: Theme.ui(12, Font.Normal)
            color: Theme.palette.inkMuted
            wrapMode: Text.Wrap
        }
        PLSecondaryButtonStyle {
            objectName: "placeholderClose"
            text: "Fermer"
            onClicked: root.closed()
        }
    }
}
