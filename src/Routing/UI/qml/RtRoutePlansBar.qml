import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Routing.UI

// The route plans bar: the saved plans of the waypoint library, newest first, to load or
// delete, and the form to save what the form holds now as a plan. Saving under the name of
// existing plans asks before they are replaced.
Rectangle {
    id: root

    property QtObject model
    readonly property alias plans: bar

    Layout.fillWidth: true
    implicitHeight: column.implicitHeight
    radius: 8
    color: Theme.palette.panelAlt
    border.width: 1
    border.color: Theme.palette.line

    RtRoutePlans {
        id: bar
        store: root.model
    }

    component Divider: Rectangle {
        Layout.fillWidth: true
        implicitHeight: 1
        color: Theme.palette.line
    }

    ColumnLayout {
        id: column
        anchors.left: parent.left
        anchors.right: parent.right
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.margins: 6
            spacing: 6

            Button {
                objectName: "plansButton"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                text: bar.plansLabel
                font: Theme.ui(12, Font.DemiBold)
                enabled: bar.plans.length > 0
                onClicked: bar.toggleList()
            }
            Button {
                objectName: "saveButton"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                text: "Enregistrer"
                font: Theme.ui(12, Font.DemiBold)
                enabled: bar.hasArrival
                ToolTip.visible: hovered
                ToolTip.text: bar.saveTooltip
                onClicked: {
                    bar.startSaving()
                    nameInput.text = bar.name
                }
            }
        }
        Divider {
            visible: saveForm.visible
        }
        ColumnLayout {
            id: saveForm
            objectName: "saveForm"
            visible: bar.saving && bar.hasArrival
            Layout.fillWidth: true
            Layout.margins: 10
            spacing: 8

            PLInputFrame {
                Layout.fillWidth: true
                implicitHeight: 32
                radius: 6
                color: Theme.palette.panel
                border.width: 1
                input: nameInput

                TextInput {
                    id: nameInput
                    objectName: "planName"
                    anchors.fill: parent
                    anchors.leftMargin: 8
                    anchors.rightMargin: 8
                    verticalAlignment: TextInput.AlignVCenter
                    clip: true
                    selectByMouse: true
                    font: Theme.ui(12, Font.Normal)
                    color: Theme.palette.ink
                    selectionColor: Theme.palette.brand
                    selectedTextColor: Theme.palette.onBrand
                    Accessible.role: Accessible.EditableText
                    Accessible.name: "Nom du parcours"
                    onTextEdited: bar.name = text
                    onAccepted: bar.confirm()

                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        visible: nameInput.text.length === 0
                        text: "Nom du parcours"
                        font: nameInput.font
                        color: Theme.palette.inkMuted
                    }
                }
            }
            PLSwitch {
                objectName: "includeOrigin"
                Layout.fillWidth: true
                text: bar.includeOriginLabel
                font: Theme.ui(11, Font.Normal)
                checked: bar.includeOrigin
                onToggled: bar.includeOrigin = checked
            }
            RowLayout {
                Layout.fillWidth: true
                visible: bar.replaceQuestion.length === 0
                Text {
                    objectName: "saveSummary"
                    Layout.fillWidth: true
                    text: bar.summary
                    elide: Text.ElideRight
                    font: Theme.ui(10, Font.Normal)
                    color: Theme.palette.inkMuted
                }
                Button {
                    objectName: "saveCancel"
                    text: "Annuler"
                    font: Theme.ui(12, Font.Normal)
                    onClicked: bar.cancel()
                }
                Button {
                    objectName: "saveConfirm"
                    text: "Enregistrer"
                    font: Theme.ui(12, Font.DemiBold)
                    enabled: bar.canConfirm
                    onClicked: bar.confirm()
                }
            }
            RowLayout {
                objectName: "replaceQuestion"
                Layout.fillWidth: true
                visible: bar.replaceQuestion.length > 0
                Text {
                    objectName: "replaceText"
                    Layout.fillWidth: true
                    text: bar.replaceQuestion
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font: Theme.ui(11, Font.DemiBold)
                    color: Theme.palette.warn
                }
                Button {
                    objectName: "replaceNo"
                    text: "Annuler"
                    font: Theme.ui(12, Font.Normal)
                    onClicked: bar.answerReplace(false)
                }
                Button {
                    objectName: "replaceYes"
                    text: "Remplacer"
                    font: Theme.ui(12, Font.DemiBold)
                    onClicked: bar.answerReplace(true)
                }
            }
        }
        Divider {
            visible: bar.open
        }
        Column {
            Layout.fillWidth: true
            visible: planRows.count > 0
            spacing: parent ? parent.spacing : 0
            Repeater {
                id: planRows
                model: bar.open ? bar.plans : []
                delegate: RowLayout {
                    id: planRow
                    required property rtRoutePlanRow modelData
                    objectName: "planRow"
                    x: 10
                    width: parent ? parent.width - 20 : 0
                    height: Math.max(44, implicitHeight)

                    Button {
                        objectName: "planLoad"
                        Layout.fillWidth: true
                        flat: true
                        padding: 0
                        background: Item {}
                        contentItem: ColumnLayout {
                            spacing: 1
                            Text {
                                Layout.fillWidth: true
                                text: planRow.modelData.name
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                maximumLineCount: 1
                                font: Theme.ui(12, Font.DemiBold)
                                color: Theme.palette.ink
                            }
                            Text {
                                Layout.fillWidth: true
                                text: planRow.modelData.summary
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                maximumLineCount: 1
                                font: Theme.ui(10, Font.Normal)
                                color: Theme.palette.inkMuted
                            }
                        }
                        onClicked: bar.load(planRow.modelData.id)
                        TapHandler {
                            acceptedButtons: Qt.RightButton
                            onTapped: planMenu.popup()
                        }
                    }
                    Button {
                        objectName: "planDelete"
                        flat: true
                        padding: 4
                        Accessible.name: "Supprimer le parcours " + planRow.modelData.name
                        contentItem: PLSymbol {
                            name: "trash"
                            color: Theme.palette.danger
                        }
                        onClicked: bar.remove(planRow.modelData.id)
                    }
                    Menu {
                        id: planMenu
                        MenuItem {
                            text: "Supprimer"
                            onTriggered: bar.remove(planRow.modelData.id)
                        }
                    }
                }
            }
        }
    }
}
