import QtQuick
import QtQuick.Layouts
import PelorinLink.Design

// Every component of the design system on one page, for the gallery images.
Rectangle {
    id: page
    width: 640
    height: column.implicitHeight + 48
    color: Theme.palette.canvas

    ColumnLayout {
        id: column
        x: 24
        y: 24
        width: page.width - 48
        spacing: 16

        PLEyebrow { objectName: "gallery.PLEyebrow"; text: "Vent et mer" }
        PLCard {
            objectName: "gallery.PLCard"
            title: "Position"
            systemImage: "location.fill"

            PLRow { objectName: "gallery.PLRow"; label: "Latitude"; value: "47°12.34' N" }
            PLRow {
                label: "Signal"
                PLStatusDot { objectName: "gallery.PLStatusDot"; tone: PLTone.Ok; pulsing: true }
            }
            PLStatTile { objectName: "gallery.PLStatTile"; label: "Vitesse fond"; value: "6,4"; unit: "nd"; tone: PLTone.Brand }
            PLProgressBar { objectName: "gallery.PLProgressBar"; value: 0.62; tone: PLTone.Ok }
        }
        PLBanner {
            objectName: "gallery.PLBanner"
            tone: PLTone.Warn
            systemImage: "exclamationmark.triangle"
            message: "Aucune connexion réseau. Les données affichées sont celles du dernier passage."
        }
        PLBanner { tone: PLTone.Danger; systemImage: "xmark.octagon"; message: "Symbole inconnu : carré neutre." }
        PLEmptyState {
            objectName: "gallery.PLEmptyState"
            systemImage: "sailboat.fill"
            title: "Aucune sortie"
            message: "Les navigations enregistrées apparaîtront ici."
        }
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 40
            color: Theme.palette.panelAlt
            border.width: 1
            border.color: Theme.palette.line
            radius: 5

            TextInput { id: boatName; anchors.fill: parent; anchors.leftMargin: 10; verticalAlignment: TextInput.AlignVCenter }
            PLPlaceholder {
                objectName: "gallery.PLPlaceholder"
                anchors.fill: boatName
                text: "Nom du bateau"
                when: boatName.text.length === 0
                color: Theme.palette.inkMuted
            }
        }
        PLSegmented {
            id: segmented
            objectName: "gallery.PLSegmented"
            options: [{ value: 0, label: "Jour" }, { value: 1, label: "Semaine" }, { value: 2, label: "Mois" }]
            selection: 1
            onActivated: value => selection = value
        }
        PLPrimaryButtonStyle { objectName: "gallery.PLPrimaryButtonStyle"; text: "Enregistrer"; tone: PLTone.Brand }
        PLPrimaryButtonStyle { text: "Supprimer"; tone: PLTone.Danger; enabled: false }
        PLSecondaryButtonStyle { objectName: "gallery.PLSecondaryButtonStyle"; text: "Annuler" }
        Item {
            objectName: "gallery.PLGlass"
            Layout.fillWidth: true
            implicitHeight: 96

            Row {
                anchors.fill: parent
                Repeater {
                    model: 16
                    delegate: Rectangle {
                        required property int index
                        width: parent.width / 16
                        height: parent.height
                        color: index % 2 ? Theme.palette.cyan : Theme.palette.violet
                    }
                }
            }
            PLGlassPanel {
                objectName: "gallery.PLGlassPanel"
                x: 16
                y: 16
                PLRow { label: "Cap"; value: "214°" }
            }
            PLGlass {
                x: parent.width - 180
                y: 20
                width: 120
                height: 40
                shape: PLGlass.Capsule
                interactive: true
            }
            PLGlass { x: parent.width - 50; y: 28; width: 28; height: 28; shape: PLGlass.Circle }
        }
        Item {
            objectName: "gallery.PLConfirmDialog"
            Layout.fillWidth: true
            implicitHeight: 320

            PLSymbol { objectName: "gallery.PLSymbol"; x: 12; y: 12; name: "anchor"; size: 20 }
            PLConfirmDialog {
                isPresented: true
                title: "Supprimer ce waypoint ?"
                message: "Il sera retiré de toutes les listes et de la carte."
                confirmTitle: "Supprimer"
                confirmTone: PLTone.Danger
                cancelTitle: "Annuler"
            }
        }
    }
}
