import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Waypoints

// The route plans tab of the library panel: the plans saved from routing, in library order,
// each opened in routing by its button; a right click renames, saves as GPX or deletes it,
// and Delete deletes the chosen one.
ColumnLayout {
    id: plansArea

    required property WaypointLibraryModel model
    property string chosenId

    spacing: 0

    Text {
        objectName: "planNotice"
        visible: text.length > 0
        Layout.fillWidth: true
        Layout.margins: 12
        text: plansArea.model.notice
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: Theme.ui(12, Font.Medium)
        color: Theme.palette.warn
    }
    PLEmptyState {
        objectName: "plansEmpty"
        visible: plans.count === 0
        Layout.fillWidth: true
        systemImage: "point.topleft.down.to.point.bottomright.curvepath"
        title: "Aucun plan de route"
        message: "Enregistrez un parcours depuis le Routage pour le retrouver ici."
    }
    Item {
        visible: plans.count === 0
        Layout.fillHeight: true
    }
    ListView {
        id: plans
        objectName: "planList"
        visible: count > 0
        Layout.fillWidth: true
        Layout.fillHeight: true
        clip: true
        focus: true
        activeFocusOnTab: true
        boundsBehavior: Flickable.StopAtBounds
        model: plansArea.model.plans
        ScrollBar.vertical: ScrollBar {
        }
        Keys.onDeletePressed: event => {
            if (plansArea.chosenId.length > 0)
                plansArea.model.deletePlans([plansArea.chosenId])
            event.accepted = true
        }

        delegate: Rectangle {
            id: planRow

            required property string planId
            required property string name
            required property string detail
            required property string openLabel

            objectName: "planRow_" + planRow.planId
            width: plans.width
            implicitHeight: planColumn.implicitHeight + 20
            color: plansArea.chosenId === planRow.planId ? Theme.palette.panelAlt : "transparent"

            MouseArea {
                anchors.fill: parent
                acceptedButtons: Qt.LeftButton | Qt.RightButton
                onClicked: mouse => {
                    plans.forceActiveFocus()
                    plansArea.chosenId = planRow.planId
                    if (mouse.button === Qt.RightButton)
                        planMenu.popup()
                }
            }
            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: 12
                anchors.rightMargin: 6
                spacing: 8

                ColumnLayout {
                    id: planColumn
                    Layout.fillWidth: true
                    spacing: 2

                    Text {
                        objectName: "planName"
                        Layout.fillWidth: true
                        text: planRow.name
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        maximumLineCount: 4
                        elide: Text.ElideRight
                        font: Theme.ui(14, Font.DemiBold)
                        color: Theme.palette.ink
                    }
                    Text {
                        objectName: "planDetail"
                        Layout.fillWidth: true
                        text: planRow.detail
                        textFormat: Text.PlainText
                        maximumLineCount: 1
                        elide: Text.ElideRight
                        font: Theme.ui(11, Font.Normal)
                        color: Theme.palette.inkMuted
                    }
                }
                ZoneIconButton {
                    objectName: "planOpen"
                    symbol: "arrow.up.forward.app"
                    Accessible.name: planRow.openLabel
                    onClicked: plansArea.model.openPlan(planRow.planId)
                }
            }
            Rectangle {
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                anchors.leftMargin: 12
                height: 1
                color: Theme.palette.line
            }
            Menu {
                id: planMenu
                objectName: "planMenu"

                MenuItem {
                    text: "&Ouvrir dans le Routage"
                    onTriggered: plansArea.model.openPlan(planRow.planId)
                }
                MenuItem {
                    text: "&Renommer"
                    onTriggered: plansArea.model.beginRenamePlan(planRow.planId)
                }
                MenuItem {
                    text: "&Partager en GPX"
                    onTriggered: plansArea.model.sharePlan(planRow.planId)
                }
                MenuItem {
                    objectName: "planDelete"
                    text: "&Supprimer"
                    destructive: true
                    onTriggered: plansArea.model.deletePlans([planRow.planId])
                }
            }
        }
    }
}
