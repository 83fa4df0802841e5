import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Routing

// The routes list of the routing results: a header with the compare button, the hint bar of
// compare mode, the store's words when a delete or rename was refused, then one row per route
// of the latest calculation and per saved routing, earliest arrival first. Everything shown
// and done comes from `list`, a RoutingRoutesListModel.
Item {
    id: root

    property RoutingRoutesListModel list

    implicitHeight: column.implicitHeight

    ColumnLayout {
        id: column
        anchors.fill: parent
        spacing: 8

        RowLayout {
            Layout.fillWidth: true
            PLEyebrow {
                text: "Routages"
            }
            Item {
                Layout.fillWidth: true
            }
            PLButtonBase {
                id: compareButton
                objectName: "compareButton"
                enabled: root.list.compareEnabled
                implicitWidth: implicitContentWidth + leftPadding + rightPadding
                implicitHeight: implicitContentHeight + topPadding + bottomPadding
                padding: 6
                leftPadding: 10
                rightPadding: 10
                opacity: enabled ? (down ? 0.7 : 1) : 0.4
                focusPolicy: Qt.TabFocus
                text: root.list.compareLabel
                Accessible.name: text
                ToolTip.visible: hovered
                ToolTip.text: root.list.compareHelp
                onClicked: root.list.pressCompare()
                contentItem: Row {
                    spacing: 4
                    PLSymbol {
                        name: "arrow.up.arrow.down"
                        size: 10
                        color: Theme.palette.brand
                        anchors.verticalCenter: parent.verticalCenter
                    }
                    Text {
                        text: compareButton.text
                        textFormat: Text.PlainText
                        font: Theme.ui(10, Font.Bold)
                        color: Theme.palette.brand
                        anchors.verticalCenter: parent.verticalCenter
                    }
                }
                background: Rectangle {
                    radius: 6
                    color: compareButton.hovered ? Theme.palette.panelAlt : "transparent"
                    border.width: 1
                    border.color: Theme.palette.line
                }
            }
        }

        Rectangle {
            objectName: "compareHint"
            visible: root.list.compareMode
            Layout.fillWidth: true
            implicitHeight: hint.implicitHeight + 16
            radius: 8
            color: Qt.alpha(Theme.palette.brand, 0.05)
            RowLayout {
                id: hint
                anchors.fill: parent
                anchors.margins: 8
                Text {
                    Layout.fillWidth: true
                    text: "Cochez au moins 2 routages."
                    textFormat: Text.PlainText
                    font: Theme.ui(11, Font.Normal)
                    color: Theme.palette.inkMuted
                    elide: Text.ElideRight
                }
                PLButtonBase {
                    id: cancelCompare
                    objectName: "cancelCompare"
                    text: "Annuler"
                    padding: 2
                    implicitWidth: implicitContentWidth + leftPadding + rightPadding
                    implicitHeight: implicitContentHeight + topPadding + bottomPadding
                    focusPolicy: Qt.TabFocus
                    onClicked: root.list.cancelCompare()
                    contentItem: Text {
                        text: cancelCompare.text
                        textFormat: Text.PlainText
                        font: Theme.ui(11, Font.Bold)
                        color: Theme.palette.brand
                    }
                }
            }
        }

        Rectangle {
            objectName: "listNotice"
            visible: root.list.notice.length > 0
            Layout.fillWidth: true
            implicitHeight: noticeRow.implicitHeight + 16
            radius: 8
            color: Qt.alpha(Theme.palette.danger, 0.1)
            RowLayout {
                id: noticeRow
                anchors.fill: parent
                anchors.margins: 8
                spacing: 6
                PLSymbol {
                    name: "exclamationmark.triangle.fill"
                    size: 11
                    color: Theme.palette.danger
                }
                Text {
                    objectName: "listNoticeText"
                    Layout.fillWidth: true
                    text: root.list.notice
                    textFormat: Text.PlainText
                    font: Theme.ui(11, Font.Bold)
                    color: Theme.palette.danger
                    wrapMode: Text.Wrap
                }
                RtIconButton {
                    symbol: "xmark"
                    label: "Fermer"
                    onClicked: root.list.dismissNotice()
                }
            }
        }

        ListView {
            id: rows
            objectName: "routeRows"
            Layout.fillWidth: true
            Layout.fillHeight: true
            implicitHeight: contentHeight
            clip: true
            spacing: 8
            model: root.list
            boundsBehavior: Flickable.StopAtBounds
            reuseItems: true
            ScrollBar.vertical: ScrollBar {}
            delegate: RtRouteRow {
                width: rows.width
                list: root.list
            }
        }
    }

    // over the whole window: the list itself may be no taller than its rows
    PLConfirmSheet {
        dialogName: "deleteConfirm"
        isPresented: root.list.confirmingDelete
        title: "Supprimer ce routage ?"
        message: root.list.confirmMessage
        confirmTitle: "Supprimer"
        confirmTone: PLTone.Danger
        cancelTitle: "Annuler"
        onDismissed: root.list.cancelDelete()
        onConfirmed: root.list.confirmDelete()
    }
}
