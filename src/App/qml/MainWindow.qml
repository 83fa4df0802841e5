import QtQuick
import QtQuick.Controls
import PelorinLink.Design

ApplicationWindow {
    id: window
    objectName: "mainWindow"
    title: "PelorinLink"
    width: 1200
    height: 800
    minimumWidth: 900
    minimumHeight: 600
    visible: true
    color: Theme.palette.canvas

    PLCard {
        anchors.centerIn: parent
        width: 360

        PLEmptyState {
            systemImage: "sailboat.fill"
            title: "PelorinLink"
        }
    }
}
