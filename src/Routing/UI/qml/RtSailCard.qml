import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Routing.UI

// One sail of the sails page: its name and its TWA and TWS ranges, each range put in order
// by the sheet when written (a minimum raised past its maximum takes the maximum with it).
Rectangle {
    id: root

    required property var sail
    required property QtObject preferences

    objectName: "sail_" + sail.id
    implicitHeight: content.implicitHeight + 20
    radius: 8
    color: Theme.palette.panelAlt
    border.width: 1
    border.color: Theme.palette.line

    ColumnLayout {
        id: content
        x: 10
        y: 10
        width: parent.width - 20
        spacing: 8

        RowLayout {
            Layout.fillWidth: true

            RtTextBox {
                id: name
                objectName: "sailName"
                placeholder: "Nom de la voile"
                text: root.sail.name
                onEdited: typed => {
                    const kept = root.preferences.setSailName(root.sail.id, typed);
                    if (kept !== typed)
                        name.input.text = kept;
                }
            }
            PLButtonBase {
                id: deleteButton
                objectName: "deleteSailButton"
                implicitWidth: 32
                implicitHeight: 32
                Accessible.role: Accessible.Button
                Accessible.name: "Supprimer la voile " + root.sail.name
                onClicked: root.preferences.deleteSail(root.sail.id)

                contentItem: PLSymbol {
                    name: "trash"
                    color: Theme.palette.danger
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
            }
        }
        GridLayout {
            Layout.fillWidth: true
            columns: 2
            columnSpacing: 8
            rowSpacing: 8

            RtLabeledNumber {
                objectName: "minTwa"
                label: "TWA min"
                value: root.sail.minTwaDeg
                from: 0
                to: 180
                unit: "°"
                onCommitted: value => root.preferences.setSailRange(root.sail.id, "minTwaDeg", value)
            }
            RtLabeledNumber {
                objectName: "maxTwa"
                label: "TWA max"
                value: root.sail.maxTwaDeg
                from: root.sail.minTwaDeg
                to: 180
                unit: "°"
                onCommitted: value => root.preferences.setSailRange(root.sail.id, "maxTwaDeg", value)
            }
            RtLabeledNumber {
                objectName: "minTws"
                label: "TWS min"
                value: root.sail.minTwsKn
                from: 0
                to: 80
                unit: "kn"
                onCommitted: value => root.preferences.setSailRange(root.sail.id, "minTwsKn", value)
            }
            RtLabeledNumber {
                objectName: "maxTws"
                label: "TWS max"
                value: root.sail.maxTwsKn
                from: root.sail.minTwsKn
                to: 80
                unit: "kn"
                onCommitted: value => root.preferences.setSailRange(root.sail.id, "maxTwsKn", value)
            }
        }
    }
}
