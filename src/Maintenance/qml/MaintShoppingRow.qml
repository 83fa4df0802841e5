import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Maintenance

// One line of the shopping list: the tick box, the name (struck through once bought) with the
// ticket it serves, and "Acheter" while a web link is to follow. A free item opens its sheet
// from its text and has a context menu (edit, delete at once). A tick on its way shows faded
// until the server's reply. The caption "Déjà achetés" stands between the two lists.
Item {
    id: row

    required property MaintShoppingListModel shopping
    required property int index
    required property string kind
    required property string key
    required property string name
    required property string note
    required property string ticketLine
    required property bool acquired
    required property string link
    required property bool pending
    required property string checkLabel
    required property bool first
    required property bool last
    required property bool editable
    readonly property bool isCaption: kind === "boughtTitle"

    implicitHeight: isCaption ? caption.implicitHeight + 18 : Math.max(44, texts.implicitHeight + 12)
    Accessible.role: isCaption ? Accessible.Heading : Accessible.ListItem
    Accessible.name: isCaption ? name : checkLabel

    PLEyebrow {
        id: caption
        visible: row.isCaption
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 6
        text: row.name
    }

    // the list's panel; every row closed by its divider
    Rectangle {
        visible: !row.isCaption
        anchors.fill: parent
        color: Theme.palette.panel
        border.width: 1
        border.color: Theme.palette.line
    }

    MouseArea {
        anchors.fill: parent
        enabled: row.editable
        acceptedButtons: Qt.RightButton
        onClicked: menuLoader.open()
    }

    RowLayout {
        visible: !row.isCaption
        anchors.fill: parent
        anchors.leftMargin: 6
        anchors.rightMargin: 6
        spacing: 8

        Item {
            Layout.preferredWidth: 44
            Layout.preferredHeight: 44
            PLCheckBox {
                objectName: "shoppingCheck"
                anchors.centerIn: parent
                look: "square"
                checkable: false
                checked: row.acquired
                opacity: row.pending ? 0.45 : 1
                Accessible.name: row.checkLabel
                onClicked: row.shopping.toggle(row.index)
            }
        }

        PLButtonBase {
            id: textButton
            objectName: "shoppingText"
            Layout.fillWidth: true
            Layout.fillHeight: true
            enabled: row.editable
            hoverEnabled: row.editable
            Accessible.name: row.name
            onClicked: row.shopping.edit(row.index)
            background: Rectangle {
                color: textButton.hovered ? Theme.palette.panelAlt : "transparent"
                radius: 4
            }
            contentItem: Item {
                implicitHeight: texts.implicitHeight
                ColumnLayout {
                    id: texts
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 2
                    Text {
                        objectName: "shoppingName"
                        Layout.fillWidth: true
                        text: row.name
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        font: {
                            const f = Theme.ui(15, Font.DemiBold)
                            f.strikeout = row.acquired
                            return f
                        }
                        color: Theme.palette.ink
                    }
                    Text {
                        Layout.fillWidth: true
                        visible: row.note.length > 0
                        text: row.note
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        maximumLineCount: 2
                        elide: Text.ElideRight
                        font: Theme.ui(12, Font.Normal)
                        color: Theme.palette.inkMuted
                    }
                    Text {
                        objectName: "shoppingTicketLine"
                        Layout.fillWidth: true
                        visible: row.ticketLine.length > 0
                        text: row.ticketLine
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font: Theme.ui(12, Font.Normal)
                        color: Theme.palette.brand
                    }
                }
            }
        }

        PLSecondaryButtonStyle {
            objectName: "shoppingBuy"
            visible: row.link.length > 0
            Layout.fillWidth: false
            Layout.rightMargin: 6
            implicitHeight: 30
            padding: 6
            horizontalPadding: 10
            font: Theme.ui(12, Font.Medium)
            systemImage: "arrow.up.right.square"
            text: "Acheter"
            Accessible.name: "Acheter " + row.name
            onClicked: row.shopping.openLink(row.index)
        }
    }

    Loader {
        id: menuLoader
        active: false
        function open() {
            active = true
            item.popup()
        }
        sourceComponent: Menu {
            objectName: "shoppingContextMenu"
            MenuItem { objectName: "shoppingCtxEdit"; text: "Modifier"; onTriggered: row.shopping.edit(row.index) }
            MenuItem { objectName: "shoppingCtxDelete"; text: "Supprimer"; destructive: true; onTriggered: row.shopping.remove(row.index) }
        }
    }
}
