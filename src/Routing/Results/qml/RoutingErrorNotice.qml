import QtQuick
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Routing

// A failed routing action's notice: title, what happened, what to do, and folded away the
// details support asks for, with the reference to copy. `notice` is a RoutingErrorNoticeModel;
// the notice draws nothing while it holds no error.
Rectangle {
    id: root

    property RoutingErrorNoticeModel notice
    // view state: both start anew with each error shown
    property bool copied: false
    property bool supportOpen: false

    readonly property color tone: Theme.palette.danger

    objectName: "routingErrorNotice"
    visible: !!notice && notice.hasError
    Layout.fillWidth: true
    implicitWidth: 320
    implicitHeight: visible ? column.implicitHeight + 24 : 0
    radius: 12
    color: Qt.alpha(tone, 0.1)
    border.width: 1
    border.color: Qt.alpha(tone, 0.3)
    Accessible.role: Accessible.Grouping
    Accessible.name: notice ? notice.errorTitle : ""

    Connections {
        target: root.notice
        function onErrorChanged() {
            root.copied = false
            root.supportOpen = false
        }
    }

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: 12
        spacing: 8

        Text {
            objectName: "errorTitle"
            Layout.fillWidth: true
            text: root.notice ? root.notice.errorTitle : ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: Theme.ui(14, Font.Bold)
            color: root.tone
        }
        Text {
            objectName: "errorMessage"
            Layout.fillWidth: true
            visible: text.length > 0
            text: root.notice ? root.notice.errorMessage : ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: Theme.ui(12, Font.Normal)
            color: root.tone
        }
        Text {
            objectName: "errorWhatToDo"
            visible: !!root.notice && root.notice.suggestions.length > 0
            text: "Que faire ?"
            textFormat: Text.PlainText
            font: Theme.ui(12, Font.DemiBold)
            color: root.tone
        }
        Column {
            Layout.fillWidth: true
            visible: suggestionRows.count > 0
            spacing: parent ? parent.spacing : 0
            Repeater {
                id: suggestionRows
                model: root.notice ? root.notice.suggestions : []
                delegate: Text {
                    required property string modelData
                    objectName: "errorSuggestion"
                    width: parent ? parent.width : 0
                    text: modelData
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font: Theme.ui(12, Font.Normal)
                    color: root.tone
                }
            }
        }
        PLButtonBase {
            id: supportToggle
            objectName: "supportToggle"
            Layout.fillWidth: true
            implicitHeight: Math.max(28, implicitContentHeight)
            padding: 0
            text: "Informations pour le support"
            Accessible.name: text
            onClicked: root.supportOpen = !root.supportOpen
            contentItem: RowLayout {
                spacing: 6
                PLSymbol {
                    name: root.supportOpen ? "chevron.down" : "chevron.right"
                    size: 11
                    color: root.tone
                }
                Text {
                    Layout.fillWidth: true
                    text: supportToggle.text
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font: Theme.ui(12, Font.Medium)
                    color: root.tone
                }
            }
        }
        ColumnLayout {
            objectName: "supportDetails"
            Layout.fillWidth: true
            visible: root.supportOpen
            spacing: 4

            Text {
                objectName: "errorCode"
                Layout.fillWidth: true
                text: root.notice ? root.notice.codeLine : ""
                textFormat: Text.PlainText
                wrapMode: Text.WrapAtWordBoundaryOrAnywhere
                font: Theme.mono(11, Font.Medium)
                color: root.tone
            }
            Text {
                objectName: "errorServerMessage"
                Layout.fillWidth: true
                visible: text.length > 0
                text: root.notice ? root.notice.serverLine : ""
                textFormat: Text.PlainText
                // words stay whole; only a token longer than the line is cut
                wrapMode: Text.WrapAtWordBoundaryOrAnywhere
                font: Theme.ui(11, Font.Normal)
                color: root.tone
            }
            Text {
                objectName: "errorReferenceLabel"
                Layout.fillWidth: true
                visible: !!root.notice && root.notice.hasReference
                text: root.notice ? root.notice.referenceLabel : ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: Theme.ui(11, Font.Normal)
                color: root.tone
            }
            TextEdit {
                objectName: "errorReference"
                Layout.fillWidth: true
                visible: !!root.notice && root.notice.hasReference
                text: root.notice ? root.notice.reference : ""
                textFormat: TextEdit.PlainText
                readOnly: true
                selectByMouse: true
                wrapMode: TextEdit.WrapAnywhere
                font: Theme.mono(11, Font.Medium)
                color: root.tone
                selectionColor: Qt.alpha(root.tone, 0.3)
                selectedTextColor: Theme.palette.ink
            }
            PLSecondaryButtonStyle {
                objectName: "copyReference"
                Layout.fillWidth: false
                visible: !!root.notice && root.notice.hasReference
                implicitHeight: 32
                padding: 8
                font: Theme.ui(12, Font.Medium)
                text: root.notice ? root.notice.copyLabel(root.copied) : ""
                onClicked: {
                    root.notice.copyReference()
                    root.copied = true
                }
            }
        }
    }
}
