import QtQuick
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Routing

// The content of the sheet about the Windy plug-in: how to install it once, its address to
// copy, the "ne plus afficher" answer and the way on to the routing in Windy. `windy` is an
// RtWindyInstallModel; its `closed()` tells the screen to close the sheet.
Rectangle {
    id: root

    property RtWindyInstallModel windy
    // view state: starts unticked each time the sheet is shown
    property bool remember: false

    objectName: "windyInstallSheet"
    implicitWidth: 440
    implicitHeight: column.implicitHeight + 40
    color: Theme.palette.panel
    radius: 12
    onVisibleChanged: if (visible) remember = false

    component Line: Text {
        Layout.fillWidth: true
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: Theme.ui(12, Font.Normal)
        color: Theme.palette.ink
    }

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: 20
        spacing: 12

        Line {
            text: "Votre routage dans Windy"
            font: Theme.display(18, Font.DemiBold)
        }
        Line {
            text: "Pour afficher votre bateau, ajoutez le plugin Pelorin à votre compte Windy, puis ouvrez le routage."
            font: Theme.ui(13, Font.Normal)
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 6
            Text {
                objectName: "windyFirstStep"
                Layout.fillWidth: true
                // the site's plug-in page is the one link; the model opens it only when https
                text: root.windy ? root.windy.firstStep(Theme.palette.brand.toString()) : ""
                textFormat: Text.StyledText
                wrapMode: Text.Wrap
                font: Theme.ui(12, Font.Normal)
                color: Theme.palette.ink
                linkColor: Theme.palette.brand
                onLinkActivated: root.windy.openPluginsPage()
                HoverHandler {
                    cursorShape: parent.hoveredLink.length > 0 ? Qt.PointingHandCursor : Qt.ArrowCursor
                }
            }
            Line {
                text: "2. Collez le lien ci-dessous et confirmez le chargement de Pelorin."
            }
            Line {
                text: "3. Revenez ici et choisissez « Ouvrir mon routage »."
            }
        }
        Line {
            objectName: "windyNote"
            text: root.windy ? root.windy.installNote : ""
            font: Theme.ui(11, Font.Normal)
            color: Theme.palette.inkMuted
        }
        PLEyebrow {
            text: "Lien du plugin Pelorin"
        }
        TextEdit {
            objectName: "windyAddress"
            Layout.fillWidth: true
            visible: !!root.windy && root.windy.available
            text: root.windy ? root.windy.address : ""
            textFormat: TextEdit.PlainText
            readOnly: true
            selectByMouse: true
            wrapMode: TextEdit.WrapAnywhere
            font: Theme.mono(11, Font.Medium)
            color: Theme.palette.ink
            selectionColor: Qt.alpha(Theme.palette.brand, 0.3)
            selectedTextColor: Theme.palette.ink
        }
        Line {
            objectName: "windyHost"
            visible: !!root.windy && root.windy.available
            text: root.windy ? root.windy.hostLine : ""
            font: Theme.ui(11, Font.Normal)
            color: Theme.palette.inkMuted
        }
        PLSecondaryButtonStyle {
            id: copyButton
            objectName: "windyCopy"
            Layout.fillWidth: false
            visible: !!root.windy && root.windy.available
            implicitHeight: 34
            padding: 8
            font: Theme.ui(12, Font.Medium)
            text: "Copier le lien du plugin"
            onClicked: root.windy.copyAddress()
            contentItem: RowLayout {
                spacing: 6
                PLSymbol {
                    name: "doc.on.doc"
                    size: 12
                }
                Text {
                    text: copyButton.text
                    textFormat: Text.PlainText
                    font: copyButton.font
                    color: Theme.palette.ink
                }
            }
        }
        Line {
            objectName: "windyUnavailable"
            visible: !root.windy || !root.windy.available
            text: "Le lien du plugin est indisponible. Réessayez plus tard."
            color: Theme.palette.danger
        }
        PLSwitch {
            id: rememberSwitch
            objectName: "windyRemember"
            Layout.fillWidth: true
            text: "Ne plus afficher cette fenêtre"
            checked: root.remember
            onToggled: root.remember = checked
            contentItem: ColumnLayout {
                spacing: 2
                Text {
                    Layout.fillWidth: true
                    Layout.rightMargin: rememberSwitch.indicator.width + rememberSwitch.spacing
                    text: rememberSwitch.text
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font: Theme.ui(12, Font.DemiBold)
                    color: Theme.palette.ink
                }
                Text {
                    Layout.fillWidth: true
                    Layout.rightMargin: rememberSwitch.indicator.width + rememberSwitch.spacing
                    text: "À cocher une fois le plugin installé. Ce choix est enregistré dans votre compte, pour tous vos appareils."
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font: Theme.ui(11, Font.Normal)
                    color: Theme.palette.inkMuted
                }
            }
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            Item {
                Layout.fillWidth: true
            }
            PLSecondaryButtonStyle {
                objectName: "windyLater"
                Layout.fillWidth: false
                implicitHeight: 38
                padding: 10
                font: Theme.ui(13, Font.Medium)
                text: "Plus tard"
                onClicked: root.windy.later()
            }
            PLPrimaryButtonStyle {
                objectName: "windyOpen"
                Layout.fillWidth: false
                implicitHeight: 38
                padding: 10
                font: Theme.ui(13, Font.DemiBold)
                text: "Ouvrir mon routage"
                enabled: !!root.windy && root.windy.available
                onClicked: root.windy.openRouting(root.remember)
            }
        }
    }
}
