import QtQuick
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Navigation

// The hint shown before the boat is followed in Windy: the plug-in to install once, a
// "Ne plus afficher" switch, and the way on to Windy.
NavSheetFrame {
    id: root

    required property NavigationModel model
    property bool dontAsk: false

    objectName: "windyInstallSheet"
    confirm: false
    fitHeight: column.implicitHeight + 2 * column.anchors.margins
    onAboutToShow: root.dontAsk = false
    onClosed: root.model.showWindyInstall = false

    ColumnLayout {
        id: column

        anchors.fill: parent
        anchors.margins: 20
        spacing: 14

        Text {
            Layout.fillWidth: true
            text: "Suivre le bateau dans Windy"
            textFormat: Text.PlainText
            font: Theme.display(18, Font.DemiBold)
            color: Theme.palette.ink
            wrapMode: Text.Wrap
        }
        Text {
            Layout.fillWidth: true
            text: "La position en direct s’ouvre dans Windy grâce au plugin Pelorin. Installez-le une fois dans Windy (menu Plugins), puis revenez ici."
            textFormat: Text.PlainText
            font: Theme.ui(13, Font.Normal)
            color: Theme.palette.ink
            wrapMode: Text.Wrap
        }
        PLSwitch {
            objectName: "windyDontAsk"
            Layout.fillWidth: true
            text: "Ne plus afficher"
            font: Theme.ui(13, Font.Normal)
            checked: root.dontAsk
            onToggled: root.dontAsk = checked
        }
        PLPrimaryButtonStyle {
            objectName: "windyContinue"
            text: "Continuer vers Windy"
            onClicked: {
                // read before the sheet closes: closing resets nothing, but the order is the user's
                const dontAsk = root.dontAsk
                root.close()
                root.model.continueToWindy(dontAsk)
            }
        }
    }
}
