import QtQuick
import QtQuick.Layouts
import PelorinLink.Design

// What the public link shows people ashore, and what it never gives them.
PLCard {
    objectName: "shareAudienceCard"
    title: "Ce que voit la terre"
    systemImage: "eye"

    Column {
        Layout.fillWidth: true
        spacing: 10
        Repeater {
            model: [
                { symbol: "map", text: "La carte en direct, avec la position du bateau" },
                { symbol: "scribble", text: "La trace de la journée en cours" },
                { symbol: "bubble.left.and.bubble.right", text: "La messagerie, pour vous répondre" }
            ]
            delegate: RowLayout {
                id: audienceRow
                required property var modelData

                width: parent.width
                spacing: 8

                PLSymbol {
                    Layout.preferredWidth: 16
                    Layout.alignment: Qt.AlignTop
                    horizontalAlignment: Text.AlignHCenter
                    name: audienceRow.modelData.symbol
                    size: 12
                    color: Theme.palette.brand
                }
                Text {
                    Layout.fillWidth: true
                    text: audienceRow.modelData.text
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font: Theme.ui(15, Font.Normal)
                    color: Theme.palette.ink
                }
            }
        }
    }
    Text {
        Layout.fillWidth: true
        Layout.topMargin: 4
        text: "Le lien donne accès à ces trois choses, et à rien d'autre : ni votre compte, ni vos réglages, ni l'historique des jours précédents."
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: Theme.ui(12, Font.Normal)
        color: Theme.palette.inkMuted
    }
}
