import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Maintenance

// One intervention of the journal: its day, month and domain, its title, linked ticket, notes
// (four lines at most) and facts (labour, engine hours, cost), and its delete button. A click
// anywhere but on that button, the menu's "Modifier" and the accessibility action open it for
// editing.
Rectangle {
    id: card
    objectName: "maintLogCard"

    /** Its texts, made by the journal model for this card alone. */
    required property maintLogCardText texts

    signal edit()
    signal remove()

    implicitHeight: row.implicitHeight + 24
    radius: 6
    color: Theme.palette.panel
    border.width: 1
    border.color: Theme.palette.line

    Accessible.role: Accessible.Button
    Accessible.name: card.texts.title
    Accessible.onPressAction: card.edit()

    // under the row: the delete button takes its own clicks
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        cursorShape: Qt.PointingHandCursor
        onClicked: mouse => {
            if (mouse.button === Qt.RightButton)
                menu.popup()
            else
                card.edit()
        }
    }
    Menu {
        id: menu
        MenuItem { text: "Modifier"; onTriggered: card.edit() }
        MenuItem { text: "Supprimer"; onTriggered: card.remove() }
    }

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.margins: 12
        spacing: 12

        ColumnLayout {
            Layout.preferredWidth: 84
            Layout.alignment: Qt.AlignTop
            spacing: 2
            Text {
                Layout.alignment: Qt.AlignHCenter
                text: card.texts.day
                textFormat: Text.PlainText
                font: Theme.mono(24, Font.Medium)
                color: Theme.palette.ink
            }
            Text {
                Layout.alignment: Qt.AlignHCenter
                text: card.texts.monthYear
                textFormat: Text.PlainText
                font: Theme.ui(10, Font.Normal)
                color: Theme.palette.inkMuted
            }
            MaintChip {
                Layout.alignment: Qt.AlignHCenter
                Layout.maximumWidth: 84
                text: card.texts.categoryLabel
                color: MaintTint.chip(card.texts.category)
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            spacing: 4
            Text {
                Layout.fillWidth: true
                text: card.texts.title
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: Theme.ui(15, Font.DemiBold)
                color: Theme.palette.ink
            }
            Text {
                Layout.fillWidth: true
                visible: card.texts.ticketLine !== ""
                text: card.texts.ticketLine
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font: Theme.ui(12, Font.Normal)
                color: Theme.palette.brand
            }
            Text {
                Layout.fillWidth: true
                text: card.texts.notes
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                maximumLineCount: 4
                elide: Text.ElideRight
                font: Theme.ui(12, Font.Normal)
                color: Theme.palette.inkMuted
            }
            Flow {
                Layout.fillWidth: true
                spacing: 12
                component Fact: Row {
                    property string symbol
                    property string text
                    spacing: 4
                    PLSymbol { name: parent.symbol; size: 12; color: Theme.palette.inkMuted }
                    Text {
                        text: parent.text
                        textFormat: Text.PlainText
                        font: Theme.ui(12, Font.Normal)
                        color: Theme.palette.inkMuted
                    }
                }
                Fact { symbol: "clock"; text: card.texts.labor }
                Fact { visible: card.texts.engine !== ""; symbol: "gauge.with.dots.needle.33percent"; text: card.texts.engine }
                Fact { symbol: "eurosign"; text: card.texts.cost }
            }
        }

        ToolButton {
            objectName: "maintLogDelete"
            Layout.alignment: Qt.AlignTop
            Layout.preferredWidth: 44
            Layout.preferredHeight: 44
            Accessible.name: "Supprimer l’intervention"
            contentItem: PLSymbol {
                name: "trash"
                color: Theme.palette.danger
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
            onClicked: card.remove()
            background: Rectangle {
                radius: 6
                color: parent.hovered ? Theme.palette.panelAlt : "transparent"
            }
        }
    }
}
