import QtQuick
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Performance

// The management panel of the polar: its name, its health, the files in and out, and the
// saved versions with restore and the account's reload.
PerfFoldGroup {
    id: root

    required property PerfPolarModel polar

    objectName: "polarManage"
    title: "Gérer les polaires · importer, exporter, versions"

    PLInputFrame {
        Layout.fillWidth: true
        implicitHeight: 34
        radius: 6
        color: Theme.palette.canvas
        input: nameInput
        TextInput {
            id: nameInput
            objectName: "polarNameInput"
            anchors.fill: parent
            anchors.leftMargin: 8
            anchors.rightMargin: 8
            verticalAlignment: TextInput.AlignVCenter
            clip: true
            selectByMouse: true
            enabled: !root.polar.disabled
            font: Theme.ui(13, Font.Normal)
            color: Theme.palette.ink
            selectionColor: Theme.palette.brand
            selectedTextColor: Theme.palette.onBrand
            Accessible.role: Accessible.EditableText
            Accessible.name: "Nom de la polaire"
            onTextEdited: root.polar.rename(text)
            onEditingFinished: text = root.polar.polarName
            Binding on text {
                when: !nameInput.activeFocus
                value: root.polar.polarName
                restoreMode: Binding.RestoreNone
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                visible: nameInput.text.length === 0
                text: "Nom de la polaire"
                textFormat: Text.PlainText
                font: nameInput.font
                color: Theme.palette.inkMuted
            }
        }
    }
    Text {
        objectName: "polarOrigin"
        Layout.fillWidth: true
        text: root.polar.originLine
        textFormat: Text.PlainText
        font: Theme.ui(11, Font.Normal)
        color: Theme.palette.inkMuted
        wrapMode: Text.WordWrap
    }
    Flow {
        objectName: "polarHealth"
        Layout.fillWidth: true
        spacing: 10
        Repeater {
            model: root.polar.healthTiles
            delegate: Item {
                required property perfTile modelData
                width: Math.max(120, (parent.width - 20) / 3)
                implicitHeight: healthTile.implicitHeight
                height: implicitHeight
                PLStatTile {
                    id: healthTile
                    width: parent.width
                    label: parent.modelData.label
                    value: parent.modelData.value
                    unit: parent.modelData.unit
                    tone: parent.modelData.tone
                }
            }
        }
    }
    Flow {
        Layout.fillWidth: true
        spacing: 8
        PLSecondaryButtonStyle {
            objectName: "importPolar"
            text: "Importer une polaire"
            systemImage: "square.and.arrow.down"
            font: Theme.ui(13, Font.Medium)
            onClicked: root.polar.importPolar()
        }
        PLSecondaryButtonStyle {
            objectName: "exportGrid"
            text: "Exporter .pol"
            systemImage: "square.and.arrow.up"
            font: Theme.ui(13, Font.Medium)
            onClicked: root.polar.exportGrid()
        }
        PLSecondaryButtonStyle {
            objectName: "exportBackup"
            text: "Sauvegarde complète"
            systemImage: "internaldrive"
            font: Theme.ui(13, Font.Medium)
            onClicked: root.polar.exportBackup()
        }
        PLSecondaryButtonStyle {
            objectName: "exportExample"
            text: "Télécharger un exemple de grille"
            systemImage: "arrow.down.doc"
            font: Theme.ui(13, Font.Medium)
            onClicked: root.polar.exportExample()
        }
        PLSecondaryButtonStyle {
            objectName: "toggleVersions"
            text: "Historique des versions"
            systemImage: "clock.arrow.circlepath"
            font: Theme.ui(13, Font.Medium)
            onClicked: root.polar.showVersions = !root.polar.showVersions
        }
    }
    PLBanner {
        objectName: "importNotice"
        visible: root.polar.importNotice !== ""
        tone: root.polar.importNoticeError ? PLTone.Warn : PLTone.Ok
        systemImage: root.polar.importNoticeError ? "exclamationmark.circle" : "checkmark"
        message: root.polar.importNotice
    }

    ColumnLayout {
        objectName: "polarVersions"
        Layout.fillWidth: true
        visible: root.polar.showVersions
        spacing: 6
        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            Text {
                Layout.fillWidth: true
                text: "Les six derniers enregistrements. Même grille : Sailchart et observations sont conservés."
                textFormat: Text.PlainText
                font: Theme.ui(11, Font.Normal)
                color: Theme.palette.inkMuted
                wrapMode: Text.WordWrap
            }
            PLSecondaryButtonStyle {
                objectName: "reloadAccount"
                Layout.fillWidth: false
                visible: root.polar.signedIn
                text: "Recharger le compte"
                font: Theme.ui(12, Font.Medium)
                padding: 6
                implicitHeight: 32
                onClicked: root.polar.reloadAccount()
            }
        }
        Text {
            objectName: "noVersion"
            visible: root.polar.versions.length === 0
            text: "Enregistrez une première version pour démarrer l’historique."
            textFormat: Text.PlainText
            font: Theme.ui(11, Font.Normal)
            color: Theme.palette.ink
        }
        Column {
            Layout.fillWidth: true
            spacing: 4
            Repeater {
                model: root.polar.versions
                delegate: RowLayout {
                    id: versionRow
                    required property perfPolarVersion modelData
                    width: parent.width
                    spacing: 8
                    Text {
                        Layout.fillWidth: true
                        text: versionRow.modelData.text
                        textFormat: Text.PlainText
                        font: Theme.ui(11, Font.Normal)
                        color: Theme.palette.ink
                        elide: Text.ElideRight
                    }
                    PLSecondaryButtonStyle {
                        objectName: "restore_" + versionRow.modelData.index
                        Layout.fillWidth: false
                        text: "Restaurer"
                        font: Theme.ui(12, Font.Medium)
                        padding: 6
                        implicitHeight: 32
                        onClicked: root.polar.restore(versionRow.modelData.index)
                    }
                }
            }
        }
    }
}
