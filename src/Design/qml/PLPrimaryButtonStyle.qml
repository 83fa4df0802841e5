import QtQuick
import QtQuick.Layouts
import PelorinLink.Design

// The full-width button filled with its tone and labelled in `onBrand`; it dims and shrinks a
// little while held, and is drawn at 0.4 when disabled.
PLButtonBase {
    id: control

    property int tone: PLTone.Brand
    property real pressOpacity: down ? 0.85 : 1
    /** A symbol drawn before the label; none when empty. */
    property string systemImage

    Layout.fillWidth: true
    implicitWidth: Math.max(implicitBackgroundWidth, implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(46, implicitContentHeight + topPadding + bottomPadding)
    padding: 12
    font: Theme.ui(15, Font.DemiBold)
    opacity: enabled ? pressOpacity : 0.4
    scale: down ? 0.98 : 1

    Behavior on pressOpacity {
        NumberAnimation {
            duration: 120
            easing.type: Easing.Bezier
            easing.bezierCurve: [0, 0, 0.58, 1, 1, 1]
        }
    }
    Behavior on scale {
        NumberAnimation {
            duration: 120
            easing.type: Easing.Bezier
            easing.bezierCurve: [0, 0, 0.58, 1, 1, 1]
        }
    }

    contentItem: Text {
        id: label
        text: control.text
        textFormat: Text.PlainText
        font: control.font
        color: Theme.palette.onBrand
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        // the symbol sits just before the centred label, in the room the padding leaves it;
        // the room follows the name, not `symbol.visible`, which is false while any ancestor is
        // hidden: a button made in a hidden card would otherwise grow once it shows, after the
        // layout around it has shared the row out
        leftPadding: control.systemImage.length > 0 ? symbol.implicitWidth + 6 : 0

        PLSymbol {
            id: symbol
            objectName: "buttonSymbol"
            visible: control.systemImage.length > 0
            x: Math.max(0, (label.width - label.leftPadding - label.paintedWidth) / 2)
            anchors.verticalCenter: parent.verticalCenter
            name: control.systemImage
            size: Math.round(control.font.pixelSize * 0.9)
            color: label.color
        }
    }
    background: Rectangle {
        implicitHeight: 46
        radius: 5
        color: Theme.palette.tone(control.tone)
    }
}
