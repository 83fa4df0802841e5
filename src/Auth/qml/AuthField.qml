import QtQuick
import QtQuick.Layouts
import PelorinLink.Design

// A labelled entry box of the sign-in flow. `contentType` is one of "plain", "email",
// "currentPassword", "newPassword", "givenName", "familyName" or "code"; password kinds get a
// show-and-hide button, a disabled field shows its value muted with a lock. The field never
// validates; Return emits `accepted()`.
ColumnLayout {
    id: root

    property string label
    property alias text: input.text
    property string placeholder
    property string contentType: "plain"
    property bool disabled: false
    property bool revealed: false
    readonly property bool isSecret: contentType === "currentPassword" || contentType === "newPassword"
    readonly property alias input: input

    signal accepted()

    Layout.fillWidth: true
    spacing: 4

    PLEyebrow {
        text: root.label
        font.letterSpacing: 0.8
    }
    PLInputFrame {
        objectName: "fieldBox"
        Layout.fillWidth: true
        implicitHeight: Math.max(46, row.implicitHeight)
        radius: 5
        color: Theme.palette.panelAlt
        border.width: 1
        input: input

        RowLayout {
            id: row
            anchors.fill: parent
            anchors.leftMargin: 10
            anchors.rightMargin: 10
            spacing: 6

            TextInput {
                id: input
                objectName: "fieldInput"
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignVCenter
                clip: true
                readOnly: root.disabled
                activeFocusOnPress: !root.disabled
                activeFocusOnTab: !root.disabled
                font: root.contentType === "code" ? Theme.mono(14, Font.Medium) : Theme.ui(16, Font.Normal)
                color: root.disabled ? Theme.palette.inkMuted : Theme.palette.ink
                selectionColor: Theme.palette.brand
                selectedTextColor: Theme.palette.onBrand
                echoMode: root.isSecret && !root.revealed ? TextInput.Password : TextInput.Normal
                inputMethodHints: root.contentType === "email" ? Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
                                : root.isSecret || root.contentType === "code" ? Qt.ImhNoPredictiveText | Qt.ImhSensitiveData | Qt.ImhNoAutoUppercase
                                : Qt.ImhNone
                onAccepted: root.accepted()

                PLPlaceholder {
                    anchors.fill: parent
                    when: input.text.length === 0
                    text: root.placeholder
                    font: input.font
                }
            }
            Item {
                objectName: "revealButton"
                visible: root.isSecret
                implicitWidth: 36
                implicitHeight: 36
                Accessible.role: Accessible.Button
                Accessible.name: root.revealed ? "Masquer le mot de passe" : "Afficher le mot de passe"

                PLSymbol {
                    anchors.centerIn: parent
                    name: root.revealed ? "eye.slash" : "eye"
                    color: Theme.palette.inkMuted
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: root.revealed = !root.revealed
                }
            }
            PLSymbol {
                objectName: "fieldLock"
                visible: root.disabled
                name: "lock.fill"
                size: 12
                color: Theme.palette.inkMuted
                Accessible.ignored: false
                Accessible.name: "Champ verrouillé"
            }
        }
    }
}
