import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Performance

// The speed table of the polar: the global scale, then one row per wind angle with one field
// per wind speed, in a scroll area both ways. The rows and cells are repeaters over counts, so
// a committed speed rewrites the fields' texts and never rebuilds the one being typed in.
ColumnLayout {
    id: root

    required property PerfPolarModel polar

    spacing: 8

    Text {
        objectName: "cellRefusal"
        Layout.fillWidth: true
        visible: root.polar.cellRefusal !== ""
        text: root.polar.cellRefusal
        textFormat: Text.PlainText
        font: Theme.ui(12, Font.Medium)
        color: Theme.palette.danger
        wrapMode: Text.WordWrap
    }
    PLBanner {
        objectName: "zeroRowsNotice"
        visible: root.polar.zeroRowsNotice !== ""
        tone: PLTone.Warn
        systemImage: "exclamationmark.triangle"
        message: root.polar.zeroRowsNotice
    }
    RowLayout {
        Layout.fillWidth: true
        spacing: 6
        Text {
            Layout.fillWidth: true
            text: "Vitesses surface en nœuds · Entrée pour valider."
            textFormat: Text.PlainText
            font: Theme.ui(12, Font.Normal)
            color: Theme.palette.inkMuted
            wrapMode: Text.WordWrap
        }
        Text {
            text: "Échelle globale"
            textFormat: Text.PlainText
            font: Theme.ui(12, Font.Normal)
            color: Theme.palette.ink
        }
        PLInputFrame {
            implicitWidth: 60
            implicitHeight: 28
            radius: 6
            color: Theme.palette.panel
            input: scaleInput
            TextInput {
                id: scaleInput
                objectName: "scaleInput"
                anchors.fill: parent
                anchors.margins: 4
                horizontalAlignment: TextInput.AlignHCenter
                verticalAlignment: TextInput.AlignVCenter
                clip: true
                maximumLength: 40
                selectByMouse: true
                enabled: !root.polar.disabled
                font: Theme.mono(12, Font.Medium)
                color: Theme.palette.ink
                selectionColor: Theme.palette.brand
                selectedTextColor: Theme.palette.onBrand
                Accessible.role: Accessible.EditableText
                Accessible.name: "Échelle en pourcentage"
                onEditingFinished: {
                    root.polar.setScaleText(text)
                    text = root.polar.scaleText
                }
                Binding on text {
                    when: !scaleInput.activeFocus
                    value: root.polar.scaleText
                    restoreMode: Binding.RestoreNone
                }
            }
        }
        Text {
            text: "%"
            textFormat: Text.PlainText
            font: Theme.ui(12, Font.Normal)
            color: Theme.palette.ink
        }
        PLSecondaryButtonStyle {
            objectName: "applyScale"
            Layout.fillWidth: false
            implicitHeight: 32
            padding: 6
            font: Theme.ui(12, Font.Medium)
            text: "Appliquer"
            enabled: root.polar.canApplyScale
            onClicked: root.polar.applyScale()
        }
    }

    ScrollView {
        id: scroller
        objectName: "speedTable"
        Layout.fillWidth: true
        Layout.preferredHeight: Math.min(520, grid.implicitHeight + 16)
        contentWidth: grid.implicitWidth
        contentHeight: grid.implicitHeight
        clip: true
        ScrollBar.horizontal.policy: ScrollBar.AsNeeded
        ScrollBar.vertical.policy: ScrollBar.AsNeeded

        Column {
            id: grid
            spacing: 2
            Row {
                spacing: 2
                Text {
                    width: 64
                    height: 22
                    verticalAlignment: Text.AlignVCenter
                    text: "TWA / TWS"
                    textFormat: Text.PlainText
                    font: Theme.ui(10, Font.DemiBold)
                    color: Theme.palette.inkMuted
                }
                Repeater {
                    model: root.polar.twsCount
                    delegate: Text {
                        required property int index
                        width: 60
                        height: 22
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        text: root.polar.twsLabels[index] ?? ""
                        textFormat: Text.PlainText
                        font: Theme.ui(10, Font.DemiBold)
                        color: Theme.palette.inkMuted
                    }
                }
            }
            Repeater {
                model: root.polar.twaCount
                delegate: Row {
                    id: angleRow
                    required property int index
                    spacing: 2
                    Text {
                        width: 64
                        height: 26
                        verticalAlignment: Text.AlignVCenter
                        text: root.polar.twaLabels[angleRow.index] ?? ""
                        textFormat: Text.PlainText
                        font: Theme.mono(11, Font.Medium)
                        color: Theme.palette.ink
                    }
                    Repeater {
                        model: root.polar.twsCount
                        delegate: PerfSpeedCell {
                            required property int index
                            polar: root.polar
                            w: index
                            a: angleRow.index
                        }
                    }
                }
            }
        }
    }

    Text {
        Layout.fillWidth: true
        text: "Boutons orange : corrections proposées par vos navigations, cliquez pour appliquer. Cases ambrées : à vérifier dans le Bilan. Toute modification reste annulable."
        textFormat: Text.PlainText
        font: Theme.ui(12, Font.Normal)
        color: Theme.palette.inkMuted
        wrapMode: Text.WordWrap
    }
}
