import QtQuick
import QtQuick.Controls
import PelorinLink.Design
import PelorinLink.Navigation

// The boat's card: where its position comes from and how fresh it is, its speed and wind
// against the last half hour and hour, its course, and the drawings around it on the map.
// "OK" asks the host to close it.
Item {
    id: root

    required property NavigationModel model
    property string vesselName

    signal dismissed

    objectName: "boatCard"
    implicitWidth: 440
    implicitHeight: header.height + content.implicitHeight + 16

    BoatCardModel {
        id: card
        model: root.model
        vesselName: root.vesselName
    }

    Rectangle {
        anchors.fill: parent
        radius: 16
        color: Theme.palette.canvas
        border.width: 1
        border.color: Theme.palette.line
    }
    Item {
        id: header
        width: parent.width
        height: 48

        Text {
            anchors.centerIn: parent
            text: qsTr("Bateau")
            textFormat: Text.PlainText
            font: Theme.ui(15, Font.DemiBold)
            color: Theme.palette.ink
        }
        Button {
            objectName: "boatCardOK"
            anchors.right: parent.right
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            flat: true
            text: qsTr("OK")
            font: Theme.ui(15, Font.DemiBold)
            onClicked: root.dismissed()
        }
    }

    Column {
        id: content
        anchors.top: header.bottom
        x: 16
        width: parent.width - 32
        spacing: 12

        // the boat and where its position comes from
        Rectangle {
            width: parent.width
            height: identity.implicitHeight + 20
            radius: 10
            color: Theme.palette.panel

            Column {
                id: identity
                x: 12
                y: 10
                width: parent.width - 24
                spacing: 6

                Item {
                    width: parent.width
                    height: Math.max(titleText.implicitHeight, 20)

                    PLStatusDot {
                        id: dot
                        objectName: "boatStatusDot"
                        anchors.verticalCenter: parent.verticalCenter
                        pulsing: card.live
                        tone: ({ brand: PLTone.Brand, ok: PLTone.Ok, danger: PLTone.Danger })[card.tone] ?? PLTone.Neutral
                    }
                    Text {
                        id: titleText
                        objectName: "boatTitle"
                        anchors.left: dot.right
                        anchors.leftMargin: 8
                        anchors.right: timeText.left
                        anchors.rightMargin: 8
                        anchors.verticalCenter: parent.verticalCenter
                        text: card.title
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font: Theme.ui(15, Font.DemiBold)
                        color: Theme.palette.ink
                    }
                    Text {
                        id: timeText
                        objectName: "boatTime"
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        text: card.timeText
                        textFormat: Text.PlainText
                        font: Theme.ui(12, Font.Normal)
                        color: Theme.palette.inkMuted
                    }
                }
                Text {
                    objectName: "boatSource"
                    width: parent.width
                    text: card.sourceLabel
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font: Theme.ui(11, Font.Normal)
                    color: Theme.palette.inkMuted
                }
            }
        }

        // now against the last half hour and hour, and the course
        Rectangle {
            width: parent.width
            height: figures.implicitHeight + 20
            radius: 10
            color: Theme.palette.panel

            Column {
                id: figures
                x: 12
                y: 10
                width: parent.width - 24
                spacing: 10

                Grid {
                    objectName: "boatFigures"
                    columns: 4
                    columnSpacing: 16
                    rowSpacing: 8
                    horizontalItemAlignment: Grid.AlignRight
                    verticalItemAlignment: Grid.AlignBottom

                    Item {
                        width: 90
                        height: 1
                    }
                    PLEyebrow {
                        objectName: "boatFirstHead"
                        text: card.firstHead
                    }
                    PLEyebrow {
                        text: qsTr("30 min")
                    }
                    PLEyebrow {
                        text: qsTr("1 h")
                    }
                    Repeater {
                        // four cells a row: the label, now, the 30-minute and the 1-hour means
                        model: card.cellNames

                        delegate: Text {
                            required property string modelData
                            required property int index
                            readonly property int column: index % 4

                            objectName: "boatFigure" + modelData
                            width: column === 0 ? 90 : implicitWidth
                            horizontalAlignment: column === 0 ? Text.AlignLeft : Text.AlignRight
                            text: card.cells[index] ?? ""
                            textFormat: Text.PlainText
                            font: column === 0 ? Theme.ui(12, Font.DemiBold)
                                               : column === 1 ? Theme.mono(18, Font.DemiBold) : Theme.mono(12, Font.Medium)
                            color: column === 3 ? Theme.palette.inkMuted : Theme.palette.ink
                        }
                    }
                }
                Item {
                    width: parent.width
                    height: courseText.implicitHeight

                    PLEyebrow {
                        anchors.verticalCenter: parent.verticalCenter
                        text: qsTr("Route fond")
                    }
                    Text {
                        id: courseText
                        objectName: "boatCourse"
                        anchors.right: parent.right
                        text: card.course
                        textFormat: Text.PlainText
                        font: Theme.mono(13, Font.Medium)
                        color: Theme.palette.ink
                    }
                }
            }
        }

        PLEyebrow {
            x: 12
            text: qsTr("Affichage autour du bateau")
        }
        Rectangle {
            width: parent.width
            height: drawings.implicitHeight + 20
            radius: 10
            color: Theme.palette.panel

            Column {
                id: drawings
                x: 12
                y: 10
                width: parent.width - 24
                spacing: 8

                PLRow {
                    width: parent.width
                    label: qsTr("Vecteur")
                    VectorPicker {
                        width: 190
                        model: root.model
                    }
                }
                PLRow {
                    width: parent.width
                    label: qsTr("Laylines")
                    PLSegmented {
                        objectName: "boatLaylines"
                        width: 190
                        enabled: card.hasActiveWaypoint
                        opacity: enabled ? 1 : 0.4
                        options: [{ value: false, label: qsTr("Masquées") }, { value: true, label: qsTr("Affichées") }]
                        selection: card.laylinesShown
                        onActivated: (value) => root.model.showLaylines = value
                    }
                }
                Text {
                    objectName: "boatGotoHint"
                    visible: !card.hasActiveWaypoint
                    width: parent.width
                    text: qsTr("Activez un GOTO pour afficher les laylines.")
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font: Theme.ui(11, Font.Normal)
                    color: Theme.palette.inkMuted
                }
                PLRow {
                    width: parent.width
                    label: qsTr("Vent")
                    PLSegmented {
                        objectName: "boatWind"
                        width: 190
                        options: [{ value: "off", label: qsTr("Masqué") }, { value: "arrow", label: qsTr("Flèche") },
                            { value: "bubble", label: qsTr("Bulle") }]
                        selection: root.model.boatWind
                        onActivated: (value) => root.model.boatWind = value
                    }
                }
                Text {
                    objectName: "boatWindNote"
                    visible: card.windUnknown
                    width: parent.width
                    text: qsTr("Le vent réel est inconnu sur le dernier point : rien à dessiner.")
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font: Theme.ui(11, Font.Normal)
                    color: Theme.palette.inkMuted
                }
            }
        }
    }
}
