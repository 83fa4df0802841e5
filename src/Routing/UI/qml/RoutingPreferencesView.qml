import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Routing.UI

// The routing preference sheet: a modal sheet over the window while `sheet` names a page
// ("sails", "polar", "weatherModels"; any other text opens nothing), with the page's title, "Fermer" (and Escape) and one
// scrolling column of the page's blocks. Every control writes into the routing store at once;
// closing only hides the sheet and emits `dismissed`, on which the host clears its page.
Popup {
    id: root

    property QtObject model
    property string sheet

    // Follows the store only while shown; its title is empty for a text that names no page.
    readonly property RoutingPreferences preferences: RoutingPreferences {
        store: root.visible ? root.model : null
        sheet: root.sheet
    }

    signal dismissed()

    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(760, parent ? parent.width - 32 : 760)
    height: Math.min(900, parent ? parent.height - 32 : 900)
    modal: true
    padding: 0
    // Escape is the sheet's own shortcut below: it closes the sheet wherever the focus is.
    closePolicy: Popup.NoAutoClose
    readonly property bool named: preferences.title.length > 0

    onNamedChanged: named ? open() : close()
    Component.onCompleted: if (named) open()
    onClosed: root.dismissed()

    background: Rectangle {
        radius: 12
        color: Theme.palette.canvas
        border.width: 1
        border.color: Theme.palette.line
    }
    contentItem: Loader {
        // A new page each time the sheet opens, on the page it opened on.
        active: root.visible
        sourceComponent: ColumnLayout {
            spacing: 0

            Shortcut {
                sequences: [StandardKey.Cancel]
                context: Qt.WindowShortcut
                onActivated: root.close()
            }
            RowLayout {
                Layout.fillWidth: true
                Layout.margins: 14

                Item {
                    Layout.preferredWidth: closeButton.implicitWidth
                }
                Text {
                    objectName: "sheetTitle"
                    Layout.fillWidth: true
                    text: root.preferences.title
                    textFormat: Text.PlainText
                    font: Theme.ui(14, Font.DemiBold)
                    color: Theme.palette.ink
                    horizontalAlignment: Text.AlignHCenter
                    elide: Text.ElideRight
                }
                Button {
                    id: closeButton
                    objectName: "sheetCloseButton"
                    text: "Fermer"
                    onClicked: root.close()
                }
            }
            Rectangle {
                Layout.fillWidth: true
                implicitHeight: 1
                color: Theme.palette.line
            }
            Flickable {
                id: scroller
                objectName: "sheetScroller"
                Layout.fillWidth: true
                Layout.fillHeight: true
                clip: true
                contentWidth: width
                contentHeight: page.implicitHeight + 32
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar {
                    policy: ScrollBar.AsNeeded
                }

                Loader {
                    id: page
                    objectName: "sheetPage"
                    x: 16
                    y: 16
                    width: scroller.width - 32
                    sourceComponent: root.sheet === "sails" ? sailsPage
                        : root.sheet === "polar" ? polarPage
                        : root.sheet === "weatherModels" ? weatherPage : null
                }
            }
            Component {
                id: sailsPage
                RtSailsPage {
                    preferences: root.preferences
                }
            }
            Component {
                id: polarPage
                RtCustomPolarPage {
                    preferences: root.preferences
                }
            }
            Component {
                id: weatherPage
                RtWeatherModelsPage {
                    preferences: root.preferences
                    store: root.model
                }
            }
        }
    }
}
