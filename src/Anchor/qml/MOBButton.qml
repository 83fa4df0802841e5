import QtQuick
import QtQuick.Controls
import PelorinLink.Design
import PelorinLink.Engine
import PelorinLink.Anchor

// The man-overboard button of a chart: held one second (mouse, finger, or Space / Return held
// down) it raises the alert. It also shows the red banner while an alert stands and asks before a
// past MOB point tapped on the chart is removed. The alert's drawing on the chart is its model's.
PLFocusItem {
    id: root

    required property MobButtonModel model

    objectName: "mobButton"
    implicitWidth: 44
    implicitHeight: 44
    activeFocusOnTab: true

    Item {
        id: control
        anchors.fill: parent
        opacity: root.model.disabled ? 0.6 : 1

        Rectangle {
            anchors.fill: parent
            radius: 6
            color: Theme.palette.ownColor("#dc2626")
        }
        PLSymbol {
            anchors.centerIn: parent
            name: "lifepreserver"
            size: 18
            color: Theme.overTint
        }
        // the hold ring, growing clockwise from the top
        Canvas {
            id: ring
            objectName: "mobHoldRing"
            anchors.fill: parent
            anchors.margins: 3
            property real progress: root.model.hold.progress
            property color stroke: Theme.overTint
            onProgressChanged: requestPaint()
            onStrokeChanged: requestPaint()
            onPaint: {
                const ctx = getContext("2d")
                ctx.reset()
                if (progress <= 0)
                    return
                ctx.strokeStyle = stroke
                ctx.lineWidth = 3
                ctx.lineCap = "round"
                ctx.beginPath()
                ctx.arc(width / 2, height / 2, width / 2 - 1.5, -Math.PI / 2, -Math.PI / 2 + progress * 2 * Math.PI)
                ctx.stroke()
            }
        }
    }

    MouseArea {
        id: pressArea
        anchors.fill: parent
        hoverEnabled: true
        property point origin
        onPressed: mouse => {
            origin = Qt.point(mouse.x, mouse.y)
            root.model.hold.press()
        }
        onPositionChanged: mouse => {
            if (pressed)
                root.model.hold.move(mouse.x - origin.x, mouse.y - origin.y)
        }
        onReleased: root.model.hold.release()
        onCanceled: root.model.hold.cancel()
    }
    ToolTip.visible: pressArea.containsMouse && !root.model.hold.hint
    ToolTip.text: "MOB · maintenir 1 seconde"

    Keys.onPressed: event => {
        if ((event.key === Qt.Key_Space || event.key === Qt.Key_Return || event.key === Qt.Key_Enter)) {
            if (!event.isAutoRepeat)
                root.model.hold.press()
            event.accepted = true
        }
    }
    Keys.onReleased: event => {
        if ((event.key === Qt.Key_Space || event.key === Qt.Key_Return || event.key === Qt.Key_Enter)) {
            if (!event.isAutoRepeat)
                root.model.hold.release()
            event.accepted = true
        }
    }

    Accessible.role: Accessible.Button
    Accessible.name: "Homme à la mer : maintenir 1 seconde"
    Accessible.onPressAction: root.model.activate()

    // the hint after a release that came too early; in night red a dark card in the palette's
    // ink, as the banner, with no navy and no white
    Rectangle {
        objectName: "mobHint"
        x: 56
        anchors.verticalCenter: parent.verticalCenter
        width: 210
        height: hintText.implicitHeight + 20
        radius: 8
        color: Theme.palette.hint
        border.color: Theme.palette.hintEdge
        border.width: Theme.palette.hintEdge.a > 0 ? 1 : 0
        visible: root.model.hold.hint
        Accessible.role: Accessible.StaticText
        Accessible.name: hintText.text

        Text {
            id: hintText
            anchors.fill: parent
            anchors.margins: 10
            text: "Maintenez MOB pendant 1 seconde pour déclencher l’alerte."
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            font: Theme.ui(12, Font.Normal)
            color: Theme.overScrim
        }
    }

    // the red banner, which stays while the alert stands
    Popup {
        id: bannerSheet
        objectName: "mobBannerSheet"
        parent: Overlay.overlay
        visible: root.model.alertActive
        modal: false
        closePolicy: Popup.NoAutoClose
        width: parent ? Math.min(parent.width - 32, 760) : 760
        // as tall as its lines (the MAYDAY line comes after a minute); it scrolls in a low window
        height: Math.min(bannerSheet.implicitContentHeight, parent ? parent.height - 32 : 320)
        x: parent ? (parent.width - width) / 2 : 0
        y: parent ? parent.height - height - 16 : 0
        padding: 0
        background: Rectangle {
            radius: 12
            color: Theme.palette.ownColor("#b91c1c")
        }
        contentItem: MOBBanner {
            model: root.model.banner
        }
    }

    // removing a past point tapped on the chart
    PLConfirmSheet {
        objectName: "mobDeletionSheet"
        isPresented: root.model.confirmsDeletion
        title: "Retirer ce point MOB de la carte ?"
        message: "Le livre de bord garde la révision supprimée."
        confirmTitle: "Retirer"
        confirmTone: PLTone.Danger
        cancelTitle: "Annuler"
        onConfirmed: root.model.confirmDeletion()
        onDismissed: root.model.cancelDeletion()
    }
}
