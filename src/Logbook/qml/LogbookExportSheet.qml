import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Waypoints
import PelorinLink.Logbook

// The export sheet of one outing's journal: what the PDF holds, the vessel's identity (shown,
// or edited and saved), the voyage sheet with its crew, the export's progress and error, and
// the written file with its fingerprint. "Fermer" and the confirmation wait while it works.
Rectangle {
    id: root

    required property LogbookExportSheetModel model

    objectName: "logbookExportSheet"
    implicitWidth: 560
    implicitHeight: 720
    color: Theme.palette.canvas
    Accessible.role: Accessible.Dialog
    Accessible.name: root.model.title

    component SmallText: Text {
        Layout.fillWidth: true
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: Theme.ui(12, Font.Normal)
        color: Theme.palette.inkMuted
    }

    // A text field whose model keeps only what fits: the field shows what was kept.
    component LimitedField: ZoneTextField {
        id: limited
        property var keep: function(text) { return text }
        Layout.fillWidth: true
        Accessible.name: placeholder
        onEdited: text => {
            const kept = limited.keep(text)
            if (kept !== text)
                limited.input.text = kept
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        RowLayout {
            objectName: "logbookExportToolbar"
            Layout.fillWidth: true
            Layout.margins: 12
            spacing: 10

            Button {
                objectName: "logbookExportClose"
                Layout.minimumWidth: implicitWidth
                text: "Fermer"
                flat: true
                enabled: !root.model.busy
                onClicked: root.model.close()
            }
            Text {
                objectName: "logbookExportTitle"
                Layout.fillWidth: true
                Layout.preferredWidth: 100
                text: root.model.title
                textFormat: Text.PlainText
                font: Theme.ui(15, Font.DemiBold)
                color: Theme.palette.ink
                horizontalAlignment: Text.AlignHCenter
                // the whole title, on a second line when the buttons leave too little room
                wrapMode: Text.Wrap
            }
            PLPrimaryButtonStyle {
                objectName: "logbookExportGenerate"
                Layout.fillWidth: false
                Layout.minimumWidth: implicitWidth
                text: root.model.generateLabel
                enabled: !root.model.busy
                onClicked: root.model.generate()
            }
        }
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: Theme.palette.line
        }
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            Flickable {
                id: scroller
                objectName: "logbookExportForm"
                anchors.fill: parent
                // the cue's strip while the form is taller than the room: bound to the cue's
                // state, which follows this height, the margin would loop
                anchors.bottomMargin: contentHeight > parent.height + 0.5 ? 26 : 0
                clip: true
                contentWidth: width
                contentHeight: form.implicitHeight + 32
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar {}

                ColumnLayout {
                    id: form
                    x: 16
                    y: 16
                    width: scroller.width - 32
                    spacing: 14

                    PLCard {
                        SmallText {
                            text: "Page de garde, carte du parcours en fond, journal, bilans et historique des corrections."
                        }
                    }

                    PLCard {
                        objectName: "logbookExportIdentity"
                        title: "Identité du navire"

                        Column {
                            objectName: "logbookExportProfileRows"
                            Layout.fillWidth: true
                            spacing: 6
                            visible: !root.model.editingProfile

                            Repeater {
                                model: root.model.editingProfile ? [] : root.model.profileRows
                                delegate: PLRow {
                                    id: profileRow
                                    required property logbookProfileRow modelData
                                    width: parent.width
                                    label: profileRow.modelData.label
                                    value: profileRow.modelData.value
                                }
                            }
                        }
                        Column {
                            objectName: "logbookExportProfileFields"
                            Layout.fillWidth: true
                            spacing: 6
                            visible: root.model.editingProfile

                            // By count, so that a letter typed never makes the fields again.
                            Repeater {
                                model: root.model.editingProfile ? root.model.profileRows.length : 0
                                delegate: ZoneTextField {
                                    required property int index
                                    width: parent.width
                                    text: root.model.profileRows[index].text
                                    placeholder: root.model.profileRows[index].label
                                    Accessible.name: placeholder
                                    onEdited: text => root.model.setProfileText(index, text)
                                }
                            }
                        }
                        Button {
                            objectName: "logbookExportEditProfile"
                            visible: !root.model.editingProfile
                            text: "Modifier l’identité"
                            onClicked: root.model.editProfile()
                        }
                        Button {
                            objectName: "logbookExportSaveProfile"
                            visible: root.model.editingProfile
                            text: "Enregistrer l’identité"
                            enabled: !root.model.busy
                            onClicked: root.model.saveProfile()
                        }
                        SmallText {
                            text: "Cette identité vient des réglages du bateau ; elle sera reprise dans tous vos exports."
                        }
                    }

                    PLCard {
                        objectName: "logbookExportVoyage"
                        title: "Voyage & équipage"

                        Text {
                            objectName: "logbookExportPrefilled"
                            visible: root.model.prefilled
                            Layout.fillWidth: true
                            text: "Prérempli d’après la sortie précédente : vérifiez l’équipage et la destination."
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            font: Theme.ui(12, Font.Normal)
                            color: Theme.palette.brand
                        }
                        LimitedField {
                            objectName: "logbookExportDeparture"
                            placeholder: "Port de départ"
                            text: root.model.departurePort
                            keep: t => root.model.setVoyageText("departurePort", t)
                        }
                        LimitedField {
                            objectName: "logbookExportDestination"
                            placeholder: "Destination"
                            text: root.model.destination
                            keep: t => root.model.setVoyageText("destination", t)
                        }
                        LimitedField {
                            objectName: "logbookExportSkipper"
                            placeholder: "Chef de bord"
                            text: root.model.skipper
                            keep: t => root.model.setVoyageText("skipper", t)
                        }
                        Column {
                            objectName: "logbookExportCrew"
                            Layout.fillWidth: true
                            spacing: 6

                            Repeater {
                                model: root.model.crew
                                delegate: RowLayout {
                                    id: crewRow
                                    required property logbookCrewRow modelData
                                    required property int index
                                    width: parent.width
                                    spacing: 8

                                    LimitedField {
                                        placeholder: "Nom"
                                        text: crewRow.modelData.name
                                        Accessible.name: crewRow.modelData.nameLabel
                                        keep: t => root.model.setCrewName(crewRow.index, t)
                                    }
                                    LimitedField {
                                        placeholder: "Rôle"
                                        text: crewRow.modelData.role
                                        Accessible.name: crewRow.modelData.roleLabel
                                        keep: t => root.model.setCrewRole(crewRow.index, t)
                                    }
                                    Button {
                                        flat: true
                                        Layout.alignment: Qt.AlignVCenter
                                        Accessible.name: crewRow.modelData.removeLabel
                                        contentItem: PLSymbol {
                                            name: "trash"
                                            size: 13
                                            color: Theme.palette.danger
                                            horizontalAlignment: Text.AlignHCenter
                                            verticalAlignment: Text.AlignVCenter
                                        }
                                        onClicked: root.model.removeCrewMember(crewRow.index)
                                    }
                                }
                            }
                        }
                        Button {
                            objectName: "logbookExportAddCrew"
                            visible: root.model.canAddCrew
                            text: "Ajouter un équipier"
                            Accessible.name: text
                            contentItem: RowLayout {
                                spacing: 6
                                PLSymbol {
                                    name: "plus"
                                    size: 12
                                    color: Theme.palette.brand
                                }
                                Text {
                                    text: "Ajouter un équipier"
                                    textFormat: Text.PlainText
                                    font: Theme.ui(13, Font.Medium)
                                    color: Theme.palette.ink
                                }
                            }
                            onClicked: root.model.addCrewMember()
                        }
                        LimitedField {
                            objectName: "logbookExportNotes"
                            placeholder: "Remarques"
                            multiline: true
                            minLines: 2
                            maxLines: 5
                            text: root.model.notes
                            keep: t => root.model.setVoyageText("notes", t)
                        }
                    }

                    SmallText {
                        objectName: "logbookExportStatus"
                        visible: root.model.status.length > 0
                        text: root.model.status
                    }

                    PLCard {
                        objectName: "logbookExportResult"
                        visible: root.model.hasResult

                        RowLayout {
                            Layout.fillWidth: true
                            spacing: 8
                            PLSymbol {
                                Layout.alignment: Qt.AlignTop
                                name: "checkmark.shield"
                                size: 13
                                color: Theme.palette.ok
                            }
                            TextEdit {
                                objectName: "logbookExportFingerprint"
                                Layout.fillWidth: true
                                Layout.preferredWidth: 200
                                readOnly: true
                                selectByMouse: true
                                wrapMode: TextEdit.Wrap
                                textFormat: TextEdit.RichText
                                font: Theme.ui(12, Font.Normal)
                                color: Theme.palette.ink
                                selectionColor: Theme.palette.brand
                                selectedTextColor: Theme.palette.onBrand
                                text: "Empreinte SHA-256 du contenu : <span style=\"font-family:'" + Theme.mono(11, Font.Medium).family
                                      + "'; font-size:11px; font-weight:500\">" + root.model.fingerprint
                                      + "</span>. Un export du même journal redonnera cette empreinte."
                                Accessible.role: Accessible.StaticText
                                Accessible.name: "Empreinte SHA-256 du contenu : " + root.model.fingerprint
                            }
                            Button {
                                objectName: "logbookExportCopyFingerprint"
                                flat: true
                                text: "Copier"
                                onClicked: root.model.copyFingerprint()
                            }
                        }
                        RowLayout {
                            Layout.fillWidth: true
                            spacing: 8
                            Text {
                                Layout.fillWidth: true
                                Layout.preferredWidth: 100
                                text: root.model.fileName
                                textFormat: Text.PlainText
                                font: Theme.mono(12, Font.Normal)
                                color: Theme.palette.inkMuted
                                elide: Text.ElideMiddle
                            }
                            Button {
                                objectName: "logbookExportOpen"
                                text: "Ouvrir le PDF"
                                onClicked: root.model.openPDF()
                            }
                            Button {
                                objectName: "logbookExportSaveAs"
                                text: "Enregistrer sous…"
                                onClicked: root.model.saveCopy()
                            }
                        }
                    }

                    Text {
                        objectName: "logbookExportError"
                        visible: root.model.error.length > 0
                        Layout.fillWidth: true
                        text: root.model.error
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font: Theme.ui(12, Font.Normal)
                        color: Theme.palette.warn
                    }
                }
            }
            // the rest of the content below the fold: a cue in a strip under it says so and scrolls there
            PLScrollCue {
                id: scrollerMore
                objectName: "logbookExportMore"
                flickable: scroller
                anchors.bottom: parent.bottom
                anchors.bottomMargin: 2
                anchors.horizontalCenter: parent.horizontalCenter
            }
        }
    }
}
