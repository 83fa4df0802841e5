import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Kpis
import PelorinLink.Dashboard

// "Ajouter un instrument": the dial, chart and value cards with their live previews, the search
// narrowing the value cards. A card adds its instrument through the screen, which closes the
// sheet; "Fermer" or Escape close it without adding. Opens and closes with the screen's
// `showsPicker`; the search starts empty each time.
Popup {
    id: root

    property DashboardScreenModel model
    property KpiEngine engine: null

    objectName: "instrumentPicker"
    parent: Overlay.overlay
    anchors.centerIn: parent
    width: parent ? Math.min(960, parent.width - 40) : 960
    height: parent ? parent.height - 40 : 700
    modal: true
    padding: 0
    // Escape is the sheet's own shortcut below: it closes the sheet wherever the focus is.
    closePolicy: Popup.NoAutoClose
    Component.onCompleted: {
        if (root.model && root.model.showsPicker)
            root.open()
    }
    Connections {
        target: root.model
        function onShowsPickerChanged() {
            if (root.model.showsPicker)
                root.open()
            else
                root.close()
        }
    }
    onAboutToShow: {
        search.text = ""
        scroller.contentY = 0
    }
    onClosed: {
        if (root.model)
            root.model.showsPicker = false
    }

    InstrumentPickerModel {
        id: picker
        screen: root.model
        query: search.text
    }

    background: Rectangle {
        radius: 14
        color: Theme.palette.canvas
        border.width: 1
        border.color: Theme.palette.line
    }

    component Section: ColumnLayout {
        id: section
        property alias title: heading.text
        property list<instrumentPickerCard> cards
        property int minimumWidth: 150
        property InstrumentPickerModel picker
        property KpiEngine engine
        /** The scrolling view, whose visible part decides which previews are made. */
        property Flickable view
        /** Whether the cards have their places: before, every card would seem in view. */
        property bool placed: false
        readonly property int columnCount: Math.max(1, Math.floor((width + 12) / (minimumWidth + 12)))
        readonly property real cardWidth: (width - (columnCount - 1) * 12) / columnCount
        Layout.fillWidth: true
        spacing: 10
        PLEyebrow {
            id: heading
        }
        Flow {
            id: flow
            Layout.fillWidth: true
            spacing: 12
            onPositioningComplete: section.placed = true
            Repeater {
                model: section.cards
                delegate: PickerCard {
                    required property instrumentPickerCard modelData
                    required property int index
                    card: modelData
                    width: section.cardWidth
                    engine: section.engine
                    count: section.picker.counts[modelData.key] || 0
                    badgeText: section.picker.badgeText(count)
                    badgeName: section.picker.badgeAccessibleName(count)
                    inView: {
                        if (!section.placed || section.view.height <= 0)
                            return false
                        // In the view's content, which holds the sections below its margin.
                        const top = section.parent.y + section.y + flow.y + y
                        return top + height >= section.view.contentY && top <= section.view.contentY + section.view.height
                    }
                    onClicked: section.picker.pick(modelData.key)
                }
            }
        }
    }

    contentItem: ColumnLayout {
        spacing: 0

        Shortcut {
            sequences: [StandardKey.Cancel]
            enabled: root.visible
            context: Qt.WindowShortcut
            onActivated: root.close()
        }
        RowLayout {
            Layout.fillWidth: true
            Layout.margins: 14
            spacing: 8

            SheetButton {
                objectName: "pickerClose"
                text: qsTr("Fermer")
                onClicked: root.close()
            }
            Text {
                Layout.fillWidth: true
                text: qsTr("Ajouter un instrument")
                textFormat: Text.PlainText
                font: Theme.ui(15, Font.DemiBold)
                color: Theme.palette.ink
                horizontalAlignment: Text.AlignHCenter
            }
            Item {
                implicitWidth: 60
            }
        }
        PLInputFrame {
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            implicitHeight: 34
            radius: 8
            color: Theme.palette.panel
            input: search
            PLSymbol {
                id: lens
                anchors.left: parent.left
                anchors.leftMargin: 10
                anchors.verticalCenter: parent.verticalCenter
                name: "magnifyingglass"
                size: 13
                color: Theme.palette.inkMuted
            }
            TextInput {
                id: search
                objectName: "pickerSearch"
                anchors.fill: parent
                anchors.leftMargin: 32
                anchors.rightMargin: 10
                verticalAlignment: TextInput.AlignVCenter
                font: Theme.ui(13, Font.Normal)
                color: Theme.palette.ink
                selectionColor: Theme.palette.brand
                clip: true
                Accessible.name: qsTr("Rechercher un indicateur")
                Text {
                    anchors.fill: parent
                    verticalAlignment: Text.AlignVCenter
                    visible: search.text.length === 0
                    text: qsTr("Rechercher un indicateur")
                    textFormat: Text.PlainText
                    font: search.font
                    color: Theme.palette.inkMuted
                }
            }
        }
        Flickable {
            id: scroller
            objectName: "pickerScroller"
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentWidth: width
            contentHeight: content.implicitHeight + 32
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {}

            ColumnLayout {
                id: content
                x: 16
                y: 16
                width: scroller.width - 32
                spacing: 18

                Text {
                    Layout.fillWidth: true
                    text: qsTr("Cliquez sur un instrument pour l’ajouter à la page. Les aperçus montrent les données en direct.")
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font: Theme.ui(13, Font.Normal)
                    color: Theme.palette.inkMuted
                }
                Section {
                    objectName: "pickerDials"
                    picker: picker
                    engine: root.engine
                    view: scroller
                    title: qsTr("Cadrans")
                    cards: picker.dialCards
                }
                Section {
                    objectName: "pickerCharts"
                    picker: picker
                    engine: root.engine
                    view: scroller
                    title: qsTr("Graphiques")
                    minimumWidth: 200
                    cards: picker.chartCards
                }
                Section {
                    objectName: "pickerValues"
                    picker: picker
                    engine: root.engine
                    view: scroller
                    title: qsTr("Valeurs")
                    cards: picker.valueCards
                }
            }
        }
    }
}
