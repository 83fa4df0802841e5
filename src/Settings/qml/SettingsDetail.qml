import QtQuick
import QtQuick.Layouts
import QtQuick.Controls
import PelorinLink.Design
import PelorinLink.Settings

// The page of one settings section: its title, a header repeating its description (with the
// note that changes apply at once, for the panes that do), then its pane, made afresh each
// time the section is shown. A pane may push a page of its own over it (`push`), which a
// back button or `pop` takes away.
Rectangle {
    id: root
    objectName: "settingsDetail"

    property string sectionId
    property string title
    property string detail
    property bool appliesImmediately: false
    property var pages: []
    // the vessel whose identity page is pushed
    property string identityVesselId
    property string identityVesselName

    onSectionIdChanged: root.pages = []

    function push(component) {
        root.pages = root.pages.concat([component])
    }
    function pop() {
        root.pages = root.pages.slice(0, -1)
    }

    color: Theme.palette.canvas

    // Content longer than the page: the cue gets a strip of its own under the scrolling area,
    // where it covers no label.
    readonly property bool overflows: page.implicitHeight + 48 > root.height

    Flickable {
        id: scroller
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.bottomMargin: root.overflows ? 34 : 0
        visible: root.pages.length === 0
        contentWidth: width
        contentHeight: page.implicitHeight + 48
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: page
            // a readable column in a wide window, centred
            width: Math.min(scroller.width - 48, 720)
            x: (scroller.width - width) / 2
            y: 20
            spacing: 18

            Text {
                objectName: "detailTitle"
                Layout.fillWidth: true
                text: root.title
                textFormat: Text.PlainText
                font: Theme.display(20, Font.DemiBold)
                color: Theme.palette.ink
                wrapMode: Text.Wrap
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 6

                Text {
                    objectName: "detailDescription"
                    Layout.fillWidth: true
                    text: root.detail
                    textFormat: Text.PlainText
                    font: Theme.ui(13, Font.Normal)
                    color: Theme.palette.inkMuted
                    wrapMode: Text.Wrap
                }
                RowLayout {
                    objectName: "appliesNote"
                    visible: root.appliesImmediately
                    spacing: 6

                    PLSymbol {
                        name: "checkmark"
                        size: 11
                        color: Theme.palette.ok
                    }
                    Text {
                        text: "Les modifications sont appliquées automatiquement."
                        textFormat: Text.PlainText
                        font: Theme.ui(11, Font.Normal)
                        color: Theme.palette.ok
                    }
                }
            }
            Loader {
                objectName: "paneLoader"
                Layout.fillWidth: true
                sourceComponent: {
                    switch (root.sectionId) {
                    case "account": return account
                    case "appearance": return appearance
                    case "modules": return modules
                    case "sessions": return sessions
                    case "downloads": return downloads
                    case "wind": return wind
                    case "anchor": return anchor
                    case "map": return mapTrace
                    case "waypoints": return waypoints
                    case "indicators": return indicators
                    case "weather": return weatherStyles
                    case "models": return weatherModels
                    case "support": return support
                    case "about": return about
                    case "sharing": return sharing
                    case "device": return device
                    case "ais": return aisSource
                    default: return later
                    }
                }
            }
        }
    }
    PLScrollCue {
        objectName: "detailScrollCue"
        flickable: scroller
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottomMargin: 6
        visible: scroller.visible && more
    }

    // The page a pane pushed, over the section's page, with the way back.
    ColumnLayout {
        anchors.fill: parent
        visible: root.pages.length > 0
        spacing: 0

        PLSecondaryButtonStyle {
            objectName: "pageBack"
            Layout.fillWidth: false
            Layout.margins: 12
            text: "‹ " + root.title
            onClicked: root.pop()
        }
        Loader {
            Layout.fillWidth: true
            Layout.fillHeight: true
            active: root.pages.length > 0
            sourceComponent: root.pages.length > 0 ? root.pages[root.pages.length - 1] : null
        }
    }

    Component {
        id: account
        AccountSettings {
            onIdentityRequested: (vesselId, vesselName) => {
                root.identityVesselId = vesselId
                root.identityVesselName = vesselName
                root.push(identityPage)
            }
        }
    }
    Component {
        id: identityPage
        VesselIdentityForm {
            vesselId: root.identityVesselId
            vesselName: root.identityVesselName
        }
    }
    Component {
        id: appearance
        AppearanceSettings {}
    }
    Component {
        id: modules
        ModulesSettings {}
    }
    Component {
        id: sessions
        SessionBlocksSettings {}
    }
    Component {
        id: downloads
        DownloadsSettings {}
    }
    Component {
        id: wind
        BackupWindSettings {}
    }
    Component {
        id: mapTrace
        MapTraceSettings {}
    }
    Component {
        id: waypoints
        WaypointSettings {}
    }
    Component {
        id: indicators
        IndicatorSettings {}
    }
    Component {
        id: weatherStyles
        WeatherAppearanceSettings {}
    }
    Component {
        id: weatherModels
        WeatherModelsSettings {}
    }
    Component {
        id: anchor
        AnchorSettings {}
    }
    Component {
        id: support
        SupportSettings {}
    }
    Component {
        id: about
        AboutSettings {}
    }
    Component {
        id: sharing
        SharingSettings {}
    }
    Component {
        id: device
        TrackerSettings {}
    }
    Component {
        id: aisSource
        AISSourceSettings {}
    }
    // A section without a pane of its own.
    Component {
        id: later
        PLEmptyState {
            objectName: "paneLater"
            systemImage: "gearshape"
            title: root.title
            message: "Ce réglage sera disponible dans une prochaine version."
        }
    }
}
