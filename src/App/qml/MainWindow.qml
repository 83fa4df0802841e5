import QtQuick
import QtQuick.Controls

ApplicationWindow {
    id: window
    objectName: "mainWindow"
    title: "PelorinLink"
    width: 1200
    height: 800
    minimumWidth: 900
    minimumHeight: 600
    visible: true

    Label {
        anchors.centerIn: parent
        text: "PelorinLink"
        font.pixelSize: 28
    }
}
