import QtQuick
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Performance

// The card "Trace": the track, coloured by percentage of the polar or by point of sail.
PLCard {
    id: root

    required property PerfSessionState session
    required property PerfSessionColumn column

    title: "Trace"

    Item {
        Layout.fillWidth: true
        implicitHeight: Math.max(heading.implicitHeight, colouring.implicitHeight)
        Text {
            id: heading
            objectName: "traceTitle"
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - colouring.width - 10
            text: root.column.traceTitle
            textFormat: Text.PlainText
            font: Theme.display(17, Font.DemiBold)
            color: Theme.palette.ink
            elide: Text.ElideRight
        }
        PLSegmented {
            id: colouring
            objectName: "traceColouring"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(220, parent.width / 2)
            Accessible.name: "Couleur de la trace"
            options: [{ value: false, label: "% polaire" }, { value: true, label: "Allure" }]
            selection: root.session.colorByPos
            onActivated: value => root.session.colorByPos = value
        }
    }
    PerfTrackCanvas {
        objectName: "trackCanvas"
        Layout.fillWidth: true
        Layout.preferredHeight: 320
        session: root.session
        Accessible.name: "Trace de la séance"
    }
}
