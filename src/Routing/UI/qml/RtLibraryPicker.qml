import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Routing.UI

// The waypoint library picker: a search box, then the library's lists and their waypoints in a
// panel at most 240 high. A waypoint already held (`added`) shows a check and cannot be taken;
// `full` disables every row. A click hands the waypoint over through `picked(location)`; the
// picker stays open, the caller closes it.
Rectangle {
    id: root

    property QtObject store
    property var added: []
    property bool full: false
    readonly property alias rows: picker

    signal picked(var location)
    signal closed()

    Layout.fillWidth: true
    implicitHeight: column.implicitHeight
    radius: 8
    color: Theme.palette.panelAlt
    border.width: 1
    border.color: Theme.palette.line

    RtLibraryPickerModel {
        id: picker
        store: root.store
        added: root.added
        query: search.text
    }

    ColumnLayout {
        id: column
        anchors.left: parent.left
        anchors.right: parent.right
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.margins: 8
            spacing: 8

            PLSymbol {
                name: "magnifyingglass"
                color: Theme.palette.inkMuted
            }
            PLInputFrame {
                Layout.fillWidth: true
                implicitHeight: search.implicitHeight
                color: "transparent"
                border.width: 0
                input: search

                TextInput {
                    id: search
                    objectName: "pickerSearch"
                    anchors.fill: parent
                    clip: true
                    selectByMouse: true
                    font: Theme.ui(13, Font.Normal)
                    color: Theme.palette.ink
                    selectionColor: Theme.palette.brand
                    selectedTextColor: Theme.palette.onBrand
                    Accessible.role: Accessible.EditableText
                    Accessible.name: "Rechercher dans mes waypoints…"

                    Text {
                        visible: search.text.length === 0
                        text: "Rechercher dans mes waypoints…"
                        font: search.font
                        color: Theme.palette.inkMuted
                    }
                }
            }
            Button {
                objectName: "pickerClose"
                flat: true
                padding: 4
                Accessible.name: "Fermer mes waypoints"
                contentItem: PLSymbol {
                    name: "xmark"
                    color: Theme.palette.inkMuted
                }
                onClicked: root.closed()
            }
        }
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: Theme.palette.line
        }
        RtHint {
            objectName: "pickerHint"
            visible: picker.hint.length > 0
            Layout.fillWidth: true
            Layout.margins: 10
            text: picker.hint
        }
        ListView {
            id: list
            objectName: "pickerList"
            visible: picker.count > 0
            Layout.fillWidth: true
            Layout.preferredHeight: Math.min(240, contentHeight)
            clip: true
            model: picker
            boundsBehavior: Flickable.StopAtBounds
            ScrollIndicator.vertical: ScrollIndicator {
                active: true
            }

            delegate: Loader {
                id: entry
                required property int index
                required property bool caption
                required property string name
                required property string position
                required property bool added
                width: ListView.view.width
                sourceComponent: caption ? captionRow : waypointRow

                Component {
                    id: captionRow
                    PLEyebrow {
                        objectName: "pickerCaption"
                        leftPadding: 10
                        topPadding: 4
                        bottomPadding: 4
                        text: entry.name
                    }
                }
                Component {
                    id: waypointRow
                    Button {
                        id: row
                        objectName: "pickerRow"
                        flat: true
                        enabled: !entry.added && !root.full
                        // a row that cannot be taken says so by its colours, not by fading: its
                        // name and position must stay readable in night red
                        opacity: 1
                        implicitHeight: 40
                        leftPadding: 10
                        rightPadding: 10
                        Accessible.name: entry.name
                        background: Item {}
                        contentItem: RowLayout {
                            spacing: 8
                            PLSymbol {
                                name: "mappin.circle.fill"
                                color: row.enabled ? Theme.palette.brand : Theme.palette.inkMuted
                            }
                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: 0
                                Text {
                                    Layout.fillWidth: true
                                    text: entry.name
                                    textFormat: Text.PlainText
                                    elide: Text.ElideRight
                                    maximumLineCount: 1
                                    font: Theme.ui(12, Font.DemiBold)
                                    color: row.enabled ? Theme.palette.ink : Theme.palette.inkMuted
                                }
                                Text {
                                    text: entry.position
                                    font: Theme.mono(10, Font.Medium)
                                    color: Theme.palette.inkMuted
                                }
                            }
                            PLSymbol {
                                objectName: entry.added ? "rowAdded" : "rowAdd"
                                name: entry.added ? "checkmark" : "plus"
                                color: row.enabled ? Theme.palette.brand : Theme.palette.inkMuted
                            }
                        }
                        onClicked: root.picked(picker.location(entry.index))
                    }
                }
            }
        }
    }
}
