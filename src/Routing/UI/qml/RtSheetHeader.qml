import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Routing
import PelorinLink.Routing.UI

// The sheet's fixed band over its body: the trip being prepared with the button that leaves
// the form, the selected route with its summary, "Modifier" and the playback, or the routes
// list's count, as the sheet mode has it.
Item {
    id: root

    required property RoutingScreen screen
    readonly property string mode: root.screen.sheetMode

    objectName: "sheetHeader"
    implicitHeight: root.mode === "planner" ? planner.implicitHeight + 8
                  : root.mode === "list" ? list.implicitHeight + 8
                  : root.screen.resultName.length > 0 ? result.implicitHeight + 6 : 0

    component IconTile: Rectangle {
        property string symbol
        Layout.alignment: Qt.AlignTop
        implicitWidth: 36
        implicitHeight: 36
        radius: 10
        color: Qt.alpha(Theme.palette.brand, 0.1)
        PLSymbol {
            anchors.centerIn: parent
            name: parent.symbol
            size: 16
            color: Theme.palette.brand
        }
    }
    component Line: Text {
        Layout.fillWidth: true
        textFormat: Text.PlainText
        maximumLineCount: 1
        elide: Text.ElideRight
        font: Theme.ui(11, Font.Normal)
        color: Theme.palette.inkMuted
    }

    // the form
    RowLayout {
        id: planner
        objectName: "plannerHeader"
        visible: root.mode === "planner"
        x: 14
        width: root.width - 28
        spacing: 10
        IconTile {
            objectName: "plannerIcon"
            symbol: root.screen.plannerSymbol
        }
        ColumnLayout {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            spacing: 2
            Text {
                objectName: "plannerTitle"
                Layout.fillWidth: true
                text: root.screen.plannerTitle
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font: Theme.ui(14, Font.DemiBold)
                color: Theme.palette.ink
            }
            Line {
                objectName: "plannerLine"
                text: root.screen.plannerLine
            }
            Line {
                objectName: "plannerSubtitle"
                visible: text.length > 0
                text: root.screen.plannerSubtitle
                font: Theme.mono(10, Font.Medium)
            }
        }
        PLButtonBase {
            id: closeForm
            objectName: "sheetCloseForm"
            visible: root.screen.formCloseShown
            Layout.alignment: Qt.AlignTop
            implicitWidth: 40
            implicitHeight: 40
            Accessible.name: "Fermer le formulaire et revenir aux routages"
            onClicked: root.screen.closeForm()
            contentItem: PLSymbol {
                name: "xmark"
                size: 14
                color: Theme.palette.inkMuted
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
        }
    }

    // the selected route
    ColumnLayout {
        id: result
        objectName: "resultHeader"
        visible: root.mode === "result" && root.screen.resultName.length > 0
        x: 14
        width: root.width - 28
        spacing: 4
        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            Rectangle {
                objectName: "resultDot"
                implicitWidth: 10
                implicitHeight: 10
                radius: 5
                color: root.screen.resultColor.length === 0 ? "transparent" : Theme.palette.ownColor(root.screen.resultColor)
            }
            Text {
                objectName: "resultName"
                Layout.fillWidth: true
                text: root.screen.resultName
                textFormat: Text.PlainText
                maximumLineCount: 1
                elide: Text.ElideRight
                font: Theme.ui(14, Font.DemiBold)
                color: Theme.palette.ink
            }
            BusyIndicator {
                objectName: "resultBusy"
                visible: root.screen.busy
                running: visible
                implicitWidth: 16
                implicitHeight: 16
                Accessible.name: "Calcul en cours"
            }
            PLButtonBase {
                id: edit
                objectName: "editRouting"
                enabled: !root.screen.loading
                text: "Modifier"
                padding: 6
                leftPadding: 10
                rightPadding: 10
                implicitWidth: implicitContentWidth + leftPadding + rightPadding
                implicitHeight: implicitContentHeight + topPadding + bottomPadding
                opacity: enabled ? (down ? 0.7 : 1) : 0.4
                Accessible.name: text
                ToolTip.visible: hovered
                ToolTip.text: "Modifier les réglages et recalculer"
                onClicked: root.screen.editSelectedRouting()
                contentItem: Row {
                    spacing: 4
                    PLSymbol {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "slider.horizontal.3"
                        size: 11
                        color: Theme.palette.brand
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: edit.text
                        textFormat: Text.PlainText
                        font: Theme.ui(11, Font.Bold)
                        color: Theme.palette.brand
                    }
                }
                background: Rectangle {
                    radius: 6
                    color: edit.hovered ? Theme.palette.panelAlt : Theme.palette.panel
                    border.width: 1
                    border.color: Theme.palette.line
                }
            }
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 4
            PLSymbol {
                name: "sailboat.fill"
                size: 11
                color: Theme.palette.ok
                Accessible.name: "Voile"
            }
            PLSymbol {
                objectName: "resultEngine"
                visible: root.screen.resultEngine
                name: "fanblades.fill"
                size: 11
                color: Theme.palette.warn
                Accessible.name: "Moteur"
            }
            Text {
                objectName: "resultSubtitle"
                Layout.fillWidth: true
                text: escaped(root.screen.resultLead) + "<span style=\"color:" + tailColor + "\">"
                      + escaped(root.screen.resultTail) + "</span>"
                readonly property color tailColor: root.screen.resultPartial ? Theme.palette.warn : Theme.palette.inkMuted
                function escaped(value) {
                    return value.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;")
                }
                textFormat: Text.StyledText
                maximumLineCount: 1
                elide: Text.ElideRight
                font: Theme.ui(11, Font.Normal)
                color: Theme.palette.inkMuted
            }
        }
        RtRoutePlaybackControls {
            objectName: "sheetPlayback"
            Layout.fillWidth: true
            playback: root.screen.playback
            showSummary: false
        }
    }

    // the routes list
    RowLayout {
        id: list
        objectName: "listHeader"
        visible: root.mode === "list"
        x: 14
        width: root.width - 28
        spacing: 10
        IconTile {
            symbol: "point.topleft.down.to.point.bottomright.curvepath"
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Text {
                Layout.fillWidth: true
                text: "Routages"
                textFormat: Text.PlainText
                font: Theme.ui(14, Font.DemiBold)
                color: Theme.palette.ink
            }
            Line {
                objectName: "listLine"
                text: root.screen.listLine
            }
        }
    }
}
