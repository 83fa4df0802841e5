import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Logbook

// The logbook block of an outing page: the header with its two actions (wide, or stacked when
// narrow), the offline notice, the category picker (Ctrl+E), the day cards, the filter chips
// with the cadence selector, the error row with "Réessayer", the rows, and the entry form and
// export sheets. Everything shown is the section model's; the rows fill the rest of the height.
PLCard {
    id: root

    required property LogbookJournalSectionModel section

    objectName: "logbookJournalSection"
    title: "Livre de bord"
    systemImage: "book.pages"

    Shortcut {
        sequences: ["Ctrl+E"]
        onActivated: root.section.togglePicker()
    }

    // A small filled or framed button with a symbol, for the header's two actions.
    component HeaderButton: PLButtonBase {
        id: headerButton
        property string symbol
        property bool primary: false
        readonly property color ink: primary ? Theme.palette.onBrand : Theme.palette.ink
        implicitWidth: headerRow.implicitWidth + 24
        implicitHeight: 34
        font: Theme.ui(13, primary ? Font.DemiBold : Font.Medium)
        opacity: enabled ? (down ? 0.85 : 1) : 0.4
        Accessible.name: text
        contentItem: Item {
            Row {
                id: headerRow
                anchors.centerIn: parent
                spacing: 6
                PLSymbol {
                    anchors.verticalCenter: parent.verticalCenter
                    name: headerButton.symbol
                    size: 12
                    color: headerButton.ink
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: headerButton.text
                    textFormat: Text.PlainText
                    font: headerButton.font
                    color: headerButton.ink
                }
            }
        }
        background: Rectangle {
            radius: 5
            color: headerButton.primary ? Theme.palette.brand : Theme.palette.panelAlt
            border.width: headerButton.primary ? 0 : 1
            border.color: Theme.palette.line
        }
    }

    // A filter chip: brand wash and frame while on.
    component Chip: PLChip {
        property bool on: false
        selected: on
    }

    component Intro: Column {
        spacing: 4
        Text {
            objectName: "logbookJournalTitle"
            text: "Journal de la sortie"
            textFormat: Text.PlainText
            font: Theme.display(17, Font.DemiBold)
            color: Theme.palette.ink
        }
        Text {
            width: parent.width
            text: "Événements horodatés et géolocalisés, positions déduites de la trace. Rien ne s’efface : chaque correction ou suppression reste archivée."
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: Theme.ui(12, Font.Normal)
            color: Theme.palette.inkMuted
        }
    }

    component Actions: Row {
        spacing: 8
        HeaderButton {
            objectName: "logbookJournalAdd"
            text: "Ajouter une entrée"
            symbol: "plus"
            width: Math.min(implicitWidth, 220)
            onClicked: root.section.togglePicker()
        }
        HeaderButton {
            objectName: "logbookJournalExport"
            text: "Exporter le PDF"
            symbol: "arrow.down.doc"
            primary: true
            width: Math.min(implicitWidth, 200)
            enabled: root.section.canExport
            onClicked: root.section.openExport()
        }
    }

    // The header: intro and actions on one line when they fit, else one above the other.
    Item {
        id: header
        Layout.fillWidth: true
        readonly property bool wide: width >= wideActions.implicitWidth + 360
        implicitHeight: wide ? Math.max(wideIntro.implicitHeight, wideActions.implicitHeight)
                             : narrowIntro.implicitHeight + 10 + narrowActions.implicitHeight
        Intro {
            id: wideIntro
            visible: header.wide
            anchors.left: parent.left
            anchors.bottom: parent.bottom
            width: parent.width - wideActions.implicitWidth - 16
        }
        Actions {
            id: wideActions
            visible: header.wide
            anchors.right: parent.right
            anchors.bottom: parent.bottom
        }
        Intro {
            id: narrowIntro
            visible: !header.wide
            width: parent.width
        }
        Actions {
            id: narrowActions
            visible: !header.wide
            y: narrowIntro.implicitHeight + 10
        }
    }

    PLBanner {
        objectName: "logbookJournalOffline"
        visible: root.section.offline
        tone: PLTone.Warn
        systemImage: "wifi.slash"
        message: "Hors ligne : dernier journal enregistré sur l’appareil."
    }

    // The category picker.
    Rectangle {
        objectName: "logbookCategoryPicker"
        visible: root.section.picking
        Layout.fillWidth: true
        implicitHeight: pickerColumn.implicitHeight + 24
        radius: 8
        color: Qt.rgba(Theme.palette.panelAlt.r, Theme.palette.panelAlt.g, Theme.palette.panelAlt.b, 0.5)

        Column {
            id: pickerColumn
            x: 12
            y: 12
            width: parent.width - 24
            spacing: 8
            Text {
                width: parent.width
                text: "Saisie après coup : choisissez l’heure dans le formulaire, la position est reprise sur la trace. Pour placer précisément l’événement, vous pouvez aussi lancer le Replay et saisir depuis la carte."
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: Theme.ui(12, Font.Normal)
                color: Theme.palette.inkMuted
            }
            Grid {
                id: tiles
                readonly property int columnCount: Math.max(1, Math.floor((width + 8) / (96 + 8)))
                readonly property real tileWidth: (width - (columnCount - 1) * 8) / columnCount
                width: parent.width
                columns: columnCount
                spacing: 8
                Repeater {
                    model: root.section.categories
                    PLButtonBase {
                        id: tile
                        required property logbookCategoryRow modelData
                        objectName: "logbookCategory_" + tile.modelData.category
                        width: tiles.tileWidth
                        implicitHeight: Math.max(64, tileColumn.implicitHeight + 16)
                        Accessible.name: tile.modelData.label
                        onClicked: root.section.compose(tile.modelData.category)
                        contentItem: Item {
                            Column {
                                id: tileColumn
                                anchors.centerIn: parent
                                width: parent.width - 8
                                spacing: 4
                                LogbookCategoryBadge {
                                    anchors.horizontalCenter: parent.horizontalCenter
                                    category: tile.modelData.category
                                    size: 28
                                }
                                Text {
                                    width: parent.width
                                    text: tile.modelData.label
                                    textFormat: Text.PlainText
                                    horizontalAlignment: Text.AlignHCenter
                                    wrapMode: Text.Wrap
                                    maximumLineCount: 2
                                    elide: Text.ElideRight
                                    font: Theme.ui(11, Font.DemiBold)
                                    color: Theme.palette.ink
                                }
                            }
                        }
                        background: Rectangle {
                            radius: 8
                            color: Theme.palette.panelAlt
                            border.width: 1
                            border.color: Theme.palette.line
                        }
                    }
                }
            }
        }
    }

    // One card per sailed day; a card narrower than its figures wraps them.
    Grid {
        id: days
        objectName: "logbookDayCards"
        visible: root.section.dayCards.length > 0
        Layout.fillWidth: true
        readonly property int columnCount: Math.max(1, Math.floor((width + 8) / (220 + 8)))
        columns: columnCount
        spacing: 8
        Repeater {
            model: root.section.dayCards
            Rectangle {
                id: dayTile
                required property logbookDayCard modelData
                objectName: "logbookDayCard_" + dayTile.modelData.day
                width: (days.width - (days.columnCount - 1) * 8) / days.columnCount
                implicitHeight: dayColumn.implicitHeight + 20
                radius: 6
                color: Theme.palette.panelAlt
                Column {
                    id: dayColumn
                    x: 10
                    y: 10
                    width: parent.width - 20
                    spacing: 4
                    Text {
                        objectName: "logbookDayDate"
                        width: dayColumn.width
                        wrapMode: Text.Wrap
                        text: dayTile.modelData.date
                        textFormat: Text.PlainText
                        font: Theme.ui(12, Font.DemiBold)
                        color: Theme.palette.ink
                    }
                    Text {
                        width: dayColumn.width
                        wrapMode: Text.Wrap
                        text: dayTile.modelData.distance
                        textFormat: Text.PlainText
                        font: Theme.mono(11, Font.Medium)
                        color: Theme.palette.inkMuted
                    }
                    Text {
                        width: dayColumn.width
                        wrapMode: Text.Wrap
                        text: dayTile.modelData.peaks
                        textFormat: Text.PlainText
                        font: Theme.mono(11, Font.Medium)
                        color: Theme.palette.inkMuted
                    }
                }
            }
        }
    }

    // The filters and the cadence, scrolled sideways when narrow.
    Flickable {
        Layout.fillWidth: true
        implicitHeight: filters.implicitHeight
        contentWidth: filters.implicitWidth
        flickableDirection: Flickable.HorizontalFlick
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        Row {
            id: filters
            objectName: "logbookFilters"
            spacing: 8
            Chip {
                objectName: "logbookFilterPeriodic"
                anchors.verticalCenter: parent.verticalCenter
                text: "Positions périodiques"
                symbol: "mappin"
                on: root.section.showPeriodic
                onClicked: root.section.toggleFilter("periodic")
            }
            Rectangle {
                objectName: "logbookCadence"
                anchors.verticalCenter: parent.verticalCenter
                implicitWidth: cadenceRow.implicitWidth + 4
                implicitHeight: cadenceRow.implicitHeight + 4
                radius: 5
                color: "transparent"
                border.width: 1
                border.color: Theme.palette.line
                Accessible.role: Accessible.Grouping
                Accessible.name: "Cadence des positions"
                Row {
                    id: cadenceRow
                    x: 2
                    y: 2
                    spacing: 2
                    Repeater {
                        model: root.section.cadences
                        PLButtonBase {
                            id: cadenceButton
                            required property logbookCadenceRow modelData
                            readonly property LogbookJournalSectionModel section: root.section
                            readonly property bool chosen: cadenceButton.modelData.hours === cadenceButton.section.cadence
                            objectName: "logbookCadence_" + cadenceButton.modelData.hours
                            implicitWidth: cadenceText.implicitWidth + 16
                            implicitHeight: 30
                            Accessible.name: cadenceButton.modelData.label
                            Accessible.checked: chosen
                            Accessible.checkable: true
                            onClicked: cadenceButton.section.chooseCadence(cadenceButton.modelData.hours)
                            contentItem: Text {
                                id: cadenceText
                                text: cadenceButton.modelData.label
                                textFormat: Text.PlainText
                                horizontalAlignment: Text.AlignHCenter
                                verticalAlignment: Text.AlignVCenter
                                font: Theme.ui(11, Font.DemiBold)
                                color: cadenceButton.chosen ? Theme.palette.onBrand : Theme.palette.inkMuted
                            }
                            background: Rectangle {
                                radius: 4
                                color: cadenceButton.chosen ? Theme.palette.brand : "transparent"
                            }
                        }
                    }
                }
            }
            Chip {
                objectName: "logbookFilterPosts"
                anchors.verticalCenter: parent.verticalCenter
                text: root.section.postsChipTitle
                symbol: "book"
                on: root.section.showPosts
                onClicked: root.section.toggleFilter("posts")
            }
            Chip {
                objectName: "logbookFilterDeleted"
                anchors.verticalCenter: parent.verticalCenter
                text: "Entrées supprimées"
                symbol: "trash"
                on: root.section.showDeleted
                onClicked: root.section.toggleFilter("deleted")
            }
        }
    }

    // The error of a first load, with its retry.
    RowLayout {
        objectName: "logbookJournalError"
        visible: root.section.error.length > 0
        Layout.fillWidth: true
        spacing: 10
        PLBanner {
            tone: PLTone.Danger
            systemImage: "exclamationmark.triangle"
            message: root.section.error
        }
        Button {
            objectName: "logbookJournalRetry"
            Layout.maximumWidth: 140
            text: "Réessayer"
            onClicked: root.section.retry()
        }
    }

    // The first load: an indeterminate bar across the width.
    Item {
        objectName: "logbookJournalLoading"
        visible: root.section.firstLoading
        Layout.fillWidth: true
        implicitHeight: 4
        clip: true
        Accessible.role: Accessible.ProgressBar
        Accessible.name: "Chargement du livre de bord"
        Rectangle {
            anchors.fill: parent
            radius: 2
            color: Theme.palette.line
        }
        Rectangle {
            id: sweep
            width: parent.width / 3
            height: parent.height
            radius: 2
            color: Theme.palette.brand
            NumberAnimation on x {
                from: -sweep.width
                to: sweep.parent.width
                duration: 1200
                loops: Animation.Infinite
                running: sweep.visible && root.section.firstLoading && !Theme.reduceMotion
            }
        }
    }

    LogbookEntryListView {
        objectName: "logbookJournalRows"
        visible: !root.section.firstLoading
        Layout.fillWidth: true
        Layout.fillHeight: true
        Layout.minimumHeight: 200
        list: root.section.list
    }

    // The entry form, made anew for each entry written or corrected; the sheet is given its
    // model once, so that it never sees the model go.
    Popup {
        id: formSheet
        objectName: "logbookEntryFormSheet"
        parent: Overlay.overlay
        anchors.centerIn: parent
        width: parent ? Math.min(460, parent.width - 20) : 460
        height: parent ? Math.min(640, parent.height - 20) : 640
        padding: 0
        modal: true
        closePolicy: Popup.CloseOnEscape
        onClosed: root.section.closeForm()
        contentItem: Loader {
            id: formLoader
        }
    }

    // The export sheet, while a journal is held.
    Popup {
        id: exportPopup
        objectName: "logbookExportSheetPopup"
        parent: Overlay.overlay
        anchors.centerIn: parent
        width: parent ? Math.min(600, parent.width - 20) : 600
        height: parent ? parent.height - 20 : 720
        padding: 0
        modal: true
        closePolicy: Popup.NoAutoClose
        onClosed: root.section.closeExport()
        contentItem: Loader {
            id: exportLoader
        }
    }

    Connections {
        target: root.section
        function onFormChanged() {
            if (root.section.form) {
                formLoader.setSource("LogbookEntryForm.qml", { form: root.section.form })
                formSheet.open()
            } else {
                formSheet.close()
                formLoader.source = ""
            }
        }
        function onExportSheetChanged() {
            if (root.section.exportSheet) {
                exportLoader.setSource("LogbookExportSheet.qml", { model: root.section.exportSheet })
                exportPopup.open()
            } else {
                exportPopup.close()
                exportLoader.source = ""
            }
        }
    }
}
