import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Auth

// The "Adresse du serveur" card of the server sheet: the address field with its rule or
// refusal below it, the connection test button and the test's outcome.
PLCard {
    id: root

    required property ServerSettingsForm form

    title: "Adresse du serveur"
    systemImage: "server.rack"

    PLInputFrame {
        Layout.fillWidth: true
        implicitHeight: 46
        radius: 5
        color: Theme.palette.panelAlt
        border.width: 1
        border.color: root.form.problem.length > 0 ? Qt.rgba(Theme.palette.danger.r, Theme.palette.danger.g, Theme.palette.danger.b, 0.6) : Theme.palette.line

        input: address

        TextInput {
            id: address
            objectName: "serverAddressField"
            anchors.fill: parent
            anchors.leftMargin: 10
            anchors.rightMargin: 10
            verticalAlignment: TextInput.AlignVCenter
            clip: true
            text: root.form.field
            font: Theme.mono(15, Font.Medium)
            color: Theme.palette.ink
            selectionColor: Theme.palette.brand
            inputMethodHints: Qt.ImhUrlCharactersOnly | Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText
            onTextEdited: root.form.field = text
            onAccepted: root.form.test()

            PLPlaceholder {
                anchors.fill: parent
                when: address.text.length === 0
                text: root.form.defaultAddress
                font: address.font
            }
        }
    }
    Text {
        objectName: "serverAddressNote"
        Layout.fillWidth: true
        text: root.form.problem.length > 0 ? root.form.problem
            : "Le http n’est accepté que vers un serveur local (localhost, .local, réseau privé). Partout ailleurs, https est exigé."
        textFormat: Text.PlainText
        font: Theme.ui(12, Font.Normal)
        color: root.form.problem.length > 0 ? Theme.palette.danger : Theme.palette.inkMuted
        wrapMode: Text.Wrap
    }
    PLSecondaryButtonStyle {
        id: testButton
        objectName: "serverTestButton"
        readonly property bool running: root.form.probeState === ServerSettingsForm.Running
        text: running ? "Test en cours…" : "Tester la connexion"
        enabled: root.form.canTest
        onClicked: {
            address.focus = false
            root.form.test()
        }

        contentItem: RowLayout {
            spacing: 8

            Item {
                Layout.fillWidth: true
            }
            BusyIndicator {
                visible: testButton.running
                running: testButton.running
                implicitWidth: 16
                implicitHeight: 16
            }
            Text {
                text: testButton.text
                textFormat: Text.PlainText
                font: testButton.font
                color: Theme.palette.ink
            }
            Item {
                Layout.fillWidth: true
            }
        }
    }
    ProbeBanner {
        objectName: "probeBanner"
        state: root.form.probeState
        text: root.form.probeText
    }
}
