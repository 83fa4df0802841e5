import QtQuick
import QtQuick.Layouts
import PelorinLink.Design

// The centred row of privacy, terms and support links at the foot of the sign-in screens.
Item {
    Layout.fillWidth: true
    implicitWidth: row.implicitWidth
    implicitHeight: row.implicitHeight

    Row {
        id: row
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 14

        Repeater {
            model: [
                { title: "Confidentialité", link: "privacy" },
                { title: "Conditions", link: "terms" },
                { title: "Support", link: "support" }
            ]

            delegate: PLButtonBase {
                id: footerLink

                required property var modelData

                implicitWidth: contentItem.implicitWidth
                implicitHeight: 44
                text: modelData.title
                onClicked: Account.openLegal(modelData.link)

                focusRadius: 4
                contentItem: Text {
                    text: footerLink.text
                    textFormat: Text.PlainText
                    font: Theme.ui(12, Font.Medium)
                    color: Theme.palette.inkMuted
                    verticalAlignment: Text.AlignVCenter
                }
            }
        }
    }
}
