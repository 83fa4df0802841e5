import QtQuick
import PelorinLink.Design

// Said while the next tap on the map sets the start, the arrival or a passage point, with the
// button that leaves the pick.
Rectangle {
    id: root

    property string text
    property string buttonTitle
    signal ended()

    objectName: "pickBanner"
    visible: root.text.length > 0
    implicitWidth: row.implicitWidth + 24
    implicitHeight: row.implicitHeight + 16
    radius: height / 2
    color: Theme.palette.brand

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 8
        PLSymbol {
            anchors.verticalCenter: parent.verticalCenter
            name: "scope"
            size: 12
            color: Theme.palette.onBrand
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: root.text
            textFormat: Text.PlainText
            maximumLineCount: 1
            elide: Text.ElideRight
            font: Theme.ui(12, Font.DemiBold)
            color: Theme.palette.onBrand
        }
        PLButtonBase {
            id: endButton
            objectName: "pickEnd"
            anchors.verticalCenter: parent.verticalCenter
            text: root.buttonTitle
            implicitWidth: endText.implicitWidth + 20
            implicitHeight: endText.implicitHeight + 8
            Accessible.name: text
            onClicked: root.ended()
            contentItem: Text {
                id: endText
                text: endButton.text
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                font: Theme.ui(11, Font.Bold)
                color: Theme.palette.onBrand
            }
            background: Rectangle {
                radius: height / 2
                color: Qt.rgba(1, 1, 1, 0.2)
            }
        }
    }
}
