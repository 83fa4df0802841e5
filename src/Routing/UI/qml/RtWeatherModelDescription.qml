import QtQuick
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Routing.UI

// One weather model: its name, its area, its grid and horizon, and the run it serves. `row`
// is one of the form's model rows ("label", "region", "grid", "run").
ColumnLayout {
    id: root

    property rtWeatherModelRow row

    spacing: 2

    Text {
        text: root.row.label
        textFormat: Text.PlainText
        font: Theme.ui(12, Font.Bold)
        color: Theme.palette.ink
    }
    Text {
        Layout.fillWidth: true
        text: root.row.region
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: Theme.ui(10, Font.Normal)
        color: Theme.palette.inkMuted
    }
    Text {
        Layout.fillWidth: true
        objectName: "modelGrid"
        text: root.row.grid.toLocaleUpperCase()
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: Theme.ui(10, Font.DemiBold)
        color: Theme.palette.inkMuted
    }
    RowLayout {
        spacing: 4
        opacity: 0.8

        PLSymbol {
            name: "arrow.clockwise"
            size: 9
            color: Theme.palette.inkMuted
        }
        Text {
            objectName: "modelRun"
            Layout.fillWidth: true
            text: root.row.run
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font: Theme.ui(10, Font.DemiBold)
            color: Theme.palette.inkMuted
        }
    }
}
