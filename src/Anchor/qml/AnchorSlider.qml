import QtQuick
import QtQuick.Templates as T
import PelorinLink.Design

// The anchor panel's slider: a thin track filled in the brand colour up to a round handle.
// `released()` reports the user letting go of it.
PLStepSlider {
    id: control

    signal released()

    implicitWidth: 200
    implicitHeight: 28
    stepSize: 1
    snapMode: T.Slider.SnapAlways
    focusPolicy: Qt.TabFocus
    onPressedChanged: {
        if (!pressed)
            control.released()
    }

    background: Item {
        x: control.leftPadding
        y: control.topPadding + control.availableHeight / 2 - 2
        width: control.availableWidth
        height: 4
        Rectangle {
            anchors.fill: parent
            radius: 2
            color: Theme.palette.line
        }
        Rectangle {
            width: control.visualPosition * parent.width
            height: parent.height
            radius: 2
            color: Theme.palette.brand
        }
    }
    handle: Rectangle {
        x: control.leftPadding + control.visualPosition * (control.availableWidth - width)
        y: control.topPadding + control.availableHeight / 2 - height / 2
        width: 18
        height: 18
        radius: 9
        color: Theme.palette.panel
        border.width: 2
        border.color: Theme.palette.brand
    }
}
