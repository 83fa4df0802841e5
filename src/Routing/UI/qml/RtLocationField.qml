import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Routing.UI

// One end of the route (`end` "origin" or "destination"): a place name searched on Return, the
// library waypoints suggested while typing, the library picker, a pick on the map, and in the
// header the boat and swap actions when offered. A choice becomes that end in the store.
ColumnLayout {
    id: root

    property QtObject model
    property string end: "origin"
    property string label
    property color tint
    property bool offerBoat: false
    property bool offerSwap: false
    property bool pickerOpen: false
    readonly property alias search: place
    /** The suggestions or the places found are there to pick. */
    readonly property bool rowsShown: place.matches.length > 0 || place.results.length > 0
    /** The most height the rows take before they scroll. */
    readonly property real rowsRoom: 320

    signal mapPicked()
    signal boatPicked()
    signal swapped()

    Layout.fillWidth: true
    spacing: 4

    Connections {
        target: place
        function onCurrentChanged() {
            const matches = place.matches.length
            const row = place.current < 0 ? null
                      : place.current < matches ? matchRows.itemAt(place.current)
                                                : placeRows.itemAt(place.current - matches)
            if (row)
                rowsScroll.showRow(row)
        }
    }
    RtLocationSearch {
        id: place
        store: root.model
        end: root.end
        focused: input.activeFocus
        onChosen: input.focus = false
        onQueryChanged: {
            if (input.text !== place.query)
                input.text = place.query
        }
    }

    component FieldAction: Button {
        property string symbol
        property color tone: Theme.palette.inkMuted
        flat: true
        implicitWidth: 40
        implicitHeight: 44
        padding: 0
        contentItem: PLSymbol {
            name: parent.symbol
            color: parent.tone
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
    }
    // a row to pick: the field keeps the keyboard while it is pressed
    component RowButton: Button {
        id: row
        property bool current: false
        width: parent ? parent.width : 0
        flat: true
        focusPolicy: Qt.NoFocus
        leftPadding: 10
        rightPadding: 10
        background: Rectangle {
            color: row.current ? Qt.alpha(Theme.palette.brand, 0.18)
                               : row.hovered ? Theme.palette.panel : "transparent"
        }
    }
    component Caption: PLEyebrow {
        leftPadding: 10
        rightPadding: 10
        topPadding: 4
        bottomPadding: 4
    }
    component HeaderAction: Button {
        flat: true
        padding: 2
        font: Theme.ui(11, Font.Bold)
    }

    RowLayout {
        Layout.fillWidth: true
        PLEyebrow {
            text: root.label
            color: root.tint
        }
        Item {
            Layout.fillWidth: true
        }
        HeaderAction {
            objectName: "boatAction"
            visible: root.offerBoat
            text: "Position du bateau"
            ToolTip.visible: hovered
            ToolTip.text: "Partir de la position actuelle du bateau"
            onClicked: root.boatPicked()
        }
        HeaderAction {
            objectName: "swapAction"
            visible: root.offerSwap
            text: "Inverser"
            Accessible.name: "Inverser départ et arrivée"
            onClicked: root.swapped()
        }
    }
    PLInputFrame {
        id: box
        Layout.fillWidth: true
        implicitHeight: 44
        radius: 10
        color: Theme.palette.panelAlt
        border.width: 1
        input: input

        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 10
            spacing: 4

            PLSymbol {
                name: "mappin"
                color: root.tint
            }
            TextInput {
                id: input
                objectName: "placeName"
                Layout.fillWidth: true
                Layout.fillHeight: true
                verticalAlignment: TextInput.AlignVCenter
                clip: true
                selectByMouse: true
                text: place.query
                font: Theme.ui(14, Font.DemiBold)
                color: Theme.palette.ink
                selectionColor: Theme.palette.brand
                selectedTextColor: Theme.palette.onBrand
                Accessible.role: Accessible.EditableText
                Accessible.name: root.label
                onTextEdited: place.query = text
                onAccepted: place.accept()
                Keys.onDownPressed: place.step(1)
                Keys.onUpPressed: place.step(-1)
                Keys.onEscapePressed: event => {
                    if (root.rowsShown)
                        place.dismiss()
                    else
                        event.accepted = false
                }
                // a name set from outside (a place chosen, the store's end) reads from its start
                onTextChanged: if (!activeFocus) { cursorPosition = 0; ensureVisible(0) }
                onActiveFocusChanged: if (!activeFocus) { cursorPosition = 0; ensureVisible(0) }

                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    visible: input.text.length === 0
                    text: root.label
                    font: input.font
                    color: Theme.palette.inkMuted
                }
            }
            FieldAction {
                objectName: "libraryAction"
                symbol: "list.bullet.rectangle"
                tone: root.tint
                Accessible.name: "Choisir " + root.label.toLowerCase() + " dans mes waypoints"
                onClicked: root.pickerOpen = !root.pickerOpen
            }
            FieldAction {
                objectName: "mapAction"
                symbol: "scope"
                tone: root.tint
                Accessible.name: "Placer " + root.label.toLowerCase() + " sur la carte"
                onClicked: root.mapPicked()
            }
            FieldAction {
                objectName: "searchAction"
                symbol: place.searching ? "" : "magnifyingglass"
                Accessible.name: "Rechercher " + root.label.toLowerCase()
                onClicked: place.search()

                BusyIndicator {
                    objectName: "searchSpinner"
                    anchors.centerIn: parent
                    width: 18
                    height: 18
                    running: place.searching
                    visible: place.searching
                }
            }
        }
        // The suggestions and the places found, over the form under the field: nothing laid out
        // after the field covers them. The keyboard stays in the field (Down, Up, Return, Escape);
        // a press elsewhere closes them.
        Popup {
            id: placePopup
            objectName: "placePanel"
            y: box.height + 4
            width: box.width
            margins: 8
            padding: 0
            topPadding: 4
            bottomPadding: 4
            modal: false
            focus: false
            closePolicy: Popup.CloseOnPressOutsideParent
            visible: root.rowsShown
            onClosed: if (root.rowsShown) root.search.dismiss()

            background: Rectangle {
                radius: 10
                color: Theme.palette.panelAlt
                border.width: 1
                border.color: Theme.palette.line
            }
            // at most about eight rows high; the keyboard's row is kept in sight
            Flickable {
                id: rowsScroll
                objectName: "placeRows"
                width: parent ? parent.width : 0
                height: parent ? parent.height : 0
                implicitHeight: Math.min(rows.implicitHeight, root.rowsRoom)
                contentWidth: width
                contentHeight: rows.implicitHeight
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar {
                    policy: rowsScroll.contentHeight > rowsScroll.height ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded
                }

                function showRow(row: Item) {
                    const top = row.mapToItem(rows, 0, 0).y
                    if (top < contentY)
                        contentY = top
                    else if (top + row.height > contentY + height)
                        contentY = top + row.height - height
                }
                ColumnLayout {
                    id: rows
                    width: rowsScroll.width
                    spacing: 0

                    Caption {
                        objectName: "matchesCaption"
                        visible: root.search.matches.length > 0
                        text: "Mes waypoints"
                    }
                    Column {
                        Layout.fillWidth: true
                        visible: matchRows.count > 0
                        spacing: parent ? parent.spacing : 0
                        Repeater {
                            id: matchRows
                            model: root.search.matches
                            delegate: RowButton {
                                id: matchRow
                                required property rtPlaceMatch modelData
                                required property int index
                                objectName: "matchRow"
                                current: root.search.current === matchRow.index
                                implicitHeight: 36
                                contentItem: RowLayout {
                                    Text {
                                        Layout.fillWidth: true
                                        text: matchRow.modelData.name
                                        textFormat: Text.PlainText
                                        elide: Text.ElideRight
                                        maximumLineCount: 1
                                        font: Theme.ui(13, Font.Bold)
                                        color: Theme.palette.ink
                                    }
                                    Text {
                                        text: matchRow.modelData.position
                                        font: Theme.mono(10, Font.Medium)
                                        color: Theme.palette.inkMuted
                                    }
                                }
                                onClicked: root.search.chooseMatch(matchRow.index)
                            }
                        }
                    }
                    Caption {
                        objectName: "placesCaption"
                        visible: root.search.matches.length > 0 && root.search.results.length > 0
                        text: "Lieux"
                    }
                    Column {
                        Layout.fillWidth: true
                        visible: placeRows.count > 0
                        spacing: parent ? parent.spacing : 0
                        Repeater {
                            id: placeRows
                            model: root.search.results
                            delegate: RowButton {
                                id: placeRow
                                required property rtPlaceResult modelData
                                required property int index
                                objectName: "placeRow"
                                current: root.search.current === root.search.matches.length + placeRow.index
                                topPadding: 6
                                bottomPadding: 6
                                contentItem: ColumnLayout {
                                    spacing: 1
                                    Text {
                                        Layout.fillWidth: true
                                        text: placeRow.modelData.name
                                        textFormat: Text.PlainText
                                        font: Theme.ui(13, Font.Bold)
                                        color: Theme.palette.ink
                                    }
                                    Text {
                                        Layout.fillWidth: true
                                        text: placeRow.modelData.subtitle
                                        textFormat: Text.PlainText
                                        font: Theme.ui(11, Font.Normal)
                                        color: Theme.palette.inkMuted
                                    }
                                }
                                onClicked: root.search.choosePlace(placeRow.index)
                            }
                        }
                    }
                }
            }
        }
    }
    Text {
        objectName: "nothingFound"
        visible: place.nothingFound && place.searchError.length === 0
        Layout.fillWidth: true
        text: place.nothingFoundText
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: Theme.ui(11, Font.Normal)
        color: Theme.palette.inkMuted
    }
    Text {
        objectName: "searchError"
        visible: place.searchError.length > 0
        Layout.fillWidth: true
        text: place.searchError
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: Theme.ui(11, Font.Normal)
        color: Theme.palette.danger
    }
    RtLibraryPicker {
        objectName: "fieldPicker"
        visible: root.pickerOpen
        store: root.model
        added: place.added
        full: false
        onPicked: location => {
            place.chooseLocation(location)
            root.pickerOpen = false
        }
        onClosed: root.pickerOpen = false
    }
}
