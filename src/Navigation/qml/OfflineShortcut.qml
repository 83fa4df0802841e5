import QtQuick
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Navigation
import PelorinLink.Offline

// The offline panel over the navigation map: a notice while the map shows the weather
// downloaded on this computer, the way to the offline module (charts and storage) when the
// shell has one, and offline weather with its zones drawn on the navigation map.
ColumnLayout {
    id: root

    required property NavigationModel model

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

    OfflineWeatherPanel {
        objectName: "offlineWeatherPanel"
        Layout.fillWidth: true
        Layout.fillHeight: true
        engine: root.model.engine
    }
}
