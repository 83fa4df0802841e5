import QtQuick
import QtQuick.Controls
import PelorinLink.Navigation

// The instrument bar's add menu: a KPI onto the map, the map readings shown or hidden, edit
// mode, and the catalogue KPIs that are not in the bar.
Menu {
    id: menu

    required property KpiColumnModel bar

    objectName: "barAddMenu"

    Menu {
        id: mapMenu
        title: qsTr("Ajouter une valeur sur la carte")

        Instantiator {
            model: menu.bar.mapGroups
            onObjectAdded: (index, object) => mapMenu.insertMenu(index, object)
            onObjectRemoved: (index, object) => mapMenu.removeMenu(object)

            delegate: Menu {
                id: groupMenu
                required property navKpiGroup modelData
                title: groupMenu.modelData.group

                Instantiator {
                    model: groupMenu.modelData.kpis
                    onObjectAdded: (index, object) => groupMenu.insertItem(index, object)
                    onObjectRemoved: (index, object) => groupMenu.removeItem(object)

                    delegate: MenuItem {
                        id: kpiItem
                        required property navKpiEntry modelData
                        text: kpiItem.modelData.label
                        onTriggered: menu.bar.addToMap(kpiItem.modelData.id)
                    }
                }
            }
        }
    }
    MenuItem {
        objectName: "toggleReadings"
        text: menu.bar.readingsHidden ? qsTr("Afficher les valeurs de la carte") : qsTr("Masquer les valeurs de la carte")
        onTriggered: menu.bar.toggleReadingsHidden()
    }
    MenuItem {
        text: qsTr("Modifier le bandeau")
        onTriggered: menu.bar.toggleEditing()
    }
    Menu {
        id: dockMenu
        title: qsTr("Ajouter à la barre")
        enabled: menu.bar.addableKpis.length > 0

        Instantiator {
            model: menu.bar.addableKpis
            onObjectAdded: (index, object) => dockMenu.insertItem(index, object)
            onObjectRemoved: (index, object) => dockMenu.removeItem(object)

            delegate: MenuItem {
                id: addItem
                required property navKpiEntry modelData
                text: addItem.modelData.label
                onTriggered: menu.bar.dockIntoBar(addItem.modelData.id)
            }
        }
    }
}
