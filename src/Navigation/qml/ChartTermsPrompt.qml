import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Navigation

// The invitation to accept the US charts' user agreement: one line over the map, opening into
// a card with the agreement text, a link to the full terms, the check box and the accept button.
Item {
    id: root

    required property NavigationModel model
    required property string url
    readonly property ChartTermsPromptModel prompt: promptModel

    implicitWidth: promptModel.open ? card.implicitWidth : line.implicitWidth
    implicitHeight: promptModel.open ? card.implicitHeight : line.implicitHeight
    width: Math.min(parent ? parent.width : implicitWidth, implicitWidth)
    height: implicitHeight

    ChartTermsPromptModel {
        id: promptModel
        model: root.model
        url: root.url
    }

    Item {
        id: line
        objectName: "chartTermsLine"
        visible: !promptModel.open
        implicitWidth: lineRow.implicitWidth + 24
        implicitHeight: lineRow.implicitHeight + 16
        width: parent.width
        height: implicitHeight

        PLGlass {
            anchors.fill: parent
            cornerRadius: 12
        }
        RowLayout {
            id: lineRow
            anchors.fill: parent
            anchors.leftMargin: 12
            anchors.rightMargin: 12
            anchors.topMargin: 8
            anchors.bottomMargin: 8
            spacing: 8

            Text {
                Layout.fillWidth: true
                text: "Cartes NOAA (États-Unis) disponibles"
                textFormat: Text.PlainText
                font: Theme.ui(12, Font.Normal)
                color: Theme.palette.ink
                elide: Text.ElideRight
            }
            PLPrimaryButtonStyle {
                objectName: "chartTermsShow"
                Layout.fillWidth: false
                implicitHeight: 30
                padding: 6
                leftPadding: 12
                rightPadding: 12
                font: Theme.ui(12, Font.DemiBold)
                text: "Afficher"
                onClicked: promptModel.expand()
            }
            PLButtonBase {
                id: laterButton
                objectName: "chartTermsLater"
                text: "Plus tard"
                implicitWidth: laterText.implicitWidth + 8
                implicitHeight: 30
                Accessible.name: text
                onClicked: promptModel.later()
                contentItem: Text {
                    id: laterText
                    text: laterButton.text
                    textFormat: Text.PlainText
                    font: Theme.ui(12, Font.Normal)
                    color: Theme.palette.inkMuted
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
            }
        }
    }

    Item {
        id: card
        objectName: "chartTermsCard"
        visible: promptModel.open
        implicitWidth: 420
        implicitHeight: cardColumn.implicitHeight + 24
        width: parent.width
        height: implicitHeight

        Rectangle {
            anchors.fill: parent
            radius: 12
            color: Qt.rgba(Theme.palette.panelAlt.r, Theme.palette.panelAlt.g, Theme.palette.panelAlt.b, 0.96)
        }
        PLGlass {
            anchors.fill: parent
            cornerRadius: 12
        }
        ColumnLayout {
            id: cardColumn
            anchors.fill: parent
            anchors.margins: 12
            spacing: 8

            Text {
                Layout.fillWidth: true
                text: "Afficher les cartes NOAA (États-Unis, Porto Rico, îles Vierges)"
                textFormat: Text.PlainText
                font: Theme.ui(13, Font.DemiBold)
                color: Theme.palette.ink
                wrapMode: Text.Wrap
            }
            Text {
                Layout.fillWidth: true
                text: "Ces données sont traitées par Pelorin et ne remplacent pas les cartes officielles."
                textFormat: Text.PlainText
                font: Theme.ui(12, Font.Normal)
                color: Theme.palette.ink
                wrapMode: Text.Wrap
            }
            Rectangle {
                Layout.fillWidth: true
                Layout.preferredHeight: 170 + 16
                radius: 6
                color: Theme.palette.panel

                Flickable {
                    id: agreementScroll
                    anchors.fill: parent
                    anchors.margins: 8
                    clip: true
                    contentWidth: width
                    contentHeight: agreement.implicitHeight
                    boundsBehavior: Flickable.StopAtBounds
                    ScrollBar.vertical: ScrollBar {
                        policy: ScrollBar.AlwaysOn
                    }

                    Text {
                        id: agreement
                        objectName: "chartTermsText"
                        width: agreementScroll.width - 10
                        text: promptModel.text
                        textFormat: Text.PlainText
                        font: Theme.mono(11, Font.Normal)
                        color: Theme.palette.ink
                        wrapMode: Text.Wrap
                    }
                }
            }
            PLButtonBase {
                id: link
                objectName: "chartTermsLink"
                visible: promptModel.linkShown
                text: "Conditions NOAA complètes"
                implicitWidth: linkText.implicitWidth
                implicitHeight: linkText.implicitHeight + 4
                Accessible.role: Accessible.Link
                Accessible.name: text
                onClicked: promptModel.openLink()
                contentItem: Text {
                    id: linkText
                    text: link.text
                    textFormat: Text.PlainText
                    font.family: Theme.ui(12, Font.Normal).family
                    font.pixelSize: Theme.ui(12, Font.Normal).pixelSize
                    font.underline: true
                    color: Theme.palette.brand
                }
            }
            PLCheckBox {
                objectName: "chartTermsCheck"
                Layout.fillWidth: true
                text: "J’ai lu et j’accepte les conditions d’utilisation NOAA ENC"
                checked: promptModel.checked
                onToggled: promptModel.checked = checked
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 8
                Item {
                    Layout.fillWidth: true
                }
                PLSecondaryButtonStyle {
                    objectName: "chartTermsCancel"
                    Layout.fillWidth: false
                    implicitHeight: 34
                    padding: 8
                    font: Theme.ui(13, Font.Medium)
                    text: "Annuler"
                    onClicked: promptModel.collapse()
                }
                PLPrimaryButtonStyle {
                    objectName: "chartTermsAccept"
                    Layout.fillWidth: false
                    implicitHeight: 34
                    padding: 8
                    font: Theme.ui(13, Font.DemiBold)
                    text: "Accepter et afficher"
                    enabled: promptModel.checked
                    onClicked: promptModel.accept()
                }
            }
        }
    }
}
