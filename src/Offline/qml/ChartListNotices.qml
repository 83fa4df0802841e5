import QtQuick
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Offline

// What stands above the chart list's cards: the navigation-safety notice, the reason a
// download was refused, the chart store's last error, the online base map's sentence, the
// network warnings, and the empty state while there is no catalogue.
ColumnLayout {
    id: root

    required property ChartDownloadsModel model

    spacing: 12

    PLBanner {
        objectName: "chartSafetyNotice"
        Layout.fillWidth: true
        tone: PLTone.Warn
        systemImage: "exclamationmark.shield"
        message: "Cartes non certifiées pour la navigation : elles ne remplacent pas les cartes et documents nautiques officiels."
    }
    PLBanner {
        objectName: "chartBlocked"
        Layout.fillWidth: true
        visible: root.model.blocked !== ""
        tone: PLTone.Warn
        systemImage: "wifi.exclamationmark"
        message: root.model.blocked
    }
    PLBanner {
        objectName: "chartError"
        Layout.fillWidth: true
        visible: root.model.lastError !== ""
        tone: PLTone.Danger
        systemImage: "exclamationmark.octagon"
        message: root.model.lastError
    }
    Text {
        objectName: "chartBaseMapNote"
        Layout.fillWidth: true
        text: "Le fond de carte en ligne (Esri) n’est jamais téléchargé : ses conditions l’interdisent. Hors réseau, la carte utilise les archives ci-dessous. Un extrait régional ne prend que la zone et les zooms choisis."
        wrapMode: Text.Wrap
        font: Theme.ui(12, Font.Normal)
        color: Theme.palette.inkMuted
    }
    DownloadWarnings {
        Layout.fillWidth: true
    }
    PLEmptyState {
        objectName: "chartsEmpty"
        Layout.fillWidth: true
        visible: root.model.empty
        systemImage: "map"
        title: "Aucune carte"
        message: "L’index des cartes n’a pas encore été chargé. Connectez-vous au réseau."
    }
    // the gap above the first card
    Item {
        implicitHeight: 0
    }
}
