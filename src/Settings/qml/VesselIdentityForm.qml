import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Waypoints
import PelorinLink.Settings

// The identity of one vessel as the logbook's PDF prints it: read when the page opens, six
// texts each held to its length, saved with one button; the reply is what the fields show.
Rectangle {
    id: root
    objectName: "vesselIdentityForm"

    property alias vesselId: identity.vesselId
    property string vesselName
    readonly property VesselIdentityFormModel model: identity

    color: Theme.palette.canvas

    VesselIdentityFormModel {
        id: identity
    }

    Flickable {
        id: scroller
        anchors.fill: parent
        contentWidth: width
        contentHeight: page.implicitHeight + 40
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: page
            width: Math.min(scroller.width - 48, 720)
            x: (scroller.width - width) / 2
            y: 12
            spacing: 18

            Text {
                objectName: "identityTitle"
                Layout.fillWidth: true
                text: root.vesselName
                textFormat: Text.PlainText
                font: Theme.display(20, Font.DemiBold)
                color: Theme.palette.ink
                elide: Text.ElideRight
            }
            SettingsFormSection {
                Text {
                    width: parent.width
                    text: "Renseignez ces informations une fois. Elles seront reprises dans tous les exports PDF du livre de bord."
                    textFormat: Text.PlainText
                    font: Theme.ui(12, Font.Normal)
                    color: Theme.palette.inkMuted
                    wrapMode: Text.Wrap
                }
            }
            SettingsFormSection {
                visible: identity.loading
                RowLayout {
                    width: parent.width
                    spacing: 10
                    BusyIndicator {
                        running: identity.loading
                        implicitWidth: 20
                        implicitHeight: 20
                    }
                    Text {
                        objectName: "identityLoading"
                        Layout.fillWidth: true
                        text: "Chargement de l’identité…"
                        textFormat: Text.PlainText
                        font: Theme.ui(13, Font.Normal)
                        color: Theme.palette.inkMuted
                    }
                }
            }
            SettingsFormSection {
                visible: !identity.loading && identity.loadError.length > 0
                Text {
                    objectName: "identityLoadError"
                    width: parent.width
                    text: identity.loadError
                    textFormat: Text.PlainText
                    font: Theme.ui(12, Font.Normal)
                    color: Theme.palette.warn
                    wrapMode: Text.Wrap
                }
                Button {
                    objectName: "identityRetry"
                    text: "Réessayer"
                    onClicked: identity.load()
                }
            }
            SettingsFormSection {
                objectName: "identityFields"
                visible: !identity.loading && identity.loadError.length === 0
                Repeater {
                    model: identity.fields
                    delegate: RowLayout {
                        id: fieldRow
                        required property vesselIdentityField modelData
                        required property int index
                        width: parent ? parent.width : 0
                        spacing: 10
                        Text {
                            Layout.preferredWidth: 130
                            text: fieldRow.modelData.label
                            textFormat: Text.PlainText
                            font: Theme.ui(13, Font.Normal)
                            color: Theme.palette.ink
                        }
                        ZoneTextField {
                            id: entry
                            objectName: "identityField_" + fieldRow.index
                            Layout.fillWidth: true
                            placeholder: fieldRow.modelData.placeholder
                            Accessible.name: fieldRow.modelData.label
                            horizontalAlignment: TextInput.AlignRight
                            text: identity.revision >= 0 ? identity.text(fieldRow.index) : ""
                            onEdited: text => {
                                const kept = identity.setText(fieldRow.index, text)
                                if (kept !== text)
                                    entry.input.text = kept
                            }
                        }
                    }
                }
            }
            SettingsFormSection {
                visible: !identity.loading && identity.loadError.length === 0
                Text {
                    objectName: "identityFeedback"
                    width: parent.width
                    visible: identity.hasFeedback
                    text: identity.feedbackText
                    textFormat: Text.PlainText
                    font: Theme.ui(12, Font.Medium)
                    color: identity.feedbackOk ? Theme.palette.ok : Theme.palette.warn
                    wrapMode: Text.Wrap
                }
                PLPrimaryButtonStyle {
                    objectName: "identitySave"
                    width: parent.width
                    text: identity.saving ? "Enregistrement…" : "Enregistrer l’identité"
                    enabled: identity.canSave
                    onClicked: identity.save()
                }
            }
        }
    }
}
