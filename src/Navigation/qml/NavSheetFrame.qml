import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import PelorinLink.Design

// The frame of an informative sheet opened from the map: a modal card in the middle of the
// window with a title bar and one button that only dismisses — "OK" on the trailing side
// (`confirm`) or "Annuler" on the leading side. `large` lets the card grow to nearly the
// window's height; `fitHeight`, when set, makes it as tall as its bar and a body of that
// height; otherwise it keeps to a medium height.
Popup {
    id: sheet

    property string title
    property bool confirm: true
    property bool large: false
    property real fitHeight: 0
    default property alias content: body.data

    modal: true
    parent: Overlay.overlay
    padding: 0
    width: parent ? Math.min(520, parent.width - 32) : 520
    height: {
        const bar = 49 // the title bar and its line
        const preferred = sheet.fitHeight > 0 ? bar + sheet.fitHeight
                                              : (sheet.large && parent ? parent.height * 0.92 : Math.max(320, parent ? parent.height * 0.55 : 420))
        return parent ? Math.min(parent.height - 32, preferred) : preferred
    }
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? (parent.height - height) / 2 : 0

    contentItem: ColumnLayout {
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.preferredHeight: 48
            Layout.leftMargin: 12
            Layout.rightMargin: 12

            PLButtonBase {
                id: cancelButton
                objectName: "sheetCancel"
                visible: !sheet.confirm
                text: "Annuler"
                implicitWidth: cancelText.implicitWidth + 8
                implicitHeight: 32
                Accessible.name: text
                onClicked: sheet.close()
                contentItem: Text {
                    id: cancelText
                    text: cancelButton.text
                    textFormat: Text.PlainText
                    font: Theme.ui(14, Font.Normal)
                    color: Theme.palette.brand
                    verticalAlignment: Text.AlignVCenter
                }
            }
            Text {
                Layout.fillWidth: true
                text: sheet.title
                textFormat: Text.PlainText
                font: Theme.ui(15, Font.DemiBold)
                color: Theme.palette.ink
                horizontalAlignment: Text.AlignHCenter
                elide: Text.ElideRight
            }
            PLButtonBase {
                id: okButton
                objectName: "sheetOK"
                visible: sheet.confirm
                text: "OK"
                implicitWidth: okText.implicitWidth + 8
                implicitHeight: 32
                Accessible.name: text
                onClicked: sheet.close()
                contentItem: Text {
                    id: okText
                    text: okButton.text
                    textFormat: Text.PlainText
                    font: Theme.ui(14, Font.DemiBold)
                    color: Theme.palette.brand
                    verticalAlignment: Text.AlignVCenter
                }
            }
        }
        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 1
            color: Theme.palette.line
        }
        Item {
            id: body
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
        }
    }
}
