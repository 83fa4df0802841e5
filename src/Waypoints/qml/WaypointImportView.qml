import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQml
import PelorinLink.Design
import PelorinLink.Waypoints

// The waypoint import wizard in the library panel's sheet: choose a file or paste coordinates,
// follow the reading, then review every detected point, its destination list and symbol, and
// confirm before the import. "Fermer" stops a reading and saves nothing.
Rectangle {
    id: root

    required property WaypointImportModel model
    readonly property WaypointImportListModel rows: root.model.rows

    // after a successful import, with the number of waypoints saved
    signal imported(int count)
    signal closed()

    objectName: "waypointImportView"
    implicitWidth: 420
    implicitHeight: 520
    color: Theme.palette.panel

    Connections {
        target: root.model
        function onImported(count) { root.imported(count) }
        function onClosed() { root.closed() }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        // narrow, the review's import button takes a line of its own under the title
        GridLayout {
            id: header
            readonly property bool narrow: root.width < 420
            Layout.fillWidth: true
            Layout.margins: 12
            columns: narrow ? 2 : 3
            columnSpacing: 8
            rowSpacing: 8

            PLSecondaryButtonStyle {
                objectName: "importClose"
                Layout.fillWidth: false
                text: "Fermer"
                onClicked: root.model.close()
            }
            Text {
                objectName: "importTitle"
                Layout.fillWidth: true
                text: "Importer des waypoints"
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignHCenter
                // beside the review's import button the title takes two lines at most
                wrapMode: Text.WordWrap
                maximumLineCount: 2
                elide: Text.ElideRight
                font: Theme.ui(14, Font.DemiBold)
                color: Theme.palette.ink
            }
            PLPrimaryButtonStyle {
                objectName: "importToolbarButton"
                Layout.fillWidth: header.narrow
                Layout.columnSpan: header.narrow ? 2 : 1
                visible: root.model.stage === WaypointImportModel.Review
                implicitHeight: 36
                padding: 8
                font: Theme.ui(13, Font.DemiBold)
                text: root.model.importTitle
                enabled: root.model.canImport
                onClicked: root.model.commit()
            }
        }
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: Theme.palette.line
        }

        // The file stage.
        Flickable {
            id: fileStage
            objectName: "importFileStage"
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: root.model.stage === WaypointImportModel.File
            clip: true
            contentWidth: width
            contentHeight: fileColumn.implicitHeight + 32
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {}
            onContentHeightChanged: reveal()
            onHeightChanged: reveal()

            /** A new error waits to be brought into view. */
            property bool revealError: false
            function reveal() {
                if (!revealError || !fileError.visible)
                    return
                const bottom = fileColumn.y + fileError.y + fileError.height + 16
                if (bottom > contentHeight)
                    return // the column has not taken the error in yet
                contentY = Math.max(0, Math.min(contentHeight - height, bottom - height))
                revealError = false
            }

            ColumnLayout {
                id: fileColumn
                x: 16
                y: 16
                width: fileStage.width - 32
                spacing: 10

                AbstractButton {
                    id: chooseButton
                    objectName: "importChooseFile"
                    Layout.fillWidth: true
                    implicitHeight: chooseColumn.implicitHeight + 32
                    focusPolicy: Qt.TabFocus
                    Accessible.name: "Choisir une image ou un document"
                    onClicked: root.model.chooseFile()

                    background: Rectangle {
                        radius: 10
                        color: chooseButton.hovered ? Theme.palette.panelAlt : "transparent"
                        border.width: 1
                        border.color: Theme.palette.line
                    }
                    contentItem: Item {
                        ColumnLayout {
                            id: chooseColumn
                            anchors.centerIn: parent
                            width: parent.width - 24
                            spacing: 6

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
                        }
                    }
                }
                Text {
                    Layout.fillWidth: true
                    wrapMode: Text.WordWrap
                    text: "Le texte et les coordonnées sont détectés sur cet appareil. Tu vérifies les points avant de les enregistrer dans une liste."
                    textFormat: Text.PlainText
                    font: Theme.ui(11, Font.Normal)
                    color: Theme.palette.inkMuted
                }
                PLEyebrow {
                    Layout.topMargin: 8
                    text: "Ou coller une liste de coordonnées"
                }
                ZoneTextField {
                    objectName: "importPasteText"
                    Layout.fillWidth: true
                    multiline: true
                    minLines: 6
                    maxLines: 10
                    font: Theme.mono(12, Font.Medium)
                    text: root.model.text
                    placeholder: "Bouée 1  46° 12.500' N  001° 08.200' W\nBouée 2  46° 13.000' N  001° 09.000' W"
                    Accessible.name: "Ou coller une liste de coordonnées"
                    onEdited: text => root.model.text = text
                }
                PLSecondaryButtonStyle {
                    objectName: "importDetect"
                    text: "Détecter les waypoints"
                    enabled: root.model.canDetect
                    onClicked: root.model.detectText()
                }
                Text {
                    id: fileError
                    objectName: "importFileError"
                    Layout.fillWidth: true
                    visible: root.model.error.length > 0
                    wrapMode: Text.WordWrap
                    text: root.model.error
                    // an error below the fold is brought into view: the user reads why the file was refused
                    onTextChanged: {
                        fileStage.revealError = text.length > 0
                        fileStage.reveal()
                    }
                    onYChanged: fileStage.reveal()
                    onHeightChanged: fileStage.reveal()
                    textFormat: Text.PlainText
                    font: Theme.ui(12, Font.Medium)
                    color: Theme.palette.danger
                }
            }
        }

        // The reading stage.
        Item {
            objectName: "importReadingStage"
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: root.model.stage === WaypointImportModel.Reading

            ColumnLayout {
                anchors.centerIn: parent
                width: parent.width - 48
                spacing: 14

                Text {
                    objectName: "importProgressLabel"
                    Layout.fillWidth: true
                    text: root.model.progressLabel
                    textFormat: Text.PlainText
                    wrapMode: Text.WordWrap
                    font: Theme.ui(13, Font.Normal)
                    color: Theme.palette.ink
                }
                PLProgressBar {
                    objectName: "importProgress"
                    Layout.fillWidth: true
                    value: root.model.progress
                    Accessible.name: "Progression de l’import"
                }
                Text {
                    Layout.fillWidth: true
                    text: "La reconnaissance peut prendre quelques instants."
                    textFormat: Text.PlainText
                    wrapMode: Text.WordWrap
                    font: Theme.ui(12, Font.Normal)
                    color: Theme.palette.inkMuted
                }
                PLSecondaryButtonStyle {
                    objectName: "importCancelReading"
                    text: "Annuler la lecture"
                    onClicked: root.model.cancelReading()
                }
            }
        }

        // The review stage.
        WaypointImportReview {
            objectName: "importReviewStage"
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: root.model.stage === WaypointImportModel.Review
            wizard: root.model
        }
    }
}
