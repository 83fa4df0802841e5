import QtQuick
import PelorinLink.Design

// The "xmark" button that closes a panel: 32 points square, no frame, "Fermer" for assistive tools.
PLButtonBase {
    id: control

    implicitWidth: 32
    implicitHeight: 32
    focusPolicy: Qt.TabFocus
    hoverEnabled: true
    Accessible.role: Accessible.Button
    Accessible.name: qsTr("Fermer")

    contentItem: PLSymbol {
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        name: "xmark"
        size: 13
        font.weight: Font.DemiBold
        color: Theme.palette.ink
        opacity: control.down ? 0.6 : 1
    }
    background: Rectangle {
        radius: 8
        color: control.hovered ? Theme.palette.panel : "transparent"
    }

    HoverHandler {
        cursorShape: Qt.PointingHandCursor
    }
}
