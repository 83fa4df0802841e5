import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Maintenance

// The content of the attachment's preview: a PDF's pages one under the other, each drawn as it
// scrolls into view (the pages out of view let their images go), or the JPEG or PNG image; a
// damaged or refused file shows its message.
Rectangle {
    id: view

    required property string path
    readonly property alias preview: document

    color: Theme.palette.canvas

    MaintPreviewModel {
        id: document
        path: view.path
    }

    ColumnLayout {
        objectName: "maintPreviewState"
        anchors.centerIn: parent
        width: Math.min(parent.width - 32, 420)
        visible: document.state === "loading" || document.state === "failed"
        spacing: 8
        BusyIndicator {
            Layout.alignment: Qt.AlignHCenter
            visible: document.state === "loading"
            running: visible
        }
        PLBanner {
            objectName: "maintPreviewMessage"
            Layout.fillWidth: true
            visible: document.state === "failed"
            tone: PLTone.Danger
            systemImage: "exclamationmark.triangle"
            message: document.message
        }
    }

    ListView {
        id: pages
        objectName: "maintPreviewPages"
        anchors.fill: parent
        visible: document.state === "pdf" || document.state === "image"
        model: document
        // no current page: it would be kept made out of view
        currentIndex: -1
        spacing: 12
        topMargin: 16
        bottomMargin: 16
        clip: true
        // a few pages beyond the view are drawn ahead; the rest are never made
        cacheBuffer: 800
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}
        readonly property real pageWidth: Math.max(64, width - 32)

        delegate: Rectangle {
            required property int index
            required property real pageWidth
            required property real pageHeight
            x: 16
            width: pages.pageWidth
            height: pageWidth > 0 ? width * pageHeight / pageWidth : width
            color: "white"
            border.width: 1
            border.color: Theme.palette.line
            MaintPreviewPage {
                objectName: "maintPreviewPage" + parent.index
                anchors.fill: parent
                preview: document
                page: parent.index
            }
        }
    }
}
