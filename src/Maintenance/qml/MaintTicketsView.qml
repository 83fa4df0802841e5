import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Waypoints
import PelorinLink.Maintenance

// The top of the tickets tab: the title with its counts, the four indicators, the search, the
// sort menu and the status chips, then the table's header line (wide) or the empty state. The
// tickets themselves are the screen list's rows. It shows its model only.
ColumnLayout {
    id: root

    required property MaintTicketListModel tickets
    spacing: 14

    RowLayout {
        Layout.fillWidth: true
        Text {
            text: "Tickets"
            textFormat: Text.PlainText
            font: Theme.display(22, Font.DemiBold)
            color: Theme.palette.ink
        }
        Item { Layout.fillWidth: true }
        Text {
            objectName: "ticketCounts"
            text: root.tickets.countsText
            textFormat: Text.PlainText
            font: Theme.ui(12, Font.Normal)
            color: Theme.palette.inkMuted
        }
    }

    // the indicators, as many a line as the width holds (at least 150 each, and wide enough
    // for the longest caption inside the card's insets)
    Flow {
        id: tiles
        objectName: "ticketTiles"
        Layout.fillWidth: true
        spacing: 10
        Accessible.role: Accessible.Grouping
        Accessible.name: "Indicateurs des tickets"
        readonly property real leastWidth: Math.max(150, Math.ceil(longestCaption.advanceWidth) + 2 * 14 + 2)
        readonly property int perLine: Math.max(1, Math.min(4, Math.floor((width + spacing) / (leastWidth + spacing))))
        readonly property real tileWidth: (width - (perLine - 1) * spacing) / perLine
        TextMetrics {
            id: longestCaption
            font.family: Theme.fonts.eyebrow.family
            font.pixelSize: Theme.fonts.eyebrow.pixelSize
            font.weight: Theme.fonts.eyebrow.weight
            font.capitalization: Font.AllUppercase
            font.letterSpacing: 0.55
            text: "Nombre d’heures restantes"
        }
        Tile { label: "Tickets ouverts"; value: root.tickets.openTickets; tone: PLTone.Neutral }
        Tile { label: "Travaux terminés"; value: root.tickets.completion; unit: "%"; tone: PLTone.Ok }
        Tile { label: "Nombre d’heures restantes"; value: root.tickets.remainingHours; unit: "h"; tone: PLTone.Neutral }
        Tile { label: "Budget nécessaire"; value: root.tickets.requiredBudget; tone: PLTone.Brand }
    }

    RowLayout {
        Layout.fillWidth: true
        spacing: 8
        ZoneTextField {
            id: search
            objectName: "ticketSearch"
            Layout.fillWidth: true
            implicitHeight: 40
            placeholder: "Rechercher un ticket…"
            text: root.tickets.query
            Accessible.name: "Rechercher un ticket"
            onEdited: value => root.tickets.query = value
        }
        Button {
            objectName: "ticketSearchClear"
            visible: root.tickets.query !== ""
            flat: true
            Accessible.name: "Effacer la recherche"
            implicitWidth: 44
            implicitHeight: 44
            contentItem: PLSymbol { name: "xmark.circle.fill"; color: Theme.palette.inkMuted; horizontalAlignment: Text.AlignHCenter; verticalAlignment: Text.AlignVCenter }
            onClicked: root.tickets.query = ""
        }
        Button {
            id: sortButton
            objectName: "ticketSort"
            implicitHeight: 40
            text: root.tickets.sortLabel
            Accessible.name: "Trier les tickets"
            contentItem: Row {
                spacing: 6
                PLSymbol {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "arrow.up.arrow.down"
                    size: 12
                    color: Theme.palette.ink
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: sortButton.text
                    textFormat: Text.PlainText
                    font: Theme.ui(13, Font.Medium)
                    color: Theme.palette.ink
                }
            }
            onClicked: sortMenu.open()
            Menu {
                id: sortMenu
                objectName: "ticketSortMenu"
                y: sortButton.height
                title: "Trier les tickets"
                Instantiator {
                    model: root.tickets.sortOptions
                    delegate: MenuItem {
                        id: sortItem
                        required property maintSortOption modelData
                        text: sortItem.modelData.label
                        exclusive: true
                        checked: sortItem.modelData.key === root.tickets.sort
                        onTriggered: root.tickets.select(sortItem.modelData.key)
                    }
                    onObjectAdded: (index, object) => sortMenu.insertItem(index, object)
                    onObjectRemoved: (index, object) => sortMenu.removeItem(object)
                }
                MenuSeparator {}
                MenuItem {
                    objectName: "ticketDirection"
                    text: root.tickets.ascending ? "Ordre croissant" : "Ordre décroissant"
                    onTriggered: root.tickets.reverse()
                }
            }
        }
    }

    Flickable {
        objectName: "ticketFilters"
        Layout.fillWidth: true
        implicitHeight: chips.implicitHeight
        contentWidth: chips.implicitWidth
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        Accessible.name: "Filtrer les tickets par statut"
        Row {
            id: chips
            spacing: 6
            Repeater {
                model: root.tickets.filterChips
                delegate: Rectangle {
                    id: chip
                    required property maintFilterChip modelData
                    readonly property bool selected: root.tickets.filter === modelData.key
                    objectName: "filterChip_" + modelData.key
                    width: chipRow.implicitWidth + 24
                    height: 34
                    radius: height / 2
                    color: selected ? Theme.palette.brand : Theme.palette.panel
                    border.width: selected ? 0 : 1
                    border.color: Theme.palette.line
                    Accessible.role: Accessible.Button
                    Accessible.name: modelData.label
                    Accessible.checked: selected
                    Row {
                        id: chipRow
                        anchors.centerIn: parent
                        spacing: 6
                        Text {
                            text: chip.modelData.label
                            textFormat: Text.PlainText
                            font: Theme.ui(13, Font.Medium)
                            color: chip.selected ? Theme.palette.onBrand : Theme.palette.ink
                        }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: String(chip.modelData.count)
                            textFormat: Text.PlainText
                            opacity: 0.75
                            font: Theme.mono(11, Font.Medium)
                            color: chip.selected ? Theme.palette.onBrand : Theme.palette.ink
                        }
                    }
                    MouseArea {
                        anchors.fill: parent
                        cursorShape: Qt.PointingHandCursor
                        onClicked: root.tickets.filter = chip.modelData.key
                    }
                }
            }
        }
    }

    PLEmptyState {
        objectName: "ticketsEmpty"
        Layout.alignment: Qt.AlignHCenter
        Layout.preferredWidth: Math.min(root.width, 420)
        visible: root.tickets.count === 0
        systemImage: "checklist"
        title: "Aucun ticket trouvé"
        message: "Modifiez la recherche ou les filtres pour retrouver vos tickets."
    }

    // the table's header line, over the rows of the list
    Rectangle {
        objectName: "ticketHeader"
        Layout.fillWidth: true
        Layout.bottomMargin: -14
        visible: root.tickets.wide && root.tickets.count > 0
        implicitHeight: 40
        clip: true
        color: Theme.palette.panelAlt
        border.width: 1
        border.color: Theme.palette.line
        radius: 6
        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 12
            anchors.rightMargin: 12
            spacing: 8
            Header { key: "priority"; title: "Priorité"; Layout.preferredWidth: 110; Layout.minimumWidth: 110; Layout.maximumWidth: 110 }
            Header { key: "title"; title: "Objet du ticket"; Layout.fillWidth: true }
            Header { key: "status"; title: "Statut"; Layout.preferredWidth: 120; Layout.minimumWidth: 120; Layout.maximumWidth: 120 }
            Header { key: "category"; title: "Domaine"; Layout.preferredWidth: 130; Layout.minimumWidth: 130; Layout.maximumWidth: 130 }
            Header { key: "due"; title: "Échéance"; Layout.preferredWidth: 120; Layout.minimumWidth: 120; Layout.maximumWidth: 120 }
            Header { key: "effort"; title: "Effort"; trailing: true; Layout.preferredWidth: 90; Layout.minimumWidth: 90; Layout.maximumWidth: 90 }
            Header { key: "budget"; title: "Budget"; trailing: true; Layout.preferredWidth: 120; Layout.minimumWidth: 120; Layout.maximumWidth: 120 }
            Item { Layout.preferredWidth: 24; Layout.minimumWidth: 24; Layout.maximumWidth: 24 }
        }
    }

    component Tile: PLCard {
        property alias label: stat.label
        property alias value: stat.value
        property alias unit: stat.unit
        property alias tone: stat.tone
        width: tiles.tileWidth
        PLStatTile { id: stat }
    }

    component Header: Item {
        id: header
        property string key
        property string title
        property bool trailing: false
        readonly property bool current: root.tickets.sort === key
        objectName: "header_" + key
        implicitHeight: 36
        clip: true
        Accessible.role: Accessible.Button
        Accessible.name: "Trier par " + (root.tickets.sortOptions.find(o => o.key === header.key) || {label: ""}).label
        Row {
            anchors.verticalCenter: parent.verticalCenter
            anchors.right: header.trailing ? parent.right : undefined
            spacing: 4
            Text {
                text: header.title.toUpperCase()
                textFormat: Text.PlainText
                font.pixelSize: 10
                font.weight: Font.DemiBold
                font.letterSpacing: 0.55
                color: header.current ? Theme.palette.brand : Theme.palette.inkMuted
            }
            PLSymbol {
                anchors.verticalCenter: parent.verticalCenter
                name: header.current ? (root.tickets.ascending ? "arrow.up" : "arrow.down") : "arrow.up.arrow.down"
                size: 9
                opacity: header.current ? 1 : 0.4
                color: header.current ? Theme.palette.brand : Theme.palette.inkMuted
            }
        }
        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: root.tickets.select(header.key)
        }
    }
}
