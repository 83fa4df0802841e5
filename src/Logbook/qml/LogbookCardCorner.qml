import QtQuick
import QtQuick.Templates as T
import PelorinLink.Design
import PelorinLink.Logbook

// A navigation window's buttons over its card's top-right corner: "Modifier" and the deletion.
// Made from this file by the card of a navigation window only.
Row {
    id: corner
    required property LogbookOutingCard card

    objectName: "logbookCardCorner"
    spacing: 6

    T.Button {
        id: editButton
        objectName: "logbookCardEdit"
        implicitWidth: implicitContentWidth + 20
        implicitHeight: 30
        Accessible.name: "Modifier"
        onClicked: corner.card.edit()
        background: Rectangle {
            radius: 5
            color: Qt.rgba(0, 0, 0, 0.65)
            PLFocusRing {
                target: editButton
                cornerRadius: 5
            }
        }
        contentItem: Text {
            text: "Modifier"
            textFormat: Text.PlainText
            font: Theme.ui(11, Font.DemiBold)
            color: Theme.overScrim
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
    }
    T.Button {
        id: deleteButton
        objectName: "logbookCardDelete"
        implicitWidth: 30
        implicitHeight: 30
        Accessible.name: corner.card.outing.deleteName
        onClicked: corner.card.remove()
        background: Rectangle {
            radius: 5
            color: Qt.rgba(0, 0, 0, 0.65)
            PLFocusRing {
                target: deleteButton
                cornerRadius: 5
            }
        }
        contentItem: PLSymbol {
            name: "trash"
            color: Theme.overScrim
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
    }
}
