import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Anchor

// The red banner of an active man-overboard alert: where the person fell, the bearing and
// distance back, the time since the alert, the drift and its sources, and the actions that end it.
// In night red it keeps to that palette: the dark panel ringed in its red, written in its ink,
// with no white to dazzle eyes used to the dark.
Rectangle {
    id: root

    required property MobBannerModel model

    /** What the banner writes in (its components read the same from the theme). */
    readonly property color ink: Theme.palette.alarmInk
    readonly property color rule: Theme.palette.alarmRule

    objectName: "mobBanner"
    implicitWidth: 720
    implicitHeight: bannerColumn.implicitHeight
    color: Theme.palette.alarm
    border.color: Theme.palette.alarmEdge
    border.width: Theme.palette.alarmEdge.a > 0 ? 2 : 0
    radius: 12
    Accessible.role: Accessible.Grouping
    Accessible.name: "Homme à la mer"

    component Cell: ColumnLayout {
        id: cell
        property string title
        default property alias content: holder.data
        Layout.fillWidth: true
        Layout.preferredWidth: 1
        spacing: 2
        Accessible.role: Accessible.StaticText
        Text {
            Layout.alignment: Qt.AlignHCenter
            text: cell.title.toUpperCase()
            textFormat: Text.PlainText
            font: Theme.ui(9, Font.Bold)
            color: Theme.palette.alarmInk
            opacity: 0.8
        }
        Item {
            id: holder
            Layout.fillWidth: true
            implicitHeight: childrenRect.height
        }
    }
    component Big: Text {
        width: parent ? parent.width : implicitWidth
        horizontalAlignment: Text.AlignHCenter
        textFormat: Text.PlainText
        font: Theme.mono(22, Font.Black)
        fontSizeMode: Text.HorizontalFit
        minimumPointSize: 13
        elide: Text.ElideRight
        color: Theme.palette.alarmInk
    }
    component BannerAction: Button {
        id: action
        property string symbol
        property bool reversed: false
        readonly property color ink: reversed ? Theme.palette.alarmConfirmInk : Theme.palette.alarmInk
        Layout.fillWidth: true
        Layout.preferredWidth: 1
        Layout.minimumHeight: 44
        background: Rectangle {
            radius: 8
            color: action.reversed ? Theme.palette.alarmConfirm : Theme.palette.alarmAction
            border.color: action.reversed ? "transparent" : Theme.palette.alarmActionEdge
            border.width: action.reversed ? 0 : 1
            opacity: action.enabled ? 1 : 0.5
        }
        contentItem: RowLayout {
            spacing: 6
            Item { Layout.fillWidth: true }
            PLSymbol {
                visible: action.symbol.length > 0
                name: action.symbol
                size: 12
                color: action.ink
            }
            Text {
                text: action.text.toUpperCase()
                textFormat: Text.PlainText
                font: Theme.ui(action.reversed ? 12 : 11, action.reversed ? Font.Black : Font.Bold)
                color: action.ink
            }
            Item { Layout.fillWidth: true }
        }
    }

    ScrollView {
        anchors.fill: parent
        contentWidth: availableWidth

        ColumnLayout {
            id: bannerColumn
            width: parent.width
            spacing: 8

            Item { implicitHeight: 6 }
            RowLayout {
                Layout.fillWidth: true
                Layout.leftMargin: 14
                Layout.rightMargin: 14
                spacing: 8

                Cell {
                    title: "Position"
                    Column {
                        width: parent.width
                        visible: root.model.hasPosition
                        Text {
                            objectName: "mobLatitude"
                            width: parent.width
                            horizontalAlignment: Text.AlignHCenter
                            text: root.model.latitudeText
                            textFormat: Text.PlainText
                            font: Theme.mono(13, Font.Bold)
                            color: root.ink
                        }
                        Text {
                            width: parent.width
                            horizontalAlignment: Text.AlignHCenter
                            text: root.model.longitudeText
                            textFormat: Text.PlainText
                            font: Theme.mono(13, Font.Bold)
                            color: root.ink
                        }
                    }
                    Text {
                        width: parent.width
                        visible: !root.model.hasPosition
                        horizontalAlignment: Text.AlignHCenter
                        text: "GPS —"
                        textFormat: Text.PlainText
                        font: Theme.mono(20, Font.Bold)
                        color: root.ink
                    }
                }
                Cell {
                    title: "Cap retour"
                    Big { objectName: "mobBearing"; text: root.model.bearingText }
                }
                Cell {
                    title: "Distance"
                    Big { objectName: "mobDistance"; text: root.model.distanceText }
                }
                Cell {
                    title: "Écoulé"
                    Big { objectName: "mobElapsed"; text: root.model.elapsedText }
                }
            }
            Text {
                objectName: "mobMayday"
                Layout.alignment: Qt.AlignHCenter
                visible: root.model.showsMayday
                text: "MAYDAY · VHF 16 / 196"
                textFormat: Text.PlainText
                font: Theme.ui(11, Font.Black)
                color: root.ink
                Accessible.role: Accessible.StaticText
            }
            Rectangle {
                Layout.fillWidth: true
                Layout.leftMargin: 14
                Layout.rightMargin: 14
                implicitHeight: 1
                color: root.rule
            }
            RowLayout {
                Layout.fillWidth: true
                Layout.leftMargin: 14
                Layout.rightMargin: 14
                Text {
                    objectName: "mobDrift"
                    text: "Dérive " + root.model.driftText
                    textFormat: Text.PlainText
                    font: Theme.mono(15, Font.Bold)
                    color: root.ink
                }
                Item { Layout.fillWidth: true }
                Text {
                    text: "Cap " + root.model.headingText
                    textFormat: Text.PlainText
                    font: Theme.mono(15, Font.Bold)
                    color: root.ink
                }
            }
            Text {
                objectName: "mobSources"
                Layout.fillWidth: true
                Layout.leftMargin: 14
                Layout.rightMargin: 14
                text: root.model.sourcesText.toUpperCase()
                textFormat: Text.PlainText
                font: Theme.ui(9, Font.DemiBold)
                color: root.ink
                opacity: 0.8
            }
            Rectangle {
                Layout.fillWidth: true
                Layout.leftMargin: 14
                Layout.rightMargin: 14
                implicitHeight: 1
                color: root.rule
            }
            RowLayout {
                Layout.fillWidth: true
                Layout.leftMargin: 14
                Layout.rightMargin: 14
                spacing: 6
                BannerAction {
                    objectName: "mobSarButton"
                    text: root.model.sarTitle
                    symbol: "magnifyingglass"
                    enabled: root.model.sarEnabled
                    onClicked: root.model.toggleSar()
                }
                BannerAction {
                    objectName: "mobFalseAlarmButton"
                    text: "Fausse alerte"
                    enabled: root.model.closeEnabled
                    onClicked: root.model.falseAlarm()
                }
                BannerAction {
                    objectName: "mobRecoveredButton"
                    text: "Récupéré"
                    symbol: "checkmark"
                    reversed: true
                    enabled: root.model.closeEnabled
                    onClicked: root.model.recovered()
                }
            }
            Text {
                objectName: "mobPendingNote"
                Layout.leftMargin: 14
                visible: root.model.pending
                text: "Pas encore reçu par le serveur : envoi au retour du réseau."
                textFormat: Text.PlainText
                font: Theme.ui(10, Font.DemiBold)
                color: root.ink
                opacity: 0.85
            }
            Text {
                objectName: "mobError"
                Layout.leftMargin: 14
                visible: root.model.error.length > 0
                text: root.model.error
                textFormat: Text.PlainText
                font: Theme.ui(11, Font.DemiBold)
                color: root.ink
            }
            Item { implicitHeight: 8 }
        }
    }

    // "Récupéré" ends the alert: asked first, as lifting the anchor is
    PLConfirmSheet {
        objectName: "mobRecoverySheet"
        dialogName: "mobRecoveryConfirm"
        isPresented: root.model.confirmsRecovery
        title: "Personne récupérée ?"
        message: "L’alerte se termine et la récupération est notée au livre de bord."
        confirmTitle: "Récupéré"
        confirmTone: PLTone.Brand
        cancelTitle: "Annuler"
        onConfirmed: root.model.confirmRecovery()
        onDismissed: root.model.cancelRecovery()
    }
}
