import QtQuick
import QtQuick.Templates as T
import PelorinLink.Design

// A slider over whole steps: a thin track filled in the brand colour up to a round handle. The
// value is the caller's: bind it, and write the caller's data from `moved()`.
T.Slider {
    id: control

    implicitWidth: 200
    implicitHeight: 24
    stepSize: 1
    snapMode: T.Slider.SnapAlways
    focusPolicy: Qt.TabFocus
    Accessible.role: Accessible.Slider

    PLFocusRing {
        target: control
        frame: control.handle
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
            objectName: "stepSliderFill"
            width: control.visualPosition * parent.width
            height: parent.height
            radius: 2
            color: Theme.palette.brand
        }
    }
    handle: Rectangle {
        x: control.leftPadding + control.visualPosition * (control.availableWidth - width)
        y: control.topPadding + control.availableHeight / 2 - height / 2
        width: 16
        height: 16
        radius: 8
        color: Theme.palette.panel
        border.width: 2
        border.color: Theme.palette.brand
    }
}
