import QtQuick
import PelorinLink.Design
import PelorinLink.Routing.UI

// The polar diagram of the custom polar page with the read-out of the point last picked.
RtPolarDiagram {
    id: root

    property var page: ({})

    objectName: "polarDiagram"
    twa: page.twa ?? []
    tws: page.tws ?? []
    speeds: page.speeds ?? []
    Accessible.role: Accessible.Graphic
    Accessible.name: "Diagramme polaire : vitesse du bateau selon l’angle et la force du vent."

    Rectangle {
        objectName: "polarReadout"
        x: 6
        y: 6
        visible: root.readout.length > 0
        width: readoutText.implicitWidth + 12
        height: readoutText.implicitHeight + 12
        radius: 6
        color: Theme.palette.panelAlt

        Text {
            id: readoutText
            x: 6
            y: 6
            text: root.readout
            textFormat: Text.PlainText
            font: Theme.mono(11, Font.Medium)
            color: Theme.palette.ink
        }
    }
}
