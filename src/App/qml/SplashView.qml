import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import PelorinLink.Design

// The splash shown while the session is restored: the brand symbol, the product name and an
// indeterminate progress indicator, centred on the canvas.
Rectangle {
    objectName: "splashView"
    color: Theme.palette.canvas

    ColumnLayout {
        anchors.centerIn: parent
        spacing: 12

        PLSymbol {
            Layout.alignment: Qt.AlignHCenter
            name: "sailboat.fill"
            size: 40
            color: Theme.palette.brand
        }
        Text {
            Layout.alignment: Qt.AlignHCenter
            text: "PelorinLink"
            textFormat: Text.PlainText
            font: Theme.fonts.largeTitle
            color: Theme.palette.ink
        }
        BusyIndicator {
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 4
            running: true
        }
    }
}
