import QtQuick
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Performance

// The card "Polaire": the sailed points against the polar's targets, narrowed to the focus.
PLCard {
    id: root

    required property PerfSessionState session
    required property PerfSessionColumn column

    title: "Polaire"

    Text {
        Layout.fillWidth: true
        text: "Vos points face à la cible"
        textFormat: Text.PlainText
        font: Theme.display(17, Font.DemiBold)
        color: Theme.palette.ink
    }
    Text {
        objectName: "polarCaption"
        Layout.fillWidth: true
        text: root.column.polarCaption
        textFormat: Text.PlainText
        font: Theme.ui(12, Font.Normal)
        color: Theme.palette.inkMuted
        wrapMode: Text.Wrap
    }
    PerfScatter {
        objectName: "scatter"
        Layout.fillWidth: true
        // the half plot is as tall as twice its radius: it grows with a wide card
        Layout.preferredHeight: Math.min(520, Math.max(320, width * 0.6))
        session: root.session
        Accessible.name: "Points navigués comparés aux vitesses cibles"
    }
}
