import QtQuick
import QtQuick.Controls
import PelorinLink.Design
import PelorinLink.Chat

// The full-screen photo of a bubble: pinch to zoom (1 to 5), drag to pan; at zoom 1 a drag of
// more than 120 points down closes it, any other drag brings the photo back. A spinner until
// the bubble holds the photo.
Popup {
    id: root

    required property MediaBubbleModel model
    property real zoom: 1
    property real zoomAtPinchStart: 1

    objectName: "imageViewer"
    parent: Overlay.overlay
    x: 0
    y: 0
    width: parent ? parent.width : 0
    height: parent ? parent.height : 0
    padding: 0
    modal: true
    visible: true
    closePolicy: Popup.CloseOnEscape
    onClosed: root.model.showsFullScreen = false
    background: Rectangle {
        color: "black"
    }

    Item {
        id: stage
        anchors.fill: parent
        clip: true

        BusyIndicator {
            anchors.centerIn: parent
            visible: !root.model.hasImage
            running: visible
        }
        MediaImageItem {
            id: photo
            objectName: "viewerImage"
            visible: root.model.hasImage
            image: root.model.image
            readonly property size pixels: root.model.imageSize
            readonly property real fitScale: root.model.hasImage
                ? Math.min(stage.width / pixels.width, stage.height / pixels.height) : 1
            width: root.model.hasImage ? pixels.width * fitScale : 0
            height: root.model.hasImage ? pixels.height * fitScale : 0
            x: (stage.width - width) / 2 + drag.offsetX
            y: (stage.height - height) / 2 + drag.offsetY
            scale: root.zoom

            Behavior on x { enabled: !dragHandler.active; NumberAnimation { duration: 200 } }
            Behavior on y { enabled: !dragHandler.active; NumberAnimation { duration: 200 } }
            Behavior on scale { enabled: !pinch.active; NumberAnimation { duration: 200 } }

            QtObject {
                id: drag
                property real offsetX: 0
                property real offsetY: 0
            }
            PinchHandler {
                id: pinch
                target: null
                onActiveChanged: {
                    if (!active)
                        root.zoom = ImageViewerGestures.settledZoom(root.zoom)
                }
                onActiveScaleChanged: root.zoom = ImageViewerGestures.pinchZoom(activeScale)
            }
            DragHandler {
                id: dragHandler
                target: null
                dragThreshold: 10
                onTranslationChanged: {
                    drag.offsetX = translation.x
                    drag.offsetY = translation.y
                }
                onActiveChanged: {
                    if (active)
                        return
                    const end = ImageViewerGestures.dragEnd(root.zoom, translation.y)
                    if (end === 0) {
                        root.close()
                    } else if (end === 1) {
                        drag.offsetX = 0
                        drag.offsetY = 0
                    }
                }
            }
        }
    }
    ViewerCloseButton {
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.margins: 16
        onClicked: root.close()
    }
}
