import QtQuick
import PelorinLink.Design

// A chip over the map that brings a hidden side column back: its title with a symbol, on
// glass, at least 44 points tall.
PLButtonBase {
    id: control

    property string symbol

    implicitWidth: row.implicitWidth + 24
    implicitHeight: Math.max(44, row.implicitHeight + 12)
    opacity: down ? 0.85 : 1
    Accessible.name: text

    contentItem: Item {
        Row {
            id: row
            anchors.centerIn: parent
            spacing: 6
            PLSymbol {
                anchors.verticalCenter: parent.verticalCenter
                name: control.symbol
                size: 12
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: control.text
                textFormat: Text.PlainText
                font: Theme.ui(12, Font.DemiBold)
                color: Theme.palette.ink
            }
        }
    }
    background: PLGlass {
        cornerRadius: 12
        interactive: true
    }
}
