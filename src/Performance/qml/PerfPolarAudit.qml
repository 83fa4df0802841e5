import QtQuick
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Performance

// The audit of the polar ("Bilan"): the score and what it counts, then one row per finding;
// a row opens the table on its cell.
ColumnLayout {
    id: root

    required property PerfPolarModel polar

    spacing: 8

    PLBanner {
        objectName: "auditZeroRows"
        visible: root.polar.zeroRowsNotice !== ""
        tone: PLTone.Warn
        systemImage: "exclamationmark.triangle"
        message: root.polar.zeroRowsNotice
    }
    RowLayout {
        Layout.fillWidth: true
        spacing: 12
        Text {
            objectName: "auditScore"
            text: root.polar.auditScore
            textFormat: Text.PlainText
            font: Theme.mono(34, Font.Medium)
            color: root.polar.auditTone === PLTone.Ok ? Theme.palette.ok : root.polar.auditTone === PLTone.Warn ? Theme.palette.warn : Theme.palette.danger
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Text {
                objectName: "auditTitle"
                text: root.polar.auditTitle
                textFormat: Text.PlainText
                font: Theme.display(17, Font.DemiBold)
                color: Theme.palette.ink
            }
            Text {
                Layout.fillWidth: true
                text: root.polar.auditLine
                textFormat: Text.PlainText
                font: Theme.ui(12, Font.Normal)
                color: Theme.palette.inkMuted
                wrapMode: Text.WordWrap
            }
        }
    }
    RowLayout {
        objectName: "auditClean"
        Layout.fillWidth: true
        visible: root.polar.auditIssues.length === 0
        spacing: 6
        PLSymbol {
            Layout.alignment: Qt.AlignTop
            name: "checkmark"
            size: 12
            color: Theme.palette.ok
        }
        Text {
            Layout.fillWidth: true
            text: "Aucune anomalie détectée : valeurs nulles, ruptures > 1,5 kn entre angles voisins et baisses > 0,8 kn quand le vent monte sont contrôlées."
            textFormat: Text.PlainText
            font: Theme.ui(12, Font.Normal)
            color: Theme.palette.ok
            wrapMode: Text.WordWrap
        }
    }
    Column {
        Layout.fillWidth: true
        spacing: 6
        Repeater {
            model: root.polar.auditIssues
            delegate: Item {
                id: issueRow
                required property perfPolarIssue modelData
                required property int index
                objectName: "auditIssue_" + index
                width: parent.width
                implicitHeight: issueContent.implicitHeight + 8
                height: implicitHeight
                Accessible.role: Accessible.Button
                Accessible.name: modelData.title + " " + modelData.where
                RowLayout {
                    id: issueContent
                    y: 4
                    width: parent.width
                    spacing: 8
                    PLSymbol {
                        Layout.alignment: Qt.AlignTop
                        name: "exclamationmark.circle"
                        size: 13
                        color: Theme.palette.warn
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2
                        Text {
                            Layout.fillWidth: true
                            text: issueRow.modelData.title
                            textFormat: Text.PlainText
                            font: Theme.ui(13, Font.DemiBold)
                            color: Theme.palette.ink
                            wrapMode: Text.WordWrap
                        }
                        Text {
                            Layout.fillWidth: true
                            text: issueRow.modelData.detail
                            textFormat: Text.PlainText
                            font: Theme.ui(12, Font.Normal)
                            color: Theme.palette.inkMuted
                            wrapMode: Text.WordWrap
                        }
                    }
                    Text {
                        Layout.alignment: Qt.AlignTop
                        text: issueRow.modelData.where
                        textFormat: Text.PlainText
                        font: Theme.mono(11, Font.Medium)
                        color: Theme.palette.inkMuted
                    }
                }
                TapHandler {
                    enabled: !root.polar.disabled
                    onTapped: root.polar.selectIssue(issueRow.index)
                }
            }
        }
    }
}
