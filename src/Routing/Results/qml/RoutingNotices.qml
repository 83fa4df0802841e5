import QtQuick
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Routing

// The model notice and the result's warnings that ask the user to act, each in a warning box;
// nothing at all when there is neither. `notices` is a RoutingNoticesModel.
ColumnLayout {
    id: root

    property RoutingNoticesModel notices
    readonly property color tone: Theme.palette.warn

    objectName: "routingNotices"
    Layout.fillWidth: true
    spacing: 8
    visible: !!notices && (notices.modelNotice.length > 0 || notices.warnings.length > 0)

    Rectangle {
        objectName: "modelNotice"
        Layout.fillWidth: true
        visible: !!root.notices && root.notices.modelNotice.length > 0
        implicitHeight: noticeText.implicitHeight + 20
        radius: 10
        color: Qt.alpha(root.tone, 0.1)

        Text {
            id: noticeText
            objectName: "modelNoticeText"
            anchors.fill: parent
            anchors.margins: 10
            text: root.notices ? root.notices.modelNotice : ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: Theme.ui(11, Font.Bold)
            color: root.tone
        }
    }
    Rectangle {
        objectName: "warningsBox"
        Layout.fillWidth: true
        visible: !!root.notices && root.notices.warnings.length > 0
        implicitHeight: warningColumn.implicitHeight + 20
        radius: 10
        color: Qt.alpha(root.tone, 0.1)

        ColumnLayout {
            id: warningColumn
            anchors.fill: parent
            anchors.margins: 10
            spacing: 4

            Column {
                Layout.fillWidth: true
                visible: warningRows.count > 0
                spacing: parent ? parent.spacing : 0
                Repeater {
                    id: warningRows
                    model: root.notices ? root.notices.warnings : []
                    delegate: Text {
                        required property string modelData
                        objectName: "warningText"
                        width: parent ? parent.width : 0
                        text: modelData
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font: Theme.ui(11, Font.Bold)
                        color: root.tone
                    }
                }
            }
        }
    }
}
