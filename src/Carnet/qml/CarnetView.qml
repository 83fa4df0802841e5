import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Carnet

// The vessel's moments, published and waiting, newest first under pinned day headers, with the
// waiting banner above and the "Ajouter" button floating at the bottom right. Shown, it loads
// the vessel's moments and asks the outbox to send.
Rectangle {
    id: root

    required property CarnetListModel model

    objectName: "carnetView"
    color: Theme.palette.canvas
    Component.onCompleted: model.appear()

    ListView {
        id: list
        objectName: "carnetList"
        anchors.fill: parent
        visible: !root.model.isEmpty
        model: root.model
        clip: true
        bottomMargin: 96
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {
            policy: ScrollBar.AsNeeded
        }
        header: Column {
            width: list.width

            Rectangle {
                objectName: "carnetNotice"
                x: 14
                width: parent.width - 28
                visible: root.model.notice.length > 0
                height: visible ? noticeBanner.implicitHeight + 12 : 0
                color: "transparent"

                PLBanner {
                    id: noticeBanner
                    y: 12
                    width: parent.width
                    tone: PLTone.Warn
                    systemImage: "exclamationmark.triangle"
                    message: root.model.notice
                }
            }
            Item {
                objectName: "carnetBanner"
                width: parent.width
                visible: root.model.showsBanner
                height: visible ? bannerBox.height + 12 : 0

                Rectangle {
                    id: bannerBox
                    x: 14
                    y: 12
                    width: parent.width - 28
                    height: bannerRow.implicitHeight + 20
                    radius: 8
                    color: Theme.palette.panelAlt

                    RowLayout {
                        id: bannerRow
                        x: 10
                        y: 10
                        width: parent.width - 20
                        spacing: 8

                        PLSymbol {
                            name: root.model.bannerSymbol
                            size: 13
                            color: Theme.palette.inkMuted
                        }
                        Text {
                            objectName: "carnetBannerText"
                            Layout.fillWidth: true
                            text: root.model.bannerText
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            font: Theme.ui(12, Font.Normal)
                            color: Theme.palette.inkMuted
                        }
                    }
                }
            }
        }
        section.property: "dayLabel"
        section.labelPositioning: ViewSection.InlineLabels | ViewSection.CurrentLabelAtStart
        section.delegate: Rectangle {
            required property string section
            objectName: "carnetDayHeader"
            width: ListView.view.width
            height: dayText.implicitHeight + 22
            color: Theme.palette.canvas
            z: 2

            Text {
                id: dayText
                x: 14
                y: 14
                width: parent.width - 28
                text: parent.section
                textFormat: Text.PlainText
                font: Theme.ui(12, Font.DemiBold)
                color: Theme.palette.inkMuted
            }
        }
        delegate: Item {
            required property MomentCard card
            required property string entryId
            width: ListView.view.width
            height: row.implicitHeight + 12

            MomentRow {
                id: row
                x: 14
                width: parent.width - 28
                card: parent.card
                onDeleteRequested: root.model.requestDelete(parent.entryId)
            }
        }
    }

    ColumnLayout {
        objectName: "carnetEmptyState"
        anchors.centerIn: parent
        width: Math.min(parent.width, 460)
        visible: root.model.isEmpty
        spacing: 10

        PLSymbol {
            Layout.alignment: Qt.AlignHCenter
            Layout.bottomMargin: 2
            name: "book.closed"
            size: 34
            color: Theme.palette.brand
            opacity: 0.7
        }
        Text {
            Layout.alignment: Qt.AlignHCenter
            text: "Votre carnet est vide"
            textFormat: Text.PlainText
            font: Theme.display(17, Font.DemiBold)
            color: Theme.palette.ink
        }
        Text {
            Layout.fillWidth: true
            Layout.leftMargin: 32
            Layout.rightMargin: 32
            text: "Une photo, un son, quelques mots : chaque moment se pose sur la trace à l'heure où vous l'avez pris. Même sans réseau — il part au retour du signal."
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            font: Theme.ui(15, Font.Normal)
            color: Theme.palette.inkMuted
        }
    }

    Rectangle {
        id: addButton
        objectName: "carnetAddButton"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.rightMargin: 16
        anchors.bottomMargin: 20
        width: addRow.implicitWidth + 36
        height: 48
        radius: 24
        color: Theme.palette.brand
        Accessible.role: Accessible.Button
        Accessible.name: "Ajouter un moment"

        Rectangle {
            anchors.fill: parent
            anchors.topMargin: 4
            anchors.bottomMargin: -4
            radius: parent.radius
            z: -1
            color: Qt.rgba(0, 0, 0, 0.18)
        }
        Row {
            id: addRow
            anchors.centerIn: parent
            spacing: 6

            PLSymbol {
                anchors.verticalCenter: parent.verticalCenter
                name: "plus"
                size: 15
                color: Theme.palette.onBrand
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: "Ajouter"
                textFormat: Text.PlainText
                font: Theme.ui(15, Font.DemiBold)
                color: Theme.palette.onBrand
            }
        }
        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: composerPopup.open()
        }
    }

    Popup {
        id: composerPopup
        objectName: "carnetComposerPopup"
        modal: true
        parent: Overlay.overlay
        x: parent ? (parent.width - width) / 2 : 0
        y: parent ? Math.max(0, (parent.height - height) / 2) : 0
        padding: 0
        width: 520
        height: parent ? Math.min(680, parent.height - 40) : 680

        contentItem: Loader {
            active: composerPopup.opened || composerPopup.visible
            sourceComponent: TrackPostComposer {
                model: TrackPostComposerModel {
                    vesselId: root.model.vesselId
                }
                onCloseRequested: composerPopup.close()
            }
        }
    }

    PLConfirmDialog {
        objectName: "carnetDeleteDialog"
        isPresented: root.model.confirmsDelete
        title: "Supprimer ce moment ?"
        message: "Il disparaîtra de la carte et du lien de suivi partagé."
        confirmTitle: "Supprimer"
        confirmTone: PLTone.Danger
        cancelTitle: "Annuler"
        onDismissed: root.model.dismissConfirmation()
        onConfirmed: root.model.confirmDelete()
    }
    PLConfirmDialog {
        objectName: "carnetAbandonDialog"
        isPresented: root.model.confirmsAbandon
        title: "Abandonner ce moment ?"
        message: "Il n'a jamais été envoyé : il sera perdu."
        confirmTitle: "Abandonner"
        confirmTone: PLTone.Danger
        cancelTitle: "Garder"
        onDismissed: root.model.dismissConfirmation()
        onConfirmed: root.model.confirmAbandon()
    }
}
