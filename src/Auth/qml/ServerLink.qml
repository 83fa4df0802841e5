import QtQuick
import QtQuick.Layouts
import PelorinLink.Design

// The full-width button that shows the current server's `host` and opens the server sheet.
PLButtonBase {
    id: control
    objectName: "serverButton"

    Layout.fillWidth: true
    implicitHeight: Math.max(44, contentItem.implicitHeight)
    property string host

    Accessible.name: "Adresse du serveur"

    focusRadius: 5
    contentItem: Item {
        implicitHeight: row.implicitHeight
        implicitWidth: row.implicitWidth

        RowLayout {
            id: row
            anchors.centerIn: parent
            width: Math.min(implicitWidth, parent.width)
            spacing: 6

            PLSymbol {
                name: "server.rack"
                size: 10
                color: Theme.palette.inkMuted
            }
            Text {
                text: "Serveur"
                textFormat: Text.PlainText
                font: Theme.ui(12, Font.Medium)
                color: Theme.palette.inkMuted
            }
            Text {
                objectName: "serverHost"
                Layout.fillWidth: true
                Layout.maximumWidth: implicitWidth
                text: control.host
                textFormat: Text.PlainText
                font: Theme.mono(12, Font.Medium)
                color: Theme.palette.inkMuted
                maximumLineCount: 1
                elide: Text.ElideMiddle
            }
        }
    }
}
