import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Regatta
import PelorinLink.Regatta.UI

// The race instructions sheet: the instructions read with their light markup, or for the race's
// owner a plain-text editor whose text "Publier" sends as the race's instructions, the store's
// error under it. `model` is a RaceInfoSheetModel.
Rectangle {
    id: root

    required property RaceInfoSheetModel model

    signal closeRequested()

    objectName: "regattaInfoSheet"
    implicitWidth: 480
    implicitHeight: 420
    color: Theme.palette.canvas

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.margins: 14

            Button {
                objectName: "infoCloseButton"
                text: root.model.editing ? "Annuler" : "Fermer"
                flat: true
                onClicked: root.model.editing ? root.model.cancel() : root.closeRequested()
            }
            Text {
                Layout.fillWidth: true
                text: "Instructions & informations de course"
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                font: Theme.ui(15, Font.DemiBold)
                color: Theme.palette.ink
                horizontalAlignment: Text.AlignHCenter
            }
            Button {
                objectName: "infoConfirmButton"
                visible: root.model.canEdit
                text: root.model.editing ? "Publier" : "Éditer"
                flat: true
                enabled: !root.model.editing || !root.model.busy
                onClicked: root.model.editing ? root.model.publish() : root.model.startEditing()
            }
            Item {
                visible: !root.model.canEdit
                implicitWidth: 60
            }
        }
        Flickable {
            id: flick
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentHeight: column.implicitHeight + 32
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {
                policy: ScrollBar.AlwaysOn
            }

            ColumnLayout {
                id: column
                x: 16
                y: 16
                width: flick.width - 32
                spacing: 10

                TextArea {
                    id: editor
                    objectName: "infoEditor"
                    visible: root.model.editing
                    Layout.fillWidth: true
                    Layout.minimumHeight: 300
                    wrapMode: TextEdit.Wrap
                    textFormat: TextEdit.PlainText
                    Accessible.name: "Instructions de course"
                    onVisibleChanged: if (visible) text = root.model.draft
                    onTextChanged: if (text !== root.model.draft) root.model.draft = text
                }
                RegattaNoticeText {
                    visible: !root.model.editing && root.model.hasNotice
                    // the column's width given outright: the lines take theirs from it, and a
                    // width the layout made from their implicit one was none at all
                    Layout.preferredWidth: column.width
                    lines: root.model.lines
                    onLinkActivated: link => root.model.openLink(link)
                }
                Text {
                    objectName: "infoEmptyText"
                    visible: !root.model.editing && !root.model.hasNotice
                    Layout.fillWidth: true
                    text: root.model.emptyText
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font: Theme.ui(15, Font.Normal)
                    color: Theme.palette.inkMuted
                }
                Text {
                    objectName: "infoErrorText"
                    visible: root.model.editing && root.model.error.length > 0
                    Layout.fillWidth: true
                    text: root.model.error
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font: Theme.ui(13, Font.Normal)
                    color: Theme.palette.warn
                }
            }
        }
    }
}
