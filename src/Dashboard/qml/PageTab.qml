import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Dashboard

// One page's tab: its name selects it, a double click renames it; the active tab carries the
// page menu, also on a secondary click.
Rectangle {
    id: root

    required property dashboardPageTab modelData
    required property int index
    property DashboardScreenModel model
    readonly property bool active: root.modelData.id === root.model.activePageId

    signal renameAsked(string id, string name)
    signal deleteAsked()

    objectName: "pageTab-" + root.modelData.id
    implicitWidth: row.implicitWidth
    implicitHeight: 36
    radius: height / 2
    color: root.active ? Theme.palette.ink : "transparent"

    RowLayout {
        id: row
        anchors.fill: parent
        spacing: 2

        PLButtonBase {
            implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset, implicitContentWidth + leftPadding + rightPadding)
            implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset, implicitContentHeight + topPadding + bottomPadding)
            objectName: "pageTabButton"
            Layout.fillHeight: true
            leftPadding: 14
            focusRadius: height / 2
            rightPadding: root.active ? 2 : 14
            text: root.modelData.name
            Accessible.name: text
            onClicked: root.model.select(root.modelData.id)
            contentItem: Text {
                text: root.modelData.name
                font: Theme.ui(13, Font.DemiBold)
                color: root.active ? Theme.palette.onBrand : Theme.palette.inkMuted
                verticalAlignment: Text.AlignVCenter
                maximumLineCount: 1
            }
            TapHandler {
                onDoubleTapped: root.renameAsked(root.modelData.id, root.modelData.name)
            }
        }
        PLButtonBase {
            implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset, implicitContentHeight + topPadding + bottomPadding)
            objectName: "pageOptionsButton"
            visible: root.active
            implicitWidth: 30
            focusRadius: height / 2
            Layout.fillHeight: true
            text: qsTr("Options de la page %1").arg(root.modelData.name)
            Accessible.name: text
            onClicked: pageMenu.popup()
            contentItem: PLSymbol {
                name: "ellipsis"
                size: 13
                color: Theme.palette.onBrand
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
        }
    }

    TapHandler {
        acceptedButtons: Qt.RightButton
        enabled: root.active
        onTapped: pageMenu.popup()
    }

    Menu {
        id: pageMenu
        objectName: "pageMenu"
        MenuItem {
            text: root.model.layoutEditing ? qsTr("Terminer la disposition") : qsTr("Modifier la disposition")
            onTriggered: root.model.layoutEditing = !root.model.layoutEditing
        }
        MenuItem {
            visible: root.model.activePageIsAuto
            height: visible ? implicitHeight : 0
            enabled: false
            text: qsTr("Cette page suit Réglages › Instruments & indicateurs. Y ajouter ou déplacer un instrument la rend personnalisée.")
        }
        MenuSeparator {}
        MenuItem {
            text: qsTr("&Renommer")
            onTriggered: root.renameAsked(root.modelData.id, root.modelData.name)
        }
        MenuItem {
            text: qsTr("&Dupliquer")
            onTriggered: root.model.duplicatePage(root.modelData.id)
        }
        MenuItem {
            text: qsTr("Déplacer à &gauche")
            enabled: root.index > 0
            onTriggered: root.model.movePage(root.modelData.id, -1)
        }
        MenuItem {
            text: qsTr("Déplacer à d&roite")
            enabled: root.index < root.model.pages.length - 1
            onTriggered: root.model.movePage(root.modelData.id, 1)
        }
        MenuSeparator {}
        MenuItem {
            text: qsTr("&Supprimer la page")
            destructive: true
            enabled: root.model.pages.length >= 2
            onTriggered: root.deleteAsked()
        }
    }
}
