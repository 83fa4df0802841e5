import QtQuick
import QtQuick.Layouts
import PelorinLink.Design

// The hint over a map while a zone is drawn ("Annuler") or adjusted ("Terminé"): the symbol,
// the editor's hint and the button that ends the editing, on glass.
Item {
    id: root

    required property string hint
    required property bool drawing

    signal done()

    objectName: "zoneHintBar"
    implicitHeight: row.implicitHeight + 12
    implicitWidth: row.implicitWidth + 24

    PLGlass {
        anchors.fill: parent
        cornerRadius: 8
    }
    RowLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: 12
        anchors.rightMargin: 12
        anchors.topMargin: 6
        anchors.bottomMargin: 6
        spacing: 10
        PLSymbol {
            Layout.alignment: Qt.AlignVCenter
            name: root.drawing ? "hand.tap" : "arrow.up.left.and.arrow.down.right"
            size: 14
            color: Theme.palette.brand
        }
        Text {
            objectName: "zoneHintText"
            Layout.fillWidth: true
            Layout.minimumWidth: 4
            Layout.alignment: Qt.AlignVCenter
            text: root.hint
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: Theme.ui(13, Font.Medium)
            color: Theme.palette.ink
        }
        PLIconButton {
            objectName: "zoneHintDone"
            Layout.alignment: Qt.AlignVCenter
            text: root.drawing ? "Annuler" : "Terminé"
            label: text
            symbol: ""
            frameHeight: 36
            font: Theme.ui(13, Font.DemiBold)
            tint: Theme.palette.brand
            onClicked: root.done()
        }
    }
}
