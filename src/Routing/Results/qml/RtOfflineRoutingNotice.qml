import QtQuick
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Routing

// The notice above the planner while routing runs on this computer over downloaded weather:
// what is downloaded, and what the settings ask for that is not. Nothing while the store has
// no offline status. `notices` is a RoutingNoticesModel.
Rectangle {
    id: root

    property RoutingNoticesModel notices
    readonly property color tone: Theme.palette.ok

    objectName: "offlineRoutingNotice"
    visible: !!notices && notices.offlineShown
    Layout.fillWidth: true
    implicitWidth: 320
    implicitHeight: visible ? column.implicitHeight + 20 : 0
    radius: 10
    color: Qt.alpha(tone, 0.1)
    border.width: 1
    border.color: Qt.alpha(tone, 0.3)

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: 10
        spacing: 4

        RowLayout {
            Layout.fillWidth: true
            spacing: 6
            PLSymbol {
                name: "icloud.slash"
                size: 12
            }
            Text {
                objectName: "offlineHeader"
                Layout.fillWidth: true
                text: root.notices ? root.notices.offlineHeader : ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: Theme.ui(12, Font.DemiBold)
                color: Theme.palette.ink
            }
        }
        Column {
            Layout.fillWidth: true
            visible: offlineRowTexts.count > 0
            spacing: parent ? parent.spacing : 0
            Repeater {
                id: offlineRowTexts
                model: root.notices ? root.notices.offlineRows : []
                delegate: Text {
                    required property string modelData
                    objectName: "offlineRow"
                    width: parent ? parent.width : 0
                    text: modelData
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font: Theme.ui(11, Font.Normal)
                    color: Theme.palette.ink
                }
            }
        }
        Column {
            Layout.fillWidth: true
            visible: offlineWarningRows.count > 0
            spacing: parent ? parent.spacing : 0
            Repeater {
                id: offlineWarningRows
                model: root.notices ? root.notices.offlineWarnings : []
                delegate: Text {
                    required property string modelData
                    objectName: "offlineWarning"
                    width: parent ? parent.width : 0
                    text: modelData
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font: Theme.ui(11, Font.DemiBold)
                    color: Theme.palette.warn
                }
            }
        }
    }
}
