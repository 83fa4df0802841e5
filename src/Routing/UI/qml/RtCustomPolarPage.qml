import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Routing.UI

// The custom polar page of the preference sheet: the chosen boat, the switch, and while it is
// on the speed matrix by TWS and TWA with its diagram, side by side when both fit the width,
// else stacked. A committed cell is written into the boat's custom matrix at once.
ColumnLayout {
    id: root

    required property QtObject preferences
    readonly property var page: preferences.polarPage
    readonly property real tableWidth: tableContent.implicitWidth + 12
    readonly property bool sideBySide: preferences.polarSideBySide(tableWidth, width)

    spacing: 14

    RtHint {
        objectName: "polarBoatLine"
        text: root.page.boatLine ?? ""
    }
    RowLayout {
        Layout.fillWidth: true

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2

            Text {
                text: "Personnalisation de la polaire"
                textFormat: Text.PlainText
                font: Theme.ui(13, Font.Bold)
                color: Theme.palette.ink
            }
            RtHint {
                text: "La matrice personnalisée remplacera la polaire d’origine lors des prochains calculs."
            }
        }
        PLSwitch {
            objectName: "polarSwitch"
            Accessible.name: "Personnalisation de la polaire"
            enabled: root.page.switchEnabled ?? false
            checked: root.page.enabled ?? false
            onToggled: root.preferences.setCustomPolarEnabled(checked)
        }
    }
    RtHint {
        objectName: "polarPlaceholder"
        Layout.topMargin: 24
        Layout.bottomMargin: 24
        visible: root.page.content !== "editor"
        horizontalAlignment: Text.AlignHCenter
        text: root.page.content === "loading"
            ? "Chargement de la matrice de polaire…"
            : "Activez la personnalisation pour modifier la matrice TWS / TWA de cette polaire."
    }
    GridLayout {
        objectName: "polarEditor"
        Layout.fillWidth: true
        visible: root.page.content === "editor"
        flow: root.sideBySide ? GridLayout.LeftToRight : GridLayout.TopToBottom
        columns: root.sideBySide ? 2 : 1
        rows: root.sideBySide ? 1 : 2
        columnSpacing: 16
        rowSpacing: 12

        Flickable {
            id: table
            objectName: "polarTable"
            Layout.alignment: Qt.AlignTop
            Layout.fillWidth: !root.sideBySide
            Layout.preferredWidth: root.sideBySide ? root.tableWidth : -1
            Layout.preferredHeight: Math.min(460, tableContent.implicitHeight + 12)
            contentWidth: root.tableWidth
            contentHeight: tableContent.implicitHeight + 12
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            // shown for as long as there is more to scroll to: the cue that more columns follow
            ScrollBar.vertical: ScrollBar {
                policy: table.contentHeight > table.height ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded
            }
            ScrollBar.horizontal: ScrollBar {
                objectName: "polarTableHorizontalBar"
                policy: table.contentWidth > table.width ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded
            }

            RtPolarTable {
                id: tableContent
                page: root.page
                preferences: root.preferences
            }
            // the TWS labels pinned to the left edge while the speeds scroll sideways
            Rectangle {
                objectName: "polarPinnedLabels"
                x: table.contentX
                z: 1
                visible: table.contentX > 0
                width: tableContent.x + tableContent.labelWidth + 2
                height: tableContent.y + tableContent.height
                color: Theme.palette.canvas

                Column {
                    x: tableContent.x
                    y: tableContent.y
                    spacing: tableContent.rowSpacing
                    Text {
                        width: tableContent.labelWidth
                        height: tableContent.headerHeight
                        text: "TWS \\ TWA"
                        textFormat: Text.PlainText
                        font: Theme.mono(10, Font.Medium)
                        color: Theme.palette.inkMuted
                    }
                    Repeater {
                        model: tableContent.speeds
                        delegate: Text {
                            required property string modelData
                            objectName: "polarPinnedLabel"
                            width: tableContent.labelWidth
                            height: tableContent.rowHeight
                            verticalAlignment: Text.AlignVCenter
                            text: modelData
                            textFormat: Text.PlainText
                            font: Theme.mono(10, Font.Medium)
                            color: Theme.palette.inkMuted
                        }
                    }
                }
            }
        }
        Item {
            objectName: "polarDiagramBox"
            Layout.alignment: Qt.AlignTop
            Layout.fillWidth: !root.sideBySide
            Layout.preferredWidth: root.sideBySide ? 300 : -1
            Layout.preferredHeight: root.sideBySide ? 480 : 420

            // A new diagram, with nothing picked, whenever the arrangement changes.
            Loader {
                anchors.fill: parent
                active: root.page.content === "editor"
                sourceComponent: root.sideBySide ? diagram : diagram2
            }
        }
    }
    RowLayout {
        Layout.fillWidth: true
        visible: root.page.content === "editor"

        RtHint {
            text: "Les modifications sont utilisées dès le prochain calcul de routage."
        }
        Button {
            objectName: "restorePolarButton"
            text: "Restaurer l’origine"
            onClicked: root.preferences.restorePolar()
        }
    }
    Component {
        id: diagram
        RtPolarDiagramView {
            page: root.page
        }
    }
    Component {
        id: diagram2
        RtPolarDiagramView {
            page: root.page
        }
    }
}
