import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import PelorinLink.Design

// The brand primary button of a request: while `busy` a small spinner in `onBrand` and
// "Un instant…" stand in for its text. With `isDefault` (and enabled) Return presses it.
PLPrimaryButtonStyle {
    id: control

    property bool busy: false
    property string title
    property bool isDefault: false

    tone: PLTone.Brand
    text: busy ? "Un instant…" : title

    contentItem: RowLayout {
        spacing: 8

        Item {
            Layout.fillWidth: true
        }
        BusyIndicator {
            objectName: "requestSpinner"
            visible: control.busy
            running: control.busy
            implicitWidth: 16
            implicitHeight: 16
            color: Theme.palette.onBrand
        }
        Text {
            text: control.text
            textFormat: Text.PlainText
            font: control.font
            color: Theme.palette.onBrand
            elide: Text.ElideRight
        }
        Item {
            Layout.fillWidth: true
        }
    }
    Shortcut {
        sequences: ["Return", "Enter"]
        enabled: control.isDefault && control.enabled && control.visible
        onActivated: control.clicked()
    }
}
