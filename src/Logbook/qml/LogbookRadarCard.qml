import QtQuick
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Logbook

// "Performance": the outing's speed by point of sail against its best speed. Without wind data
// the radar is faded under its notice and the rows stay away; the footnote always shows.
PLCard {
    id: root

    property LogbookHistoryModel history

    title: "Performance"
    systemImage: "gauge.with.needle"

    Text {
        text: "Polaire de la sortie"
        textFormat: Text.PlainText
        font: Theme.fonts.title
        color: Theme.palette.ink
    }
    Text {
        text: "Indice relatif à la meilleure vitesse observée sur cette journée, réparti par angle du vent. Il sert à repérer les allures où le bateau a le mieux avancé."
        textFormat: Text.PlainText
        font: Theme.fonts.caption
        color: Theme.palette.inkMuted
        wrapMode: Text.WordWrap
        Layout.fillWidth: true
    }
    Item {
        Layout.fillWidth: true
        Layout.preferredHeight: 300
        LogbookRadar {
            id: radar
            objectName: "radar"
            anchors.fill: parent
            history: root.history
            opacity: hasWindData ? 1 : 0.2
            Accessible.role: Accessible.Chart
            Accessible.name: "Performance relative"
            Accessible.description: accessibleValue
        }
        Row {
            objectName: "radarNotice"
            visible: !radar.hasWindData
            anchors.centerIn: parent
            spacing: 6
            PLSymbol {
                name: "wind"
                size: 12
                color: Theme.palette.inkMuted
                anchors.verticalCenter: parent.verticalCenter
            }
            Text {
                text: "Données vent insuffisantes pour calculer la polaire."
                textFormat: Text.PlainText
                font: Theme.fonts.caption
                color: Theme.palette.inkMuted
            }
        }
    }
    Column {
        objectName: "radarRows"
        visible: radar.hasWindData
        Layout.fillWidth: true
        Repeater {
            model: radar.hasWindData ? radar.rows : []
            PLRow {
                id: sectorRow
                required property logbookLabelValue modelData
                width: parent ? parent.width : 0
                label: sectorRow.modelData.label
                value: sectorRow.modelData.value
            }
        }
    }
    Text {
        text: "100\u00A0% = meilleure vitesse mesurée sur cette sortie"
        textFormat: Text.PlainText
        font: Theme.fonts.caption
        color: Theme.palette.inkMuted
        wrapMode: Text.WordWrap
        Layout.fillWidth: true
    }
}
