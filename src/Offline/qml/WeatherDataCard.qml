import QtQuick
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Offline

// "Données": the family shown (wind, waves, swell, current, each with its count of chosen
// models), the search, one row per catalogue model offered (check, name, facts, coverage, and
// the gusts of a wind model that has them), the stored choices the catalogue no longer offers,
// and the note on point-by-point sources. Names from the catalogue are drawn as plain text.
ColumnLayout {
    id: root

    required property WeatherDownloadViewModel model
    property bool compact: false

    spacing: 8

    PLSegmented {
        objectName: "weatherLayers"
        Layout.fillWidth: true
        options: root.model.layerTabs
        selection: root.model.layer
        onActivated: (value) => root.model.layer = value
    }
    Text {
        objectName: "weatherCatalogText"
        Layout.fillWidth: true
        visible: !root.model.catalogLoaded
        text: root.model.catalogText
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: Theme.ui(13, Font.Normal)
        color: Theme.palette.inkMuted
    }
    ZoneTextField {
        objectName: "weatherSearch"
        Layout.fillWidth: true
        visible: root.model.catalogLoaded && !root.compact
        text: root.model.search
        placeholder: "Rechercher un modèle"
        Accessible.name: "Rechercher un modèle"
        onEdited: (typed) => root.model.search = typed
    }
    Text {
        objectName: "weatherNoModel"
        Layout.fillWidth: true
        visible: text !== ""
        text: root.model.emptyText
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: Theme.ui(13, Font.Normal)
        color: Theme.palette.inkMuted
    }
    Column {
        Layout.fillWidth: true
        spacing: 8
        Repeater {
            model: root.model.modelRows
            delegate: ColumnLayout {
                id: modelRow
                required property weatherModelChoice modelData
                objectName: "weatherModelRow"
                width: parent ? parent.width : 0
                Layout.minimumHeight: 44
                spacing: 4
                MouseArea {
                    objectName: "weatherModelButton"
                    Layout.fillWidth: true
                    implicitHeight: modelLine.implicitHeight
                    enabled: modelRow.modelData.enabled
                    opacity: enabled ? 1 : 0.5
                    cursorShape: Qt.PointingHandCursor
                    Accessible.role: Accessible.CheckBox
                    Accessible.name: modelRow.modelData.name
                    Accessible.checked: modelRow.modelData.chosen
                    onClicked: root.model.tapModel(modelRow.modelData.id)
                    RowLayout {
                        id: modelLine
                        width: parent.width
                        spacing: 10
                        PLSymbol {
                            objectName: "weatherModelCheck"
                            name: modelRow.modelData.chosen ? "checkmark.square.fill" : "square"
                            size: 18
                            color: modelRow.modelData.chosen ? Theme.palette.brand : Theme.palette.inkMuted
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 1
                            Text {
                                objectName: "weatherModelName"
                                Layout.fillWidth: true
                                text: modelRow.modelData.name
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                font: Theme.ui(14, Font.Medium)
                                color: Theme.palette.ink
                            }
                            Text {
                                objectName: "weatherModelFacts"
                                Layout.fillWidth: true
                                text: modelRow.modelData.facts
                                textFormat: Text.PlainText
                                // on more lines in a narrow panel: the end date is never cut
                                wrapMode: Text.Wrap
                                font: Theme.ui(11, Font.Normal)
                                color: Theme.palette.inkMuted
                            }
                            Text {
                                objectName: "weatherModelCoverage"
                                visible: text !== ""
                                text: modelRow.modelData.coverage
                                textFormat: Text.PlainText
                                font: Theme.ui(11, Font.Medium)
                                color: Theme.palette.warn
                            }
                        }
                    }
                }
                PLSwitch {
                    id: gustSwitch
                    objectName: "weatherModelGust"
                    Layout.leftMargin: 30
                    visible: modelRow.modelData.gustShown
                    text: "Rafales"
                    font: Theme.ui(13, Font.Normal)
                    checked: modelRow.modelData.gustChosen
                    onToggled: root.model.toggleGust(modelRow.modelData.id)
                }
            }
        }
    }
    Column {
        Layout.fillWidth: true
        spacing: 6
        Repeater {
            model: root.model.strayRows
            delegate: RowLayout {
                id: strayRow
                required property weatherStrayChoice modelData
                objectName: "weatherStrayRow"
                width: parent ? parent.width : 0
                spacing: 8
                Text {
                    width: parent ? parent.width : 0
                    text: strayRow.modelData.text
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font: Theme.ui(12, Font.Normal)
                    color: Theme.palette.warn
                }
                PLIconButton {
                    objectName: "weatherStrayRemove"
                    text: "Retirer"
                    label: "Retirer " + strayRow.modelData.id
                    onClicked: root.model.removeStray(strayRow.modelData.id)
                }
            }
        }
    }
    Text {
        Layout.fillWidth: true
        text: "Les sources sous licence « point par point » (atlas de marée SHOM via WorldTides) ne sont jamais téléchargées."
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: Theme.ui(11, Font.Normal)
        color: Theme.palette.inkMuted
    }
}
