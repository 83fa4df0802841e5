import QtQuick
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Offline

// The terms of use of an archive, read and accepted before it is downloaded or drawn: drawn
// over the list while the model names an archive (`termsFor`); "Annuler", the backdrop and
// accepting close it. The agreement is fetched from the server's terms page; the page opens
// outside only at an https address of the server.
Item {
    id: root

    required property ChartDownloadsModel model
    readonly property chartTermsText terms: root.model.termsFor
    readonly property bool shown: root.terms.shown

    objectName: "termsSheet"
    visible: shown
    Keys.forwardTo: [sheetKeys]

    SheetKeys {
        id: sheetKeys
        sheet: root
        shown: root.shown
        onEscaped: root.model.closeTerms()
    }

    Rectangle {
        anchors.fill: parent
        color: "#000000"
        opacity: 0.35
        MouseArea {
            anchors.fill: parent
            onClicked: root.model.closeTerms()
        }
    }

    Rectangle {
        objectName: "termsCard"
        anchors.centerIn: parent
        width: Math.min(parent.width - 32, 460)
        height: Math.min(parent.height - 32, content.implicitHeight + 32)
        radius: 12
        color: Theme.palette.panel
        border.color: Theme.palette.line
        MouseArea { anchors.fill: parent } // keeps taps on the card

        // the content keeps room for the focus rings (3 points outside a control) inside the clip
        Flickable {
            objectName: "termsScroller"
            anchors.fill: parent
            anchors.margins: 12
            contentHeight: content.implicitHeight + 8
            clip: true
            ColumnLayout {
                id: content
                x: 4
                y: 4
                width: parent.width - 8
                spacing: 12
                RowLayout {
                    Layout.fillWidth: true
                    Text {
                        Layout.fillWidth: true
                        text: "Conditions d’utilisation"
                        font: Theme.ui(13, Font.DemiBold)
                        color: Theme.palette.inkMuted
                    }
                    PLIconButton {
                        objectName: "termsCancel"
                        text: "Annuler"
                        label: "Annuler"
                        onClicked: root.model.closeTerms()
                    }
                }
                Text {
                    objectName: "termsTitle"
                    Layout.fillWidth: true
                    text: root.shown ? root.terms.title : ""
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font: Theme.ui(17, Font.DemiBold)
                    color: Theme.palette.ink
                }
                Text {
                    Layout.fillWidth: true
                    text: "Cette carte est publiée sous des conditions d’utilisation qu’il faut accepter avant de la télécharger ou de l’afficher."
                    wrapMode: Text.Wrap
                    font: Theme.ui(14, Font.Normal)
                    color: Theme.palette.ink
                }
                Text {
                    objectName: "termsAttribution"
                    Layout.fillWidth: true
                    text: root.shown ? root.terms.attribution : ""
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font: Theme.ui(12, Font.Normal)
                    color: Theme.palette.inkMuted
                }
                Rectangle {
                    objectName: "termsAgreementBox"
                    Layout.fillWidth: true
                    visible: root.model.termsText !== ""
                    implicitHeight: Math.min(agreementText.implicitHeight + 16, 220)
                    radius: 6
                    color: Theme.palette.panelAlt
                    Flickable {
                        anchors.fill: parent
                        anchors.margins: 8
                        contentHeight: agreementText.implicitHeight
                        clip: true
                        boundsBehavior: Flickable.StopAtBounds
                        Text {
                            id: agreementText
                            objectName: "termsAgreement"
                            width: parent.width
                            text: root.model.termsText
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            font: Theme.mono(11, Font.Normal)
                            color: Theme.palette.ink
                        }
                    }
                }
                PLBanner {
                    Layout.fillWidth: true
                    tone: PLTone.Warn
                    systemImage: "exclamationmark.shield"
                    message: "Non certifiée pour la navigation : utilisez les cartes officielles."
                }
                PLSecondaryButtonStyle {
                    objectName: "termsRead"
                    visible: root.shown && root.terms.link
                    text: "Lire les conditions"
                    systemImage: "doc.text"
                    onClicked: root.model.openTermsPage()
                }
                PLPrimaryButtonStyle {
                    objectName: "termsAccept"
                    text: "J’accepte les conditions"
                    tone: PLTone.Brand
                    onClicked: root.model.acceptTerms()
                }
            }
        }
    }
}
