import QtQuick
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Anchor

// The full-screen anchor alarm: a breathing red veil over everything and one card saying
// what happened, the figure that matters, since when, and what to do. Its colours are the
// same in both day themes, but for the "Son indisponible" badge in the theme's danger tone; in
// night red each is the palette's own (a dark card ringed in its red, written in its ink), with
// no navy and no white to dazzle eyes used to the dark. With reduced motion nothing breathes.
Item {
    id: root

    required property AnchorAlarmModel model
    property bool confirmEnd: false
    property bool pulse: false
    readonly property bool animate: !Theme.reduceMotion && root.visible

    Accessible.role: Accessible.Dialog
    Accessible.name: root.model.title

    onVisibleChanged: {
        root.confirmEnd = false
        root.pulse = false
    }

    component CardButton: PLButtonBase {
        id: button
        property string symbol
        property color fill: "transparent"
        property real outline: 0.3
        property int size: 14
        // over a filled button the strong tint's ink, else the card's
        readonly property color ink: fill.a > 0 ? Theme.overTint : Theme.overScrim
        Layout.fillWidth: true
        implicitHeight: 44
        padding: 10
        focusPolicy: Qt.TabFocus
        opacity: enabled ? (down ? 0.8 : 1) : 0.5
        contentItem: Item {
            implicitWidth: label.implicitWidth
            implicitHeight: label.implicitHeight
            Row {
                id: label
                anchors.centerIn: parent
                spacing: 6
                PLSymbol {
                    anchors.verticalCenter: parent.verticalCenter
                    visible: button.symbol.length > 0
                    name: button.symbol
                    size: button.size
                    color: button.ink
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: button.text
                    textFormat: Text.PlainText
                    font: Theme.ui(button.size, button.size > 14 ? Font.Bold : Font.DemiBold)
                    color: button.ink
                }
            }
        }
        background: Rectangle {
            radius: 12
            color: button.fill
            border.width: button.fill.a > 0 ? 0 : 1
            border.color: Qt.rgba(Theme.overScrim.r, Theme.overScrim.g, Theme.overScrim.b, button.outline)
        }
    }

    // the veil takes every click: nothing under it can be reached
    Rectangle {
        objectName: "anchorAlarmVeil"
        anchors.fill: parent
        color: Theme.palette.ownColor("red")
        opacity: root.pulse ? 0.55 : 0.35
        Behavior on opacity {
            enabled: root.animate
            NumberAnimation {
                duration: 800
                easing.type: Easing.InOutQuad
            }
        }
        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.AllButtons
            hoverEnabled: true
            onWheel: wheel => wheel.accepted = true
        }
    }
    Timer {
        interval: 800
        repeat: true
        running: root.animate
        triggeredOnStart: true
        onTriggered: root.pulse = !root.pulse
        onRunningChanged: {
            if (!running)
                root.pulse = false
        }
    }

    Rectangle {
        objectName: "anchorAlarmCard"
        visible: root.model.hasCard
        anchors.centerIn: parent
        width: Math.min(380, parent.width - 32)
        height: card.implicitHeight + 40
        radius: 18
        color: Theme.palette.alarmCard
        border.width: 2
        border.color: Theme.palette.ownColor("red")
        Accessible.role: Accessible.Grouping
        Accessible.name: root.model.title

        ColumnLayout {
            id: card
            anchors.fill: parent
            anchors.margins: 20
            spacing: 10

            PLSymbol {
                id: alarmIcon
                Layout.alignment: Qt.AlignHCenter
                name: "anchor"
                size: 38
                color: Theme.palette.ownColor("red")
                SequentialAnimation on scale {
                    running: root.animate
                    loops: Animation.Infinite
                    NumberAnimation { to: 1.12; duration: 500; easing.type: Easing.InOutQuad }
                    NumberAnimation { to: 1.0; duration: 500; easing.type: Easing.InOutQuad }
                }
            }
            Text {
                Layout.alignment: Qt.AlignHCenter
                text: "Alarme de mouillage"
                textFormat: Text.PlainText
                font.family: Theme.ui(11, Font.Bold).family
                font.pixelSize: Theme.ui(11, Font.Bold).pixelSize
                font.weight: Font.DemiBold
                font.capitalization: Font.AllUppercase
                color: Theme.palette.ownColor("#f87171")
            }
            Text {
                objectName: "anchorAlarmTitle"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: root.model.title
                textFormat: Text.PlainText
                font: Theme.ui(20, Font.Bold)
                color: Theme.overScrim
            }
            RowLayout {
                Layout.alignment: Qt.AlignHCenter
                spacing: 4
                Text {
                    objectName: "anchorAlarmFigure"
                    Layout.alignment: Qt.AlignBaseline
                    text: root.model.figure
                    textFormat: Text.PlainText
                    font: Theme.mono(64, Font.Bold)
                    color: Theme.palette.ownColor("#f87171")
                }
                Text {
                    objectName: "anchorAlarmUnit"
                    Layout.alignment: Qt.AlignBaseline
                    text: root.model.unit
                    textFormat: Text.PlainText
                    font: Theme.ui(20, Font.DemiBold)
                    color: Theme.overScrim
                }
            }
            Text {
                objectName: "anchorAlarmDetail"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: root.model.detail
                textFormat: Text.PlainText
                font: Theme.ui(13, Font.Normal)
                color: Qt.rgba(Theme.overScrim.r, Theme.overScrim.g, Theme.overScrim.b, 0.8)
            }
            Text {
                objectName: "anchorAlarmSince"
                Layout.alignment: Qt.AlignHCenter
                text: root.model.since
                textFormat: Text.PlainText
                font: Theme.ui(11, Font.Normal)
                color: Qt.rgba(Theme.overScrim.r, Theme.overScrim.g, Theme.overScrim.b, 0.6)
            }
            // the siren plays to nobody: the screen is all that is left, so it says so in the
            // theme's danger tone (a red in night red too)
            Rectangle {
                objectName: "anchorAlarmSound"
                visible: root.model.soundText.length > 0
                Layout.alignment: Qt.AlignHCenter
                implicitWidth: soundRow.implicitWidth + 24
                implicitHeight: soundRow.implicitHeight + 12
                radius: height / 2
                color: Theme.palette.danger
                Accessible.role: Accessible.AlertMessage
                Accessible.name: root.model.soundText
                Row {
                    id: soundRow
                    anchors.centerIn: parent
                    spacing: 6
                    PLSymbol {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "exclamationmark.triangle.fill"
                        size: 14
                        color: Theme.palette.onBrand
                    }
                    Text {
                        objectName: "anchorAlarmSoundText"
                        anchors.verticalCenter: parent.verticalCenter
                        text: root.model.soundText
                        textFormat: Text.PlainText
                        font: Theme.ui(14, Font.Bold)
                        color: Theme.palette.onBrand
                    }
                }
            }
            ColumnLayout {
                Layout.fillWidth: true
                Layout.topMargin: 8
                spacing: 8
                CardButton {
                    objectName: "anchorAlarmSilence"
                    implicitHeight: 48
                    size: 16
                    symbol: "bell.slash.fill"
                    text: root.model.silenceLabel
                    visible: root.model.offersSilence
                    fill: Theme.palette.ownColor("#dc2626")
                    enabled: root.model.canSilence
                    onClicked: root.model.silence()
                }
                CardButton {
                    objectName: "anchorAlarmReanchor"
                    visible: root.model.showsReanchor
                    symbol: "mappin"
                    text: "Remouillé : ancre au bateau"
                    outline: 0.35
                    onClicked: root.model.reanchor()
                }
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 8
                    CardButton {
                        objectName: "anchorAlarmMap"
                        Layout.preferredWidth: 1
                        symbol: "map"
                        text: "Voir la carte"
                        onClicked: root.model.minimize()
                    }
                    CardButton {
                        objectName: "anchorAlarmEnd"
                        Layout.preferredWidth: 1
                        text: "Lever l’ancre"
                        onClicked: root.confirmEnd = true
                    }
                }
            }
        }
    }

    PLConfirmDialog {
        objectName: "anchorAlarmEndConfirm"
        anchors.fill: parent
        isPresented: root.confirmEnd
        title: "Lever l’ancre ?"
        message: "La veille s’arrête et l’alarme ne sonnera plus."
        confirmTitle: "Lever l’ancre"
        confirmTone: PLTone.Brand
        cancelTitle: "Annuler"
        onDismissed: root.confirmEnd = false
        onConfirmed: root.model.end()
    }
}
