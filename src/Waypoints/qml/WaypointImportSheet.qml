import QtQuick
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Waypoints

// One waypoint import from a document: a file chosen in the file-open panel is read, its points
// reviewed and filed into a new list named after the file. Closing stops a reading under way.
Rectangle {
    id: root

    // the program's own over its navigation data, unless one is given
    property WaypointImportSession session: WaypointImportSession {}

    // after a successful import, with the number of waypoints filed
    signal imported(int count)
    signal closed()

    color: Theme.palette.panel

    Connections {
        target: root.session
        function onImported(count) { root.imported(count) }
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 16
        spacing: 12

        RowLayout {
            Layout.fillWidth: true
            Text {
                objectName: "importTitle"
                Layout.fillWidth: true
                text: "Importer des waypoints"
                textFormat: Text.PlainText
                // the sheet has the panel's width: the title goes on a second line rather than being cut
                wrapMode: Text.WordWrap
                font: Theme.ui(17, Font.DemiBold)
                color: Theme.palette.ink
            }
            PLSecondaryButtonStyle {
                objectName: "importClose"
                Layout.fillWidth: false
                text: "Fermer"
                onClicked: {
                    root.session.cancel()
                    root.closed()
                }
            }
        }
        // the file stage: the whole card opens the file-open panel; it gives way to the
        // reading and the review
        Item {
            objectName: "importChooseFile"
            Layout.fillWidth: true
            visible: !root.session.busy && root.session.rows.count === 0
            implicitHeight: card.implicitHeight
            activeFocusOnTab: true
            Accessible.role: Accessible.Button
            Accessible.name: "Choisir une image ou un document"
            Keys.onSpacePressed: root.session.chooseFile()
            Keys.onReturnPressed: root.session.chooseFile()

            PLCard {
                id: card
                anchors.fill: parent
                border.color: parent.activeFocus ? Theme.palette.brand : Theme.palette.line
                PLSymbol {
                    Layout.alignment: Qt.AlignHCenter
                    name: "doc.viewfinder"
                    size: 28
                    color: Theme.palette.brand
                }
                Text {
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.WordWrap
                    text: "Choisir une image ou un document"
                    textFormat: Text.PlainText
                    font: Theme.ui(14, Font.DemiBold)
                    color: Theme.palette.ink
                }
                Text {
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.WordWrap
                    text: "Photo, PDF, texte, CSV ou GPX · 20 Mo maximum"
                    textFormat: Text.PlainText
                    font: Theme.ui(11, Font.Normal)
                    color: Theme.palette.inkMuted
                }
                Text {
                    Layout.fillWidth: true
                    wrapMode: Text.WordWrap
                    text: "Le texte et les coordonnées sont détectés sur cet ordinateur. Tu vérifies les points avant de les enregistrer dans une liste."
                    textFormat: Text.PlainText
                    font: Theme.ui(11, Font.Normal)
                    color: Theme.palette.inkMuted
                }
            }
            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: root.session.chooseFile()
            }
        }
        WaypointImportReviewView {
            objectName: "importReview"
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: root.session.busy || root.session.rows.count > 0 || root.session.errorText.length > 0
            session: root.session
            newListName: root.session.fileName.length > 0 ? root.session.fileName : "Waypoints régate"
        }
        Item {
            Layout.fillHeight: true
            visible: !root.session.busy && root.session.rows.count === 0 && root.session.errorText.length === 0
        }
    }
}
