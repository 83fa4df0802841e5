import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Maintenance

// One invoice of the budget tab's list: a click on its body opens it, the paperclip its
// attachment, the trash asks for its deletion; a secondary click gives the same as a menu. The
// rows touch inside one framed panel, each closed by its divider.
Item {
    id: row

    required property int index
    required property string invoiceId
    required property string vendor
    required property string numberLine
    required property string kindLine
    required property string notes
    required property string amount
    required property bool hasDocument

    signal edit()
    signal openDocument()
    signal remove()

    implicitHeight: content.implicitHeight + 16
    Accessible.role: Accessible.Row
    Accessible.name: vendor

    Rectangle {
        anchors.fill: parent
        color: Theme.palette.panel
        border.width: 1
        border.color: Theme.palette.line
    }
    // the divider below
    Rectangle {
        anchors.bottom: parent.bottom
        width: parent.width
        height: 1
        color: Theme.palette.line
    }

    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.RightButton
        onClicked: menuLoader.open()
    }

    RowLayout {
        id: content
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        anchors.leftMargin: 12
        anchors.rightMargin: 12
        spacing: 10

        PLButtonBase {
            id: body
            objectName: "invoiceBody"
            Layout.fillWidth: true
            implicitHeight: bodyRow.implicitHeight
            hoverEnabled: true
            Accessible.name: "Consulter et modifier la facture " + row.vendor
            onClicked: row.edit()
            background: Rectangle {
                radius: 5
                color: body.hovered ? Theme.palette.panelAlt : "transparent"
            }
            contentItem: RowLayout {
                id: bodyRow
                spacing: 10
                PLSymbol {
                    Layout.preferredWidth: 28
                    name: "doc.text"
                    size: 16
                    color: Theme.palette.brand
                    horizontalAlignment: Text.AlignHCenter
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    Text {
                        objectName: "invoiceVendor"
                        Layout.fillWidth: true
                        text: row.vendor
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        font: Theme.ui(15, Font.DemiBold)
                        color: Theme.palette.ink
                    }
                    Text {
                        Layout.fillWidth: true
                        text: row.numberLine
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font: Theme.ui(12, Font.Normal)
                        color: Theme.palette.inkMuted
                    }
                    Text {
                        objectName: "invoiceKind"
                        Layout.fillWidth: true
                        text: row.kindLine
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font: Theme.ui(12, Font.Normal)
                        color: Theme.palette.inkMuted
                    }
                    Text {
                        Layout.fillWidth: true
                        visible: row.notes.length > 0
                        text: row.notes
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        maximumLineCount: 2
                        elide: Text.ElideRight
                        font: Theme.ui(12, Font.Normal)
                        color: Theme.palette.inkMuted
                    }
                }
                Text {
                    objectName: "invoiceAmount"
                    text: row.amount
                    textFormat: Text.PlainText
                    font: Theme.mono(15, Font.Medium)
                    color: Theme.palette.ink
                }
            }
        }
        PLIconButton {
            objectName: "invoiceAttachment"
            visible: row.hasDocument
            symbol: "paperclip"
            symbolSize: 15
            frameWidth: 44
            frameHeight: 44
            tint: Theme.palette.brand
            label: "Ouvrir la pièce jointe de " + row.vendor
            onClicked: row.openDocument()
        }
        PLIconButton {
            objectName: "invoiceDelete"
            symbol: "trash"
            symbolSize: 15
            frameWidth: 44
            frameHeight: 44
            tint: Theme.palette.danger
            label: "Supprimer la facture " + row.vendor
            onClicked: row.remove()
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
            objectName: "invoiceContextMenu"
            MenuItem { text: "Modifier"; onTriggered: row.edit() }
            MenuItem {
                text: "Ouvrir la pièce jointe"
                visible: row.hasDocument
                height: visible ? implicitHeight : 0
                onTriggered: row.openDocument()
            }
            MenuItem { text: "Supprimer"; destructive: true; onTriggered: row.remove() }
        }
    }
}
