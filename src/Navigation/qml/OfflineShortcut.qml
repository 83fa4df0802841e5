import QtQuick
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Navigation

// The offline panel over the navigation map: a notice while the map shows the weather
// downloaded on this computer, and the way to the offline module (charts and storage) when
// the shell has one.
ColumnLayout {
    id: root

    required property var model

    spacing: 10

    LayersPanelModel {
        id: layersModel
        model: root.model
    }

    PLBanner {
        objectName: "offlineNotice"
        visible: root.model.servingOffline
        tone: PLTone.Warn
        systemImage: "arrow.down.circle"
        message: "La carte affiche la météo téléchargée sur cet appareil."
    }
    PLSecondaryButtonStyle {
        id: offlineButton
        objectName: "offlineModuleButton"
        visible: layersModel.canOpenOffline
        text: "Cartes marines et stockage…"
        Accessible.name: text
        onClicked: layersModel.openOffline()

        contentItem: Row {
            spacing: 6
            PLSymbol {
                anchors.verticalCenter: parent.verticalCenter
                name: "arrow.down.circle"
                size: 14
                color: Theme.palette.ink
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: offlineButton.text
                textFormat: Text.PlainText
                font: offlineButton.font
                color: Theme.palette.ink
            }
        }
    }
}
