import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQml
import PelorinLink.Design
import PelorinLink.Waypoints

// The review stage of the import wizard: the destination list and symbol, every detected point
// as an editable row, the text that was read to correct and detect again, and the confirmation
// without which nothing is imported. The rows scroll as one list, however many there are.
ListView {
    id: review

    required property WaypointImportModel wizard
    readonly property WaypointImportListModel rows: review.wizard.rows

    function labelOf(choices, value) {
        for (const choice of choices) {
            if (choice.value === value)
                return choice.label
        }
        return ""
    }

    clip: true
    spacing: 4
    leftMargin: 16
    rightMargin: 16
    boundsBehavior: Flickable.StopAtBounds
    model: review.rows
    ScrollBar.vertical: ScrollBar {}

    header: ColumnLayout {
        width: review.width - review.leftMargin - review.rightMargin
        spacing: 8

        PLEyebrow {
            Layout.topMargin: 14
            text: "Destination"
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 8

            Text {
                text: "Liste de destination"
                textFormat: Text.PlainText
                font: Theme.ui(12, Font.Normal)
                color: Theme.palette.ink
            }
            ZoneIconButton {
                id: destinationPicker
                objectName: "importDestination"
                Layout.fillWidth: true
                text: review.labelOf(review.wizard.destinations, review.wizard.destination)
                symbol: "chevron.down"
                Accessible.name: "Liste de destination"
                Accessible.role: Accessible.ComboBox
                onClicked: destinationMenu.popup(destinationPicker, 0, destinationPicker.height)
            }
            Menu {
                id: destinationMenu
                objectName: "importDestinationMenu"

                Instantiator {
                    model: review.wizard.destinations
                    delegate: MenuItem {
                        required property var modelData
                        objectName: "importDestination_" + modelData.value
                        text: modelData.label
                        exclusive: true
                        checked: modelData.value === review.wizard.destination
                        onTriggered: review.wizard.destination = modelData.value
                    }
                    onObjectAdded: (index, object) => destinationMenu.insertItem(index, object)
                    onObjectRemoved: (index, object) => destinationMenu.removeItem(object)
                }
            }
        }
        ZoneTextField {
            objectName: "importListName"
            Layout.fillWidth: true
            visible: review.wizard.destination === "new"
            text: review.wizard.listName
            placeholder: "Nom de la liste importée"
            Accessible.name: "Nom de la liste importée"
            onEdited: text => review.wizard.listName = text
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 8

            Text {
                text: "Picto des points"
                textFormat: Text.PlainText
                font: Theme.ui(12, Font.Normal)
                color: Theme.palette.ink
            }
            ZoneIconButton {
                id: symbolPicker
                objectName: "importSymbol"
                Layout.fillWidth: true
                text: review.labelOf(review.wizard.symbols, review.wizard.symbol)
                symbol: "chevron.down"
                Accessible.name: "Picto des points"
                Accessible.role: Accessible.ComboBox
                onClicked: symbolMenu.popup(symbolPicker, 0, symbolPicker.height)
            }
            Menu {
                id: symbolMenu
                objectName: "importSymbolMenu"

                Instantiator {
                    model: review.wizard.symbols
                    delegate: MenuItem {
                        required property var modelData
                        objectName: "importSymbol_" + modelData.value
                        text: modelData.label
                        exclusive: true
                        checked: modelData.value === review.wizard.symbol
                        onTriggered: review.wizard.symbol = modelData.value
                    }
                    onObjectAdded: (index, object) => symbolMenu.insertItem(index, object)
                    onObjectRemoved: (index, object) => symbolMenu.removeItem(object)
                }
            }
        }
        RowLayout {
            Layout.fillWidth: true
            Layout.topMargin: 10
            Layout.bottomMargin: 4
            spacing: 8

            PLEyebrow {
                objectName: "importRowsHeader"
                Layout.fillWidth: true
                text: review.wizard.rowsHeader
                // in the panel's width the count wraps rather than runs under the button
                wrapMode: Text.WordWrap
            }
            ZoneIconButton {
                objectName: "importSelectValid"
                text: "Sélectionner les valides"
                font: Theme.ui(12, Font.Normal)
                onClicked: review.rows.selectValid()
            }
        }
    }

    delegate: WaypointImportRowEditor {
        width: review.width - review.leftMargin - review.rightMargin
        rows: review.rows
    }

    footer: ColumnLayout {
        width: review.width - review.leftMargin - review.rightMargin
        spacing: 8

        ZoneIconButton {
            objectName: "importAddRow"
            Layout.topMargin: 6
            text: "Ajouter un point manquant"
            symbol: "plus"
            enabled: review.rows.canAdd
            onClicked: review.rows.addManual()
        }
        Text {
            Layout.fillWidth: true
            wrapMode: Text.WordWrap
            text: "Comparez les positions avec le document original. Les coordonnées sont affichées en degrés décimaux ; vous pouvez aussi saisir des degrés et minutes."
            textFormat: Text.PlainText
            font: Theme.ui(11, Font.Normal)
            color: Theme.palette.inkMuted
        }
        PLEyebrow {
            Layout.topMargin: 10
            text: "Texte lu"
        }
        ZoneTextField {
            objectName: "importReadText"
            Layout.fillWidth: true
            multiline: true
            minLines: 7
            maxLines: 12
            font: Theme.mono(11, Font.Medium)
            text: review.wizard.text
            Accessible.name: "Texte lu"
            onEdited: text => review.wizard.text = text
        }
        PLSecondaryButtonStyle {
            objectName: "importRedetect"
            // whole at the width of the map's panel
            padding: 8
            font: Theme.ui(13, Font.Medium)
            text: "Relancer la détection depuis ce texte"
            onClicked: review.wizard.redetect()
        }
        Text {
            objectName: "importNotice"
            Layout.fillWidth: true
            visible: review.wizard.notice.length > 0
            wrapMode: Text.WordWrap
            text: review.wizard.notice
            textFormat: Text.PlainText
            font: Theme.ui(12, Font.Normal)
            color: Theme.palette.warn
        }
        Text {
            objectName: "importError"
            Layout.fillWidth: true
            visible: review.wizard.error.length > 0
            wrapMode: Text.WordWrap
            text: review.wizard.error
            textFormat: Text.PlainText
            font: Theme.ui(12, Font.Medium)
            color: Theme.palette.danger
        }
        PLCheckBox {
            objectName: "importReviewed"
            Layout.fillWidth: true
            Layout.topMargin: 10
            checkable: false
            checked: review.wizard.reviewed
            text: "J’ai vérifié les noms et les coordonnées avec le document original."
            onClicked: review.wizard.reviewed = !review.wizard.reviewed
        }
        PLPrimaryButtonStyle {
            id: importButton
            objectName: "importButton"
            text: review.wizard.importLabel
            enabled: review.wizard.canImport
            onClicked: review.wizard.commit()

            contentItem: RowLayout {
                spacing: 6

                Item {
                    Layout.fillWidth: true
                }
                PLSymbol {
                    Layout.alignment: Qt.AlignVCenter
                    name: "checkmark"
                    size: 14
                    color: Theme.palette.onBrand
                }
                Text {
                    Layout.alignment: Qt.AlignVCenter
                    Layout.maximumWidth: importButton.availableWidth - 20
                    text: importButton.text
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font: importButton.font
                    color: Theme.palette.onBrand
                }
                Item {
                    Layout.fillWidth: true
                }
            }
        }
        PLSecondaryButtonStyle {
            objectName: "importChangeFile"
            Layout.bottomMargin: 16
            text: "Changer de fichier"
            onClicked: review.wizard.changeFile()
        }
    }
}
