import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Regatta.UI
import PelorinLink.Waypoints

// Joining a race by its code: the code kept to six upper-case letters or digits as it is typed
// or pasted, "Rejoindre la flotte" once it has six, the store's error under it. `model` is a
// RaceJoinSheetModel; `closeRequested` asks the opener to take the sheet away.
Rectangle {
    id: root

    required property RaceJoinSheetModel model

    signal closeRequested()

    objectName: "regattaJoinSheet"
    implicitWidth: 500
    implicitHeight: 260
    color: Theme.palette.canvas

    Connections {
        target: root.model
        function onDismissRequested() {
            root.closeRequested()
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.margins: 14
            spacing: 10

            Button {
                objectName: "joinCancelButton"
                text: "Annuler"
                flat: true
                onClicked: root.closeRequested()
            }
            Text {
                objectName: "joinTitle"
                Layout.fillWidth: true
                text: "Rejoindre une régate"
                textFormat: Text.PlainText
                // whole, on two lines where the buttons leave too little room
                wrapMode: Text.WordWrap
                font: Theme.ui(15, Font.DemiBold)
                color: Theme.palette.ink
                horizontalAlignment: Text.AlignHCenter
            }
            PLPrimaryButtonStyle {
                objectName: "joinSubmitButton"
                text: "Rejoindre la flotte"
                tone: PLTone.Brand
                enabled: root.model.canJoin
                onClicked: root.model.join()
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            Layout.margins: 16
            spacing: 8

            Text {
                text: "Code de la régate"
                textFormat: Text.PlainText
                font: Theme.ui(12, Font.DemiBold)
                color: Theme.palette.inkMuted
            }
            ZoneTextField {
                id: field
                objectName: "joinCode"
                Layout.fillWidth: true
                implicitHeight: 44
                placeholder: "ABC234"
                Accessible.name: "Code de la régate"
                font: Theme.mono(20, Font.DemiBold)
                text: root.model.code
                Component.onCompleted: field.input.forceActiveFocus()
                onEdited: text => {
                    root.model.code = text
                    if (field.input.text !== root.model.code)
                        field.input.text = root.model.code
                }
                onAccepted: root.model.join()
            }
            Text {
                objectName: "joinError"
                visible: root.model.error.length > 0
                Layout.fillWidth: true
                text: root.model.error
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: Theme.ui(13, Font.Normal)
                color: Theme.palette.warn
            }
        }
        Item {
            Layout.fillHeight: true
        }
    }
}
