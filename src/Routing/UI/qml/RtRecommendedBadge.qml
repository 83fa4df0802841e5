import QtQuick
import PelorinLink.Design

// The "Recommandé" badge of the weather models page.
Rectangle {
    objectName: "recommendedBadge"
    implicitWidth: label.implicitWidth + 12
    implicitHeight: label.implicitHeight + 4
    radius: height / 2
    color: Theme.palette.warn

    Text {
        id: label
        anchors.centerIn: parent
        text: "Recommandé"
        textFormat: Text.PlainText
        font: Theme.ui(9, Font.Bold)
        color: Theme.palette.onBrand
    }
}
