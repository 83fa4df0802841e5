import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Routing.UI

// The boat card's content: the weather model's efficiency, the boat polar and its
// efficiency, the custom polar page, and the currents and waves switches.
ColumnLayout {
    id: root

    required property RoutingPlannerForm form

    Layout.fillWidth: true
    spacing: 12

    RtPercentSlider {
        objectName: "weatherEfficiency"
        label: "Rendement du modèle"
        value: root.form.values.weatherEfficiency
        onMoved: value => root.form.setPercent("weatherEfficiency", value)
    }
    RowLayout {
        Layout.fillWidth: true

        PLEyebrow {
            text: "Bateau / polaire"
        }
        Item {
            Layout.fillWidth: true
        }
        Button {
            objectName: "customPolar"
            flat: true
            enabled: root.form.boatTexts.customPolarAvailable ?? false
            Accessible.name: "Polaire personnalisée"
            onClicked: root.form.preferencesSheet = "polar"
            contentItem: PLSymbol {
                objectName: "customPolarSymbol"
                name: "slider.horizontal.3"
                color: (root.form.boatTexts.customPolar ?? false) ? Theme.palette.brand : Theme.palette.inkMuted
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
        }
    }
    Button {
        id: boatPicker
        objectName: "boatPicker"
        Layout.fillWidth: true
        Accessible.name: "Bateau / polaire"
        Accessible.role: Accessible.ComboBox
        text: root.form.boatTexts.boatName ?? ""
        onClicked: boatMenu.popup(boatPicker, 0, boatPicker.height)
        contentItem: RowLayout {
            spacing: 6

            Text {
                objectName: "boatName"
                Layout.fillWidth: true
                text: boatPicker.text
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font: boatPicker.font
                color: Theme.palette.ink
            }
            PLSymbol {
                name: "chevron.down"
                size: 11
                color: Theme.palette.inkMuted
            }
        }

        Menu {
            id: boatMenu
            objectName: "boatMenu"

            Instantiator {
                model: root.form.boatTexts.boats ?? []
                onObjectAdded: (index, object) => boatMenu.insertItem(index, object)
                onObjectRemoved: (index, object) => boatMenu.removeItem(object)

                delegate: MenuItem {
                    id: boatItem
                    required property rtBoatChoice modelData
                    objectName: "boat_" + boatItem.modelData.id
                    text: boatItem.modelData.name
                    exclusive: true
                    checked: boatItem.modelData.chosen
                    onTriggered: root.form.pickBoat(boatItem.modelData.id)
                }
            }
        }
    }
    RtPercentSlider {
        objectName: "polarEfficiency"
        label: "Polaire du bateau"
        value: root.form.values.efficiency
        onMoved: value => root.form.setPercent("efficiency", value)
    }
    PLEyebrow {
        text: "Données marines"
    }
    RowLayout {
        Layout.fillWidth: true
        spacing: 8

        RtToggleChip {
            objectName: "currentsChip"
            text: "Courant"
            isOn: root.form.values.useCurrents
            onToggledTo: on => root.form.setSwitch("useCurrents", on)
        }
        RtToggleChip {
            objectName: "wavesChip"
            text: "Vagues"
            isOn: root.form.values.useWaves
            onToggledTo: on => root.form.setSwitch("useWaves", on)
        }
    }
    RtHint {
        text: "Configuration des modèles marins dans la popin du picto réglage."
    }
}
