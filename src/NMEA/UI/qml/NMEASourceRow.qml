import QtQuick
import QtQuick.Layouts
import PelorinLink.Design

// One found NMEA source: transport badge, recommended badge, address and rate; the kinds of
// data seen; the probable maker; the button that chooses it. The texts come formatted.
Rectangle {
    id: root

    property string transport
    property string address
    property string rate
    property string kinds
    property string maker
    property bool recommended: false

    signal useRequested()

    Layout.fillWidth: true
    implicitHeight: column.implicitHeight + 24
    color: Theme.palette.panel
    radius: 6
    border.width: 1
    border.color: Theme.palette.line

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: 12
        spacing: 8

        RowLayout {
            Layout.fillWidth: true
            spacing: 8

            Rectangle {
                objectName: "rowTransportBadge"
                implicitWidth: transportText.implicitWidth + 12
                implicitHeight: transportText.implicitHeight + 4
                radius: 4
                color: Theme.palette.brand

                Text {
                    id: transportText
                    anchors.centerIn: parent
                    text: root.transport
                    textFormat: Text.PlainText
                    font: Theme.ui(11, Font.Bold)
                    color: Theme.palette.onBrand
                }
            }
            Rectangle {
                objectName: "rowRecommendedBadge"
                visible: root.recommended
                implicitWidth: recommendedText.implicitWidth + 10
                implicitHeight: recommendedText.implicitHeight + 4
                radius: height / 2
                color: Theme.palette.ok

                Text {
                    id: recommendedText
                    anchors.centerIn: parent
                    text: "RECOMMANDÉ"
                    textFormat: Text.PlainText
                    font: Theme.ui(9, Font.Bold)
                    color: Theme.palette.onBrand
                }
            }
            Text {
                objectName: "rowAddress"
                Layout.fillWidth: true
                text: root.address
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font: Theme.mono(15, Font.Medium)
                color: Theme.palette.ink
            }
            Text {
                text: root.rate
                textFormat: Text.PlainText
                font: Theme.mono(12, Font.Medium)
                color: Theme.palette.inkMuted
            }
        }
        Text {
            objectName: "rowKinds"
            Layout.fillWidth: true
            visible: root.kinds.length > 0
            text: root.kinds
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: Theme.ui(12, Font.Normal)
            color: Theme.palette.inkMuted
        }
        Text {
            objectName: "rowMaker"
            Layout.fillWidth: true
            visible: root.maker.length > 0
            text: root.maker
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: Theme.ui(11, Font.Normal)
            color: Theme.palette.cyan
        }
        PLPrimaryButtonStyle {
            objectName: "rowUseButton"
            text: "Utiliser cette source"
            tone: PLTone.Brand
            onClicked: root.useRequested()
        }
    }
}
