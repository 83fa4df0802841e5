import QtQuick
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Routing

// The content of the sheet "Actualiser le routage": the route's name and its three ways to be
// redone with today's weather. `dialog` is an RtRefreshDialogModel; a choice goes to it and the
// sheet stays until the store lets go of its target.
Rectangle {
    id: root

    property RtRefreshDialogModel dialog

    objectName: "refreshDialog"
    implicitWidth: 380
    implicitHeight: column.implicitHeight + 32
    color: Theme.palette.panel
    radius: 12

    component Option: PLButtonBase {
        id: option

        property string symbol
        property string subtitle
        property string badge

        Layout.fillWidth: true
        padding: 10
        implicitHeight: implicitContentHeight + topPadding + bottomPadding
        Accessible.name: text
        Accessible.description: subtitle
        contentItem: RowLayout {
            spacing: 10
            Rectangle {
                Layout.alignment: Qt.AlignTop
                implicitWidth: 34
                implicitHeight: 34
                radius: 8
                color: Qt.alpha(Theme.palette.brand, 0.1)
                PLSymbol {
                    anchors.centerIn: parent
                    name: option.symbol
                    size: 15
                    color: Theme.palette.brand
                }
            }
            ColumnLayout {
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignTop
                spacing: 2
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 6
                    Text {
                        objectName: "optionTitle"
                        Layout.fillWidth: option.badge.length === 0
                        text: option.text
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font: Theme.ui(13, Font.DemiBold)
                        color: Theme.palette.ink
                    }
                    Rectangle {
                        objectName: "optionBadge"
                        visible: option.badge.length > 0
                        implicitWidth: badgeText.implicitWidth + 10
                        implicitHeight: badgeText.implicitHeight + 2
                        radius: 3
                        color: Qt.alpha(Theme.palette.ok, 0.15)
                        Text {
                            id: badgeText
                            objectName: "optionBadgeText"
                            anchors.centerIn: parent
                            // the badge writes its text in capitals
                            text: option.badge.toLocaleUpperCase()
                            textFormat: Text.PlainText
                            font: Theme.ui(9, Font.Bold)
                            color: Theme.palette.ok
                        }
                    }
                    Item {
                        Layout.fillWidth: option.badge.length > 0
                    }
                }
                Text {
                    objectName: "optionSubtitle"
                    Layout.fillWidth: true
                    text: option.subtitle
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font: Theme.ui(11, Font.Normal)
                    color: Theme.palette.inkMuted
                }
            }
        }
        background: Rectangle {
            radius: 10
            color: option.down ? Qt.alpha(Theme.palette.brand, 0.06) : "transparent"
            border.width: 1
            border.color: Theme.palette.line
        }
    }

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: 16
        spacing: 12

        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            PLSymbol {
                name: "arrow.clockwise"
                size: 15
                color: Theme.palette.brand
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 0
                Text {
                    Layout.fillWidth: true
                    text: "Actualiser le routage"
                    textFormat: Text.PlainText
                    font: Theme.ui(15, Font.DemiBold)
                    color: Theme.palette.ink
                }
                Text {
                    objectName: "refreshRouteName"
                    Layout.fillWidth: true
                    text: root.dialog ? root.dialog.name : ""
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font: Theme.ui(11, Font.Normal)
                    color: Theme.palette.inkMuted
                }
            }
            PLButtonBase {
                id: closeButton
                objectName: "refreshClose"
                implicitWidth: 28
                implicitHeight: 28
                Accessible.name: "Fermer"
                onClicked: root.dialog.dismiss()
                contentItem: PLSymbol {
                    name: "xmark"
                    size: 13
                    color: Theme.palette.inkMuted
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
            }
        }
        Option {
            objectName: "refreshSoon"
            symbol: "clock"
            text: "Actualiser maintenant + 15 min"
            subtitle: root.dialog ? root.dialog.soonSubtitle : ""
            onClicked: root.dialog.choose(0)
        }
        Option {
            objectName: "refreshHour"
            symbol: "timer"
            text: "Actualiser à la prochaine heure pleine"
            subtitle: root.dialog ? root.dialog.hourSubtitle : ""
            onClicked: root.dialog.choose(1)
        }
        Option {
            objectName: "refreshCompare"
            symbol: "arrow.triangle.branch"
            text: "Faire un autre routage"
            subtitle: root.dialog ? root.dialog.compareSubtitle : ""
            badge: root.dialog && root.dialog.newerWeather ? "Nouvelle météo" : ""
            onClicked: root.dialog.choose(2)
        }
    }
}
