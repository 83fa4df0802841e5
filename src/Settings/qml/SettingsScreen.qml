import QtQuick
import QtQuick.Layouts
import QtQuick.Controls
import PelorinLink.Design
import PelorinLink.Auth
import PelorinLink.Waypoints
import PelorinLink.Settings

// The settings window's content: the sidebar (the search field, the sections in their three
// groups or the search results, and sign-out while signed in) beside the detail column (the
// chosen section's page), the two apart at a handle that widens the sidebar from 210 points.
Rectangle {
    id: root
    objectName: "settingsScreen"

    readonly property alias model: screen
    property real sidebarWidth: 240
    readonly property real minimumSidebarWidth: 210
    property bool confirmLogout: false

    color: Theme.palette.canvas

    SettingsScreenModel {
        id: screen
    }

    Rectangle {
        id: sidebar
        objectName: "settingsSidebar"
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        width: Math.max(root.minimumSidebarWidth, Math.min(root.sidebarWidth, root.width - 320))
        color: Theme.palette.panel

        ColumnLayout {
            anchors.fill: parent
            anchors.topMargin: 16
            spacing: 10

            Text {
                Layout.leftMargin: 16
                text: "Réglages"
                textFormat: Text.PlainText
                font: Theme.display(18, Font.DemiBold)
                color: Theme.palette.ink
            }
            ZoneTextField {
                id: search
                objectName: "settingsSearch"
                Layout.fillWidth: true
                Layout.leftMargin: 12
                Layout.rightMargin: 12
                placeholder: "Rechercher un réglage…"
                text: screen.query
                Accessible.name: "Rechercher un réglage"
                onEdited: text => screen.query = text
            }
            Flickable {
                id: list
                objectName: "sidebarList"
                // an empty result shows its message alone: no rows, so no cue either
                visible: !(screen.searching && screen.resultCount === 0)
                Layout.fillWidth: true
                Layout.fillHeight: true
                contentWidth: width
                contentHeight: rows.implicitHeight + 12
                boundsBehavior: Flickable.StopAtBounds
                clip: true
                ScrollBar.vertical: ScrollBar {}

                Column {
                    id: rows
                    x: 8
                    width: list.width - 16
                    spacing: 1

                    Repeater {
                        model: screen.rows

                        // a group's title or a section, as the row says
                        delegate: Item {
                            id: entry

                            required property settingsSidebarRow modelData

                            width: rows.width
                            implicitHeight: modelData.header ? groupTitle.implicitHeight : row.implicitHeight
                            height: implicitHeight

                            Text {
                                id: groupTitle
                                objectName: "groupHeader"
                                width: entry.width
                                topPadding: 10
                                bottomPadding: 4
                                leftPadding: 8
                                visible: entry.modelData.header
                                text: entry.modelData.title
                                textFormat: Text.PlainText
                                font: Theme.ui(11, Font.DemiBold)
                                color: Theme.palette.inkMuted
                                elide: Text.ElideRight
                            }
                            PLButtonBase {
                                id: row

                                readonly property settingsSidebarRow section: entry.modelData
                                readonly property bool selected: screen.selection === section.id

                                objectName: "sectionRow_" + section.id
                                visible: !section.header
                                width: entry.width
                                implicitHeight: Math.max(32, label.implicitHeight + 12)
                                hoverEnabled: true
                                Accessible.role: Accessible.ListItem
                                Accessible.name: section.title
                                Accessible.selected: selected
                                onClicked: screen.selection = section.id

                                background: Rectangle {
                                    radius: 6
                                    color: row.selected ? Qt.rgba(Theme.palette.brand.r, Theme.palette.brand.g, Theme.palette.brand.b, 0.14)
                                                        : row.hovered ? Theme.palette.panelAlt : "transparent"
                                }
                                contentItem: RowLayout {
                                    spacing: 10

                                    Item {
                                        Layout.alignment: Qt.AlignTop
                                        Layout.topMargin: 1
                                        implicitWidth: 22
                                        implicitHeight: 16

                                        PLSymbol {
                                            anchors.centerIn: parent
                                            name: row.section.systemImage
                                            size: 14
                                            color: row.selected ? Theme.palette.brand : Theme.palette.ink
                                        }
                                    }
                                    ColumnLayout {
                                        id: label
                                        Layout.fillWidth: true
                                        spacing: 2

                                        Text {
                                            Layout.fillWidth: true
                                            text: row.section.title
                                            textFormat: Text.PlainText
                                            font: Theme.ui(13, row.selected ? Font.DemiBold : Font.Normal)
                                            color: row.selected ? Theme.palette.brand : Theme.palette.ink
                                            elide: Text.ElideRight
                                        }
                                        Text {
                                            objectName: "rowDetail"
                                            Layout.fillWidth: true
                                            visible: screen.searching
                                            text: row.section.detail
                                            textFormat: Text.PlainText
                                            font: Theme.ui(11, Font.Normal)
                                            color: Theme.palette.inkMuted
                                            wrapMode: Text.Wrap
                                            maximumLineCount: 2
                                            elide: Text.ElideRight
                                        }
                                    }
                                }
                            }
                        }
                    }
                    // Sign-out closes the grouped list while signed in; never among results.
                    PLButtonBase {
                        id: signOut
                        objectName: "signOutButton"
                        visible: !screen.searching && Account.hasUser
                        width: rows.width
                        implicitHeight: 34
                        hoverEnabled: true
                        Accessible.name: "Se déconnecter"
                        onClicked: root.confirmLogout = true

                        background: Rectangle {
                            radius: 6
                            color: signOut.hovered ? Theme.palette.panelAlt : "transparent"
                        }
                        contentItem: RowLayout {
                            spacing: 10

                            // in the column of the sections' symbols
                            Item {
                                implicitWidth: 22
                                implicitHeight: 16

                                PLSymbol {
                                    anchors.centerIn: parent
                                    name: "rectangle.portrait.and.arrow.right"
                                    size: 14
                                    color: Theme.palette.danger
                                }
                            }
                            Text {
                                Layout.fillWidth: true
                                text: "Se déconnecter"
                                textFormat: Text.PlainText
                                font: Theme.ui(13, Font.Medium)
                                color: Theme.palette.danger
                            }
                        }
                    }
                }
            }
            // "À propos" and the sign-out lie below the fold of a short window: the cue says so,
            // in a strip of its own under the list, where it covers no row
            Item {
                Layout.fillWidth: true
                implicitHeight: 28
                visible: list.visible

                PLScrollCue {
                    objectName: "sidebarScrollCue"
                    flickable: list
                    anchors.centerIn: parent
                }
            }
            PLEmptyState {
                id: noResults
                objectName: "noResults"
                visible: screen.searching && screen.resultCount === 0
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignTop
                systemImage: "magnifyingglass"
                title: "Aucun résultat pour « " + screen.query + " »"
                message: "Vérifiez l’orthographe ou essayez une autre recherche."
            }
            // the message keeps together under the field; the rest of the column stays empty
            Item {
                visible: noResults.visible
                Layout.fillHeight: true
            }
        }
    }

    // The handle between the columns: a hairline, wider to the pointer.
    Rectangle {
        id: handle
        objectName: "splitHandle"
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        x: sidebar.width
        width: 1
        color: handleArea.containsMouse || handleArea.pressed ? Theme.palette.lineStrong : Theme.palette.line

        MouseArea {
            id: handleArea
            anchors.fill: parent
            anchors.leftMargin: -3
            anchors.rightMargin: -3
            hoverEnabled: true
            cursorShape: Qt.SplitHCursor
            onPositionChanged: mouse => {
                if (pressed)
                    root.sidebarWidth = Math.max(root.minimumSidebarWidth, mapToItem(root, mouse.x, 0).x)
            }
        }
    }

    Item {
        id: detailColumn
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.left: handle.right
        anchors.right: parent.right

        Loader {
            anchors.fill: parent
            active: screen.selection.length > 0
            sourceComponent: SettingsDetail {
                sectionId: screen.selection
                title: screen.selectedTitle
                detail: screen.selectedDetail
                appliesImmediately: screen.selectedAppliesImmediately
            }
        }
        PLEmptyState {
            objectName: "settingsEmptyState"
            visible: screen.selection.length === 0
            anchors.centerIn: parent
            width: Math.min(parent.width, 420)
            systemImage: "gearshape"
            title: "Réglages"
            message: "Personnalisez votre navigation et gérez votre bateau."
        }
    }

    // over the whole window, whichever holds the settings
    PLConfirmSheet {
        dialogName: "signOutConfirm"
        isPresented: root.confirmLogout
        title: "Se déconnecter ?"
        message: "Le suivi s’arrête et les données hors ligne de ce compte sont retirées de l’appareil."
        confirmTitle: "Se déconnecter"
        confirmTone: PLTone.Danger
        cancelTitle: "Annuler"
        onDismissed: root.confirmLogout = false
        onConfirmed: Account.logout()
    }
}
