import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Maintenance

// One ticket of the wide table: priority, subject, status, domain, due day, effort and budget
// in the header's columns, then the chevron. The chips change the ticket from their menus, the
// three cells open their editor (shown while the tab's model names this cell), a click
// elsewhere opens the ticket and a secondary click its context menu.
Item {
    id: row

    required property MaintTicketListModel tickets
    required property string ticketId
    required property string title
    required property string descriptionLine
    required property string priority
    required property string priorityLabel
    required property string status
    required property string statusLabel
    required property string category
    required property string categoryLabel
    required property string categoryImage
    required property string dueText
    required property bool overdue
    required property string effortText
    required property string budgetText
    required property string spentText
    required property string nextStatusText

    signal edit()
    signal log()
    signal remove()

    implicitHeight: Math.max(52, cells.implicitHeight + 12)
    // below the columns' own width (794 points) the subject gives way first, then the row is cut
    clip: true
    Accessible.role: Accessible.Row
    Accessible.name: title

    // the table's panel, each row closed by its divider
    Rectangle {
        anchors.fill: parent
        color: Theme.palette.panel
        border.width: 1
        border.color: Theme.palette.line
    }
    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 1
        color: Theme.palette.line
    }

    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        onClicked: mouse => {
            if (mouse.button === Qt.RightButton)
                contextLoader.open()
            else
                row.edit()
        }
    }

    RowLayout {
        id: cells
        anchors.fill: parent
        anchors.leftMargin: 12
        anchors.rightMargin: 12
        anchors.topMargin: 6
        anchors.bottomMargin: 6
        spacing: 8

        Item {
            Layout.preferredWidth: 110; Layout.minimumWidth: 110; Layout.maximumWidth: 110
            implicitHeight: priorityChip.implicitHeight
            MaintChipMenu {
                id: priorityChip
                objectName: "priorityChip"
                title: "Priorité"
                options: MaintViews.priorities
                current: row.priority
                text: row.priorityLabel
                color: MaintTint.priority(row.priority)
                accessibleName: "Modifier la priorité de " + row.title
                onChosen: key => row.tickets.setPriority(row.ticketId, key)
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            Layout.minimumWidth: 0
            clip: true
            spacing: 2
            Text {
                Layout.fillWidth: true
                text: row.title
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                font: Theme.ui(15, Font.DemiBold)
                color: Theme.palette.ink
            }
            Text {
                Layout.fillWidth: true
                text: row.descriptionLine
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                font: Theme.ui(12, Font.Normal)
                color: Theme.palette.inkMuted
            }
        }
        Item {
            Layout.preferredWidth: 120; Layout.minimumWidth: 120; Layout.maximumWidth: 120
            implicitHeight: statusChip.implicitHeight
            MaintChipMenu {
                id: statusChip
                objectName: "statusChip"
                title: "Statut"
                options: MaintViews.statuses
                current: row.status
                text: row.statusLabel
                color: MaintTint.status(row.status)
                accessibleName: "Modifier le statut de " + row.title
                onChosen: key => row.tickets.setStatus(row.ticketId, key)
            }
        }
        Item {
            Layout.preferredWidth: 130; Layout.minimumWidth: 130; Layout.maximumWidth: 130
            implicitHeight: categoryChip.implicitHeight
            MaintChipMenu {
                id: categoryChip
                objectName: "categoryChip"
                title: "Domaine"
                options: MaintViews.categories
                current: row.category
                text: row.categoryLabel
                color: MaintTint.chip(row.category)
                systemImage: row.categoryImage
                accessibleName: "Modifier le domaine de " + row.title
                onChosen: key => row.tickets.setCategory(row.ticketId, key)
            }
        }
        Cell {
            objectName: "dueCell"
            Layout.preferredWidth: 120; Layout.minimumWidth: 120; Layout.maximumWidth: 120
            field: "due"
            text: row.dueText
            color: row.overdue ? Theme.palette.danger : Theme.palette.ink
            accessibleName: "Modifier l’échéance de " + row.title
        }
        Cell {
            objectName: "effortCell"
            Layout.preferredWidth: 90; Layout.minimumWidth: 90; Layout.maximumWidth: 90
            field: "effort"
            trailing: true
            text: row.effortText
            accessibleName: "Modifier l’effort de " + row.title
        }
        ColumnLayout {
            Layout.preferredWidth: 120; Layout.minimumWidth: 120; Layout.maximumWidth: 120
            spacing: 1
            Cell {
                objectName: "budgetCell"
                Layout.fillWidth: true
                field: "budget"
                trailing: true
                text: row.budgetText
                accessibleName: "Modifier le budget de " + row.title
            }
            Text {
                Layout.alignment: Qt.AlignRight
                visible: row.spentText !== ""
                text: row.spentText
                textFormat: Text.PlainText
                font: Theme.ui(10, Font.Normal)
                color: Theme.palette.inkMuted
            }
        }
        PLSymbol {
            Layout.preferredWidth: 24; Layout.minimumWidth: 24; Layout.maximumWidth: 24
            horizontalAlignment: Text.AlignHCenter
            name: "chevron.right"
            size: 11
            color: Theme.palette.inkMuted
        }
    }

    // made at the first secondary click
    Loader {
        id: contextLoader
        active: false
        function open() {
            active = true
            item.popup()
        }
        sourceComponent: MaintTicketContextMenu {
            tickets: row.tickets
            ticketId: row.ticketId
            priority: row.priority
            nextStatusText: row.nextStatusText
            onEdit: row.edit()
            onLog: row.log()
            onRemove: row.remove()
        }
    }

    // A cell that opens its editor; the editor shows while the tab's model names this cell.
    component Cell: Item {
        id: cell
        property string field
        property string text
        property color color: Theme.palette.ink
        property bool trailing: false
        property string accessibleName
        readonly property bool editing: row.tickets.inlineTicketId === row.ticketId && row.tickets.inlineField === field

        implicitHeight: 32
        Accessible.role: Accessible.Button
        Accessible.name: accessibleName

        Text {
            anchors.fill: parent
            verticalAlignment: Text.AlignVCenter
            horizontalAlignment: cell.trailing ? Text.AlignRight : Text.AlignLeft
            text: cell.text
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            font: Theme.mono(13, Font.Medium)
            color: cell.color
        }
        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: row.tickets.openInline(row.ticketId, cell.field)
        }
        Popup {
            objectName: "inlineEditor"
            y: cell.height
            x: cell.trailing ? cell.width - width : 0
            padding: 12
            visible: cell.editing && row.tickets.wide
            closePolicy: Popup.CloseOnPressOutside
            // dismissed from outside: the editor is let go unsaved
            onClosed: if (cell.editing) row.tickets.closeInline()
            // the editor is made at each opening, from the ticket as it stands then
            contentItem: Loader {
                active: cell.editing
                sourceComponent: MaintInlineEditor {
                    tickets: row.tickets
                    field: cell.field
                }
            }
        }
    }
}
