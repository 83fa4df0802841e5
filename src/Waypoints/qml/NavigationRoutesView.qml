import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Engine
import PelorinLink.Waypoints

// The "Routes envoyées" panel of the navigation screen: the routes sent from routing, each
// followed or not, shown or hidden, with its metrics switch, its detail, its menu (rename,
// frame on the map, point aimed at, removal). The detail opens as a sheet over the window.
Rectangle {
    id: root

    property MapEngine engine
    property NavigationRoutesModel model: NavigationRoutesModel {}
    /** The route being renamed ("" when none) and the text of the rename field. */
    property string renamingId
    property string renameText

    color: Theme.palette.panel
    Binding {
        target: root.model
        property: "engine"
        value: root.engine
    }

    function beginRename(routeId, name) {
        root.renameText = name
        root.renamingId = routeId
        renameAlert.open()
    }
    function commitRename() {
        if (root.renamingId.length > 0)
            root.model.rename(root.renamingId, root.renameText)
        root.renamingId = ""
        renameAlert.close()
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.margins: 12
            spacing: 8

            PLSymbol {
                name: "point.topleft.down.to.point.bottomright.curvepath"
                size: 16
                color: Theme.palette.ok
            }
            Text {
                objectName: "routesTitle"
                Layout.fillWidth: true
                // the title keeps its words; the button beside it gives up its label first
                Layout.minimumWidth: implicitWidth
                text: "Routes envoyées"
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font: Theme.ui(14, Font.DemiBold)
                color: Theme.palette.ink
            }
            ZoneIconButton {
                objectName: "routesOpenRouting"
                Layout.minimumWidth: 32
                Layout.preferredWidth: implicitWidth
                Layout.fillWidth: false
                text: "Ouvrir le Routage"
                font: Theme.ui(12, Font.Medium)
                LayoutMirroring.enabled: true
                LayoutMirroring.childrenInherit: true
                symbol: "chevron.right"
                symbolSize: 12
                onClicked: root.model.openRouting()
            }
        }
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: Theme.palette.line
        }
        Text {
            objectName: "routesEmpty"
            Layout.fillWidth: true
            Layout.margins: 14
            visible: root.model.empty
            text: "Aucune route. Depuis Routage, utilisez « Envoyer dans Navigation »."
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            font: Theme.ui(13, Font.Normal)
            color: Theme.palette.inkMuted
        }
        ListView {
            id: routeList
            objectName: "routesList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: !root.model.empty
            clip: true
            model: root.model
            activeFocusOnTab: true
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {}
            Keys.onDeletePressed: root.model.removeFollowed()

            delegate: Rectangle {
                id: row

                required property int index
                required property string routeId
                required property string name
                required property string summary
                required property string routeColor
                required property bool followed
                required property bool shown
                required property bool expired
                required property int pointCount

                objectName: "routeRow_" + row.routeId
                width: ListView.view.width
                implicitHeight: 52
                color: row.followed ? Qt.rgba(Theme.palette.brand.r, Theme.palette.brand.g, Theme.palette.brand.b, 0.08) : "transparent"

                MouseArea {
                    anchors.fill: parent
                    acceptedButtons: Qt.RightButton
                    onClicked: mouse => routeMenu.popup()
                }
                RowLayout {
                    anchors.fill: parent
                    anchors.leftMargin: 10
                    anchors.rightMargin: 6
                    anchors.topMargin: 4
                    anchors.bottomMargin: 4
                    spacing: 0

                    PLFocusItem {
                        objectName: "routeFollow"
                        Layout.fillWidth: true
                        Layout.fillHeight: true
                        activeFocusOnTab: true
                        Accessible.role: Accessible.Button
                        Accessible.name: (row.followed ? "Ne plus suivre " : "Suivre ") + row.name
                        Accessible.checked: row.followed
                        Keys.onSpacePressed: root.model.toggleFollow(row.routeId)
                        Keys.onReturnPressed: root.model.toggleFollow(row.routeId)
                        RowLayout {
                            anchors.fill: parent
                            spacing: 8
                            Rectangle {
                                objectName: "routeCapsule"
                                implicitWidth: 4
                                implicitHeight: 30
                                radius: 2
                                color: row.routeColor
                            }
                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: 2
                                Text {
                                    objectName: "routeName"
                                    Layout.fillWidth: true
                                    text: row.name
                                    textFormat: Text.PlainText
                                    maximumLineCount: 1
                                    elide: Text.ElideRight
                                    font: Theme.ui(13, Font.DemiBold)
                                    color: Theme.palette.ink
                                }
                                RowLayout {
                                    Layout.fillWidth: true
                                    spacing: 6
                                    Rectangle {
                                        objectName: "routeExpired"
                                        visible: row.expired
                                        implicitWidth: expiredText.implicitWidth + 10
                                        implicitHeight: expiredText.implicitHeight + 2
                                        radius: height / 2
                                        color: Qt.rgba(Theme.palette.warn.r, Theme.palette.warn.g, Theme.palette.warn.b, 0.12)
                                        Text {
                                            id: expiredText
                                            anchors.centerIn: parent
                                            text: "Périmé"
                                            textFormat: Text.PlainText
                                            font: Theme.ui(10, Font.DemiBold)
                                            color: Theme.palette.warn
                                        }
                                    }
                                    Text {
                                        objectName: "routeSummary"
                                        Layout.fillWidth: true
                                        text: row.summary
                                        textFormat: Text.PlainText
                                        maximumLineCount: 1
                                        elide: Text.ElideRight
                                        font: Theme.ui(11, Font.Normal)
                                        color: Theme.palette.inkMuted
                                    }
                                }
                            }
                        }
                        MouseArea {
                            anchors.fill: parent
                            cursorShape: Qt.PointingHandCursor
                            acceptedButtons: Qt.LeftButton | Qt.RightButton
                            onClicked: mouse => {
                                if (mouse.button === Qt.RightButton)
                                    routeMenu.popup()
                                else
                                    root.model.toggleFollow(row.routeId)
                            }
                        }
                    }
                    ZoneIconButton {
                        objectName: "routeDetail"
                        implicitWidth: 30
                        implicitHeight: 36
                        symbol: "list.bullet.rectangle"
                        tint: Theme.palette.ink
                        Accessible.name: "Détail de " + row.name
                        ToolTip.text: "Détail : roadbook, avance / retard, résumé"
                        ToolTip.visible: hovered
                        onClicked: root.model.openDetail(row.routeId)
                    }
                    ZoneIconButton {
                        objectName: "routeVisibility"
                        implicitWidth: 30
                        implicitHeight: 36
                        symbol: row.shown ? "eye" : "eye.slash"
                        tint: row.shown ? row.routeColor : Theme.palette.inkMuted
                        Accessible.name: (row.shown ? "Masquer " : "Afficher ") + row.name
                        onClicked: root.model.toggleVisible(row.routeId)
                    }
                    ZoneIconButton {
                        objectName: "routeMetrics"
                        implicitWidth: 30
                        implicitHeight: 36
                        enabled: row.followed
                        symbol: "gauge.with.dots.needle.33percent"
                        tint: row.followed && root.model.metricsOpen ? Theme.palette.brand : Theme.palette.inkMuted
                        Accessible.name: "Afficher les métriques de la route"
                        ToolTip.text: row.followed ? "Métriques de la route à l’instant de la timeline"
                                                   : "Suivez cette route pour voir ses métriques"
                        ToolTip.visible: hovered
                        onClicked: root.model.toggleMetrics()
                    }
                    ZoneIconButton {
                        objectName: "routeRemove"
                        implicitWidth: 30
                        implicitHeight: 36
                        symbol: "trash"
                        tint: Theme.palette.danger
                        Accessible.name: "Retirer " + row.name + " de Navigation"
                        onClicked: root.model.remove(row.routeId)
                    }
                }

                Menu {
                    id: routeMenu
                    objectName: "routeMenu"

                    MenuItem {
                        text: row.followed ? "Ne plus &suivre" : "&Suivre"
                        onTriggered: root.model.toggleFollow(row.routeId)
                    }
                    MenuItem {
                        text: "&Détail"
                        onTriggered: root.model.openDetail(row.routeId)
                    }
                    MenuItem {
                        text: "&Renommer"
                        onTriggered: root.beginRename(row.routeId, row.name)
                    }
                    MenuItem {
                        objectName: "routeFrame"
                        text: "&Cadrer la route"
                        onTriggered: root.model.frame(row.routeId)
                    }
                    Menu {
                        id: targetMenu
                        title: "&Point visé"
                        // The points are listed only while the menu is open: a route may hold thousands.
                        property var labels: []
                        onAboutToShow: targetMenu.labels = root.model.pointLabels(row.routeId)
                        onClosed: targetMenu.labels = []

                        MenuItem {
                            text: "&Automatique"
                            onTriggered: root.model.setTarget(row.routeId, -1)
                        }
                        Instantiator {
                            model: targetMenu.labels
                            delegate: MenuItem {
                                required property int index
                                required property string modelData
                                text: modelData
                                onTriggered: root.model.setTarget(row.routeId, index)
                            }
                            onObjectAdded: (index, object) => targetMenu.insertItem(index + 1, object)
                            onObjectRemoved: (index, object) => targetMenu.removeItem(object)
                        }
                    }
                    MenuItem {
                        text: "Retirer de &Navigation"
                        destructive: true
                        onTriggered: root.model.remove(row.routeId)
                    }
                }
            }
        }
    }

    Popup {
        id: renameAlert
        objectName: "routeRenameAlert"
        parent: Overlay.overlay
        anchors.centerIn: parent
        width: 320
        modal: true
        padding: 16
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
        onClosed: root.renamingId = ""
        onOpened: renameField.input.forceActiveFocus()

        contentItem: ColumnLayout {
            spacing: 12

            Text {
                Layout.fillWidth: true
                text: "Renommer la route"
                textFormat: Text.PlainText
                font: Theme.ui(15, Font.DemiBold)
                color: Theme.palette.ink
                horizontalAlignment: Text.AlignHCenter
            }
            ZoneTextField {
                id: renameField
                objectName: "routeRenameField"
                Layout.fillWidth: true
                text: root.renameText
                placeholder: "Nom"
                Accessible.name: "Nom"
                onEdited: text => root.renameText = text
                onAccepted: root.commitRename()
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 8

                PLSecondaryButtonStyle {
                    objectName: "routeRenameCancel"
                    text: "Annuler"
                    onClicked: renameAlert.close()
                }
                PLPrimaryButtonStyle {
                    objectName: "routeRenameConfirm"
                    text: "Renommer"
                    onClicked: root.commitRename()
                }
            }
        }
    }

    Popup {
        id: detailSheet
        objectName: "routeDetailSheet"
        parent: Overlay.overlay
        anchors.centerIn: parent
        width: parent ? Math.min(Math.max(640, parent.width * 0.7), parent.width - 24) : 640
        height: parent ? Math.min(Math.max(560, parent.height * 0.85), parent.height - 24) : 560
        modal: true
        padding: 0
        closePolicy: Popup.CloseOnEscape
        onClosed: root.model.closeDetail()
        Component.onCompleted: {
            if (root.model.detailOpen)
                open()
        }

        background: Rectangle {
            radius: 12
            color: Theme.palette.canvas
            border.width: 1
            border.color: Theme.palette.line
        }
        contentItem: Loader {
            // A new detail, starting on its first tab, each time the sheet opens.
            active: detailSheet.visible
            sourceComponent: RouteDetailView {
                routeId: root.model.detailRouteId
                engine: root.engine
                model: root.model.detailModel()
                onDismissed: root.model.closeDetail()
            }
        }
    }
    Connections {
        target: root.model
        function onDetailChanged() {
            if (root.model.detailOpen)
                detailSheet.open()
            else
                detailSheet.close()
        }
    }
}
