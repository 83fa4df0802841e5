import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Navigation

// The weather panel: the field shown first on the map, the models offered for it with their
// status, the rendering of the layer, and below a divider the point meteogram. It keeps no
// state: every value and choice is the navigation model's.
Item {
    id: root

    /** The screen's navigation model; the panel offers nothing while null. */
    property NavigationModel model: null

    objectName: "weatherPanel"
    implicitWidth: 320
    implicitHeight: column.implicitHeight

    WeatherPanelModel {
        id: panel
        model: root.model
    }

    ColumnLayout {
        id: column
        anchors.left: parent.left
        anchors.right: parent.right
        spacing: 12

        PLBanner {
            objectName: "catalogErrorBanner"
            visible: panel.catalogError.length > 0
            tone: PLTone.Warn
            systemImage: "exclamationmark.triangle"
            message: panel.catalogError
        }

        PLEyebrow {
            text: qsTr("Champ")
        }
        PLButtonBase {
            id: fieldPicker
            objectName: "fieldPicker"
            Layout.fillWidth: true
            implicitHeight: 34
            focusPolicy: Qt.TabFocus
            hoverEnabled: true
            text: panel.fieldLabel
            Accessible.role: Accessible.ComboBox
            Accessible.name: qsTr("Champ")
            Accessible.description: panel.fieldLabel
            onClicked: fieldMenu.open()

            contentItem: RowLayout {
                spacing: 8

                PLSymbol {
                    Layout.leftMargin: 10
                    name: panel.fieldSymbol
                    size: 13
                    color: Theme.palette.brand
                }
                Text {
                    objectName: "fieldPickerLabel"
                    Layout.fillWidth: true
                    text: panel.fieldLabel
                    textFormat: Text.PlainText
                    font: Theme.ui(13, Font.Medium)
                    color: Theme.palette.ink
                }
                PLSymbol {
                    Layout.rightMargin: 10
                    name: "chevron.down"
                    size: 11
                    color: Theme.palette.inkMuted
                }
            }
            background: Rectangle {
                radius: 5
                color: fieldPicker.hovered ? Theme.palette.panel : Theme.palette.panelAlt
                border.width: 1
                border.color: Theme.palette.line
            }

            Menu {
                id: fieldMenu
                objectName: "fieldMenu"
                y: fieldPicker.height

                Instantiator {
                    model: panel.fields
                    onObjectAdded: (index, object) => fieldMenu.insertItem(index, object)
                    onObjectRemoved: (index, object) => fieldMenu.removeItem(object)

                    delegate: MenuItem {
                        id: entry
                        required property var modelData
                        objectName: "fieldItem_" + modelData.id
                        text: modelData.menuText
                        exclusive: true
                        checked: modelData.id === panel.field
                        onTriggered: panel.chooseField(modelData.id)

                        contentItem: RowLayout {
                            spacing: 8

                            PLSymbol {
                                name: entry.modelData.systemImage
                                size: 12
                                color: Theme.palette.inkMuted
                            }
                            Text {
                                Layout.fillWidth: true
                                text: Theme.mnemonicLabel(entry.text)
                                textFormat: Text.StyledText
                                font: entry.font
                                color: Theme.palette.ink
                            }
                        }
                    }
                }
            }
        }

        PLEyebrow {
            text: qsTr("Modèle")
        }
        Text {
            objectName: "noModelText"
            visible: panel.rows.length === 0
            text: qsTr("Aucun modèle pour ce champ.")
            textFormat: Text.PlainText
            font: Theme.ui(12, Font.Normal)
            color: Theme.palette.inkMuted
        }
        // the rows sit in a Column: the model is rebuilt whenever the field or the view changes
        Column {
            Layout.fillWidth: true
            visible: panel.rows.length > 0
            spacing: 12

            Repeater {
                model: panel.rows

                delegate: PLButtonBase {
                    id: modelRow

                    required property weatherModelRow modelData
                    required property int index

                    objectName: "modelRow_" + modelRow.modelData.id
                    width: parent.width
                    implicitHeight: Math.max(44, rowContent.implicitHeight)
                    enabled: modelRow.modelData.enabled
                    opacity: modelRow.modelData.enabled ? 1 : 0.5
                    focusPolicy: Qt.TabFocus
                    hoverEnabled: true
                    Accessible.role: Accessible.RadioButton
                    Accessible.name: modelRow.modelData.name
                    Accessible.description: modelRow.modelData.detail
                    Accessible.checked: modelRow.modelData.selected
                    onClicked: panel.chooseModel(modelRow.modelData.id)

                    contentItem: RowLayout {
                        id: rowContent
                        spacing: 8

                        PLSymbol {
                            objectName: "selectionMark"
                            Layout.alignment: Qt.AlignTop
                            Layout.topMargin: 2
                            name: modelRow.modelData.selected ? "largecircle.fill.circle" : "circle"
                            size: 14
                            color: modelRow.modelData.selected ? Theme.palette.brand : Theme.palette.inkMuted
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            Layout.alignment: Qt.AlignTop
                            spacing: 2

                            RowLayout {
                                Layout.fillWidth: true
                                spacing: 6

                                Text {
                                    objectName: "modelName"
                                    Layout.fillWidth: modelRow.modelData.resolution.length === 0
                                    text: modelRow.modelData.name
                                    textFormat: Text.PlainText
                                    font: Theme.ui(13, Font.DemiBold)
                                    color: Theme.palette.ink
                                    elide: Text.ElideRight
                                }
                                Text {
                                    objectName: "modelResolution"
                                    Layout.fillWidth: true
                                    visible: modelRow.modelData.resolution.length > 0
                                    text: modelRow.modelData.resolution
                                    textFormat: Text.PlainText
                                    font: Theme.ui(11, Font.Normal)
                                    color: Theme.palette.inkMuted
                                    elide: Text.ElideRight
                                }
                            }
                            Text {
                                objectName: "modelDetail"
                                Layout.fillWidth: true
                                visible: text.length > 0
                                text: modelRow.modelData.detail
                                textFormat: Text.PlainText
                                font: Theme.ui(11, Font.Normal)
                                color: modelRow.modelData.detailWarns ? Theme.palette.warn : Theme.palette.inkMuted
                                wrapMode: Text.Wrap
                            }
                            Text {
                                objectName: "drawnInsteadText"
                                Layout.fillWidth: true
                                visible: modelRow.modelData.drawnInstead
                                text: qsTr("Affiché ici : le modèle choisi ne couvre pas la vue.")
                                textFormat: Text.PlainText
                                font: Theme.ui(10, Font.Normal)
                                color: Theme.palette.warn
                                wrapMode: Text.Wrap
                            }
                        }
                    }
                    background: Rectangle {
                        radius: 6
                        color: modelRow.hovered ? Qt.alpha(Theme.palette.ink, 0.05) : "transparent"
                    }
                }
            }
        }

        PLEyebrow {
            text: qsTr("Rendu")
        }
        PLSegmented {
            objectName: "vectorModePicker"
            options: panel.vectorModes
            selection: panel.vectorMode
            onActivated: value => panel.chooseVectorMode(value)
        }

        Rectangle {
            objectName: "meteogramDivider"
            Layout.fillWidth: true
            implicitHeight: 1
            color: Theme.palette.line
        }
        // the forecast at the point chosen on the map
        MeteogramSection {
            Layout.fillWidth: true
            model: root.model
        }
    }
}
