import QtQuick
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Logbook

// The outing page's "Évolution dans le temps": speed, wind and angle over the outing's elapsed
// time, one line chart each, drawn from the page's history.
PLCard {
    id: root

    property LogbookHistoryModel history

    title: "Évolution dans le temps"
    systemImage: "chart.xyaxis.line"

    Text {
        text: "Vitesse, vent et angle"
        textFormat: Text.PlainText
        font: Theme.display(17, Font.DemiBold)
        color: Theme.palette.ink
    }
    Text {
        text: "du départ à l’arrivée · valeurs moyennées par point"
        textFormat: Text.PlainText
        font: Theme.ui(12, Font.Normal)
        color: Theme.palette.inkMuted
        Layout.fillWidth: true
        wrapMode: Text.WordWrap
    }
    LogbookChartBlock {
        objectName: "speedChart"
        Layout.fillWidth: true
        Layout.margins: 6
        history: root.history
        title: "Vitesse bateau"
        subtitle: "SOG · vitesse fond"
        unit: "kn"
        series: ["SOG"]
        emptyText: "Aucune donnée de vitesse"
    }
    LogbookChartBlock {
        objectName: "windChart"
        Layout.fillWidth: true
        Layout.margins: 6
        history: root.history
        title: "Vent"
        subtitle: "Vent réel et apparent"
        unit: "kn"
        series: ["TWS", "AWS"]
        emptyText: "Pas de données vent/angle pour cette sortie"
    }
    LogbookChartBlock {
        objectName: "angleChart"
        Layout.fillWidth: true
        Layout.margins: 6
        history: root.history
        title: "Angle de navigation"
        subtitle: "Angle du vent au bateau"
        unit: "°"
        series: ["TWA"]
        emptyText: "Pas de données vent/angle pour cette sortie"
    }
}
