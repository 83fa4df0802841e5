import QtQuick
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Dashboard

// The toast at the bottom of the dashboard, with "Annuler" when its change can be undone.
Rectangle {
    id: root

    property DashboardScreenModel model

    objectName: "dashboardToast"
    visible: root.model.toastText !== ""
    width: Math.min(480, (parent ? parent.width : 480) - 32)
    implicitHeight: row.implicitHeight + 24
    radius: 16
    color: Theme.palette.ink

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        anchors.topMargin: 12
        anchors.bottomMargin: 12
        spacing: 12
        Text {
            objectName: "toastText"
            Layout.fillWidth: true
            Layout.preferredWidth: 0
            text: root.model.toastText
            font: Theme.ui(13, Font.Normal)
            color: Theme.palette.canvas
            wrapMode: Text.Wrap
        }
        PLButtonBase {
            implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset, implicitContentWidth + leftPadding + rightPadding)
            implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset, implicitContentHeight + topPadding + bottomPadding)
            objectName: "toastUndo"
            visible: root.model.toastHasUndo
            text: qsTr("Annuler")
            Accessible.name: text
            onClicked: root.model.undoToast()
            contentItem: Text {
                text: qsTr("Annuler")
                font: Theme.ui(13, Font.Bold)
                color: Theme.palette.brand
            }
        }
    }
}
