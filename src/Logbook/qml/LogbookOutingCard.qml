import QtQuick
import PelorinLink.Design
import PelorinLink.Logbook

// One outing of the logbook list: the track's thumbnail (4:3) with the duration and wind pills,
// the title with its badges, the span, the three figures and the footer. The whole card opens
// the analysis; a navigation window also has "Modifier" and a delete button over its top-right
// corner and in its context menu. The card only calls back: the screen decides what follows.
// The menu is made from its own file at the first secondary click, so that neither its types nor
// its objects weigh on the list's first frame.
PLButtonBase {
    id: card

    required property LogbookScreenModel screen
    // the card's texts, from the screen model
    required property logbookOutingRow outing

    signal edit()
    signal remove()

    readonly property bool navigation: card.outing.navigation

    objectName: "logbookOutingCard"
    padding: 0
    hoverEnabled: false
    implicitWidth: 280
    implicitHeight: content.implicitHeight
    Accessible.name: card.outing.accessibleName

    component Badge: Rectangle {
        property alias text: badgeText.text
        property color tone
        implicitWidth: badgeText.implicitWidth + 12
        implicitHeight: badgeText.implicitHeight + 4
        radius: 4
        color: Qt.alpha(tone, 0.15)
        Text {
            id: badgeText
            anchors.centerIn: parent
            textFormat: Text.PlainText
            font: Theme.ui(10, Font.DemiBold)
            color: parent.tone
        }
    }

    component WindFigure: Column {
        property string label
        property string value
        Text {
            text: parent.label
            textFormat: Text.PlainText
            font.pixelSize: 9
            color: Theme.overScrim
        }
        Text {
            text: parent.value
            textFormat: Text.PlainText
            font: Theme.mono(12, Font.Medium)
            color: Theme.overScrim
        }
    }

    background: Rectangle {
        radius: 8
        color: Theme.palette.panel
    }

    // No layouts: each piece is placed where the column layouts the card had put it, its
    // width and its place in whole pixels, each row as tall as its height rounded up.
    contentItem: Item {
        id: content
        implicitHeight: details.y + details.height + 14

        // The thumbnail: its top corners follow the card's, its own clear outside them.
        Item {
            id: thumbnail
            width: Math.round(parent.width)
            height: width * 3 / 4

            LogbookTraceView {
                id: canvas
                objectName: "logbookCardTrace"
                anchors.fill: parent
                topCornerRadius: 8
                Component.onCompleted: card.screen.drawTrace(canvas, card.outing.id)
            }
            Rectangle {
                objectName: "logbookCardDuration"
                x: 10
                y: 10
                width: durationText.implicitWidth + 16
                height: durationText.implicitHeight + 8
                radius: 5
                color: Qt.rgba(0, 0, 0, 0.65)
                Text {
                    id: durationText
                    anchors.centerIn: parent
                    text: card.outing.duration
                    textFormat: Text.PlainText
                    font: Theme.ui(11, Font.DemiBold)
                    color: Theme.overScrim
                }
            }
            // made only for an outing with wind figures
            Loader {
                x: 10
                y: parent.height - height - 10
                active: card.outing.wind
                sourceComponent: windPill
            }
            Component {
                id: windPill
                Rectangle {
                    objectName: "logbookCardWind"
                    width: windRow.implicitWidth + 16
                    height: windRow.implicitHeight + 16
                    radius: 6
                    color: Qt.rgba(0, 0, 0, 0.7)
                    Row {
                        id: windRow
                        anchors.centerIn: parent
                        spacing: 10
                        PLSymbol {
                            anchors.verticalCenter: parent.verticalCenter
                            name: "wind"
                            color: Theme.overScrim
                        }
                        WindFigure {
                            anchors.verticalCenter: parent.verticalCenter
                            label: "Vent moy."
                            value: card.outing.windAverage
                        }
                        WindFigure {
                            anchors.verticalCenter: parent.verticalCenter
                            label: "Max"
                            value: card.outing.windMaximum
                        }
                        Row {
                            anchors.verticalCenter: parent.verticalCenter
                            visible: card.outing.windDirection.length > 0
                            spacing: 3
                            PLSymbol {
                                anchors.verticalCenter: parent.verticalCenter
                                name: "location.north.fill"
                                color: Theme.overScrim
                                rotation: card.outing.windRotation
                            }
                            Text {
                                objectName: "logbookCardWindDirection"
                                anchors.verticalCenter: parent.verticalCenter
                                text: card.outing.windDirection
                                textFormat: Text.PlainText
                                font: Theme.mono(12, Font.Medium)
                                color: Theme.overScrim
                            }
                        }
                    }
                }
            }
        }

        Item {
            id: details
            x: 14
            y: Math.ceil(thumbnail.height) + 14
            width: Math.round(parent.width) - 28
            height: footer.y + footer.height

            // The title, cut before the badges are, and the badges right after it.
            Item {
                id: titleRow
                width: parent.width
                height: Math.ceil(implicitHeight)
                implicitHeight: Math.max(titleText.implicitHeight, badges.active ? badges.implicitHeight : 0)
                Text {
                    id: titleText
                    objectName: "logbookCardTitle"
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.min(implicitWidth, titleRow.width - (badges.active && badges.implicitWidth > 0 ? badges.implicitWidth + 6 : 0))
                    text: card.outing.title
                    textFormat: Text.PlainText
                    // a day's long name ("mercredi 30 décembre") takes a second line rather than its end
                    wrapMode: Text.Wrap
                    elide: Text.ElideRight
                    maximumLineCount: 2
                    font: Theme.display(17, Font.DemiBold)
                    color: Theme.palette.ink
                }
                // made only when one of them shows
                Loader {
                    id: badges
                    anchors.verticalCenter: parent.verticalCenter
                    x: titleText.width + 6
                    active: card.outing.today || card.outing.record
                    visible: active
                    sourceComponent: Row {
                        spacing: 6
                        Badge {
                            objectName: "logbookCardToday"
                            visible: card.outing.today
                            text: "Aujourd’hui"
                            tone: Theme.palette.ok
                        }
                        Badge {
                            objectName: "logbookCardRecord"
                            visible: card.outing.record
                            text: "Record"
                            tone: Theme.palette.warn
                        }
                    }
                }
            }

            // The rows below place their few pieces themselves, on whole pixels and
            // centred across the row's height.
            Item {
                id: spanRow
                y: titleRow.y + titleRow.height + 10
                width: parent.width
                height: implicitHeight
                implicitWidth: span.x + span.implicitWidth
                implicitHeight: Math.ceil(Math.max(calendar.implicitHeight, span.implicitHeight))
                PLSymbol {
                    id: calendar
                    y: Math.round((parent.height - Math.ceil(implicitHeight)) / 2)
                    name: "calendar"
                    size: 12
                    color: Theme.palette.inkMuted
                }
                Text {
                    id: span
                    objectName: "logbookCardSpan"
                    x: Math.ceil(calendar.implicitWidth) + 5
                    y: Math.round((parent.height - Math.ceil(implicitHeight)) / 2)
                    width: Math.min(Math.ceil(implicitWidth), parent.width - x)
                    text: card.outing.span
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font: Theme.ui(12, Font.Normal)
                    color: Theme.palette.inkMuted
                }
            }

            // the three figures, each centred in a third of the strip
            LogbookFigureStrip {
                id: strip
                y: spanRow.y + spanRow.height + 10
                width: parent.width
                height: implicitHeight
                labels: ["Distance", "SOG moy.", "SOG max"]
                values: [card.outing.distance, card.outing.averageSog, card.outing.maximumSog]
                units: ["NM", "kn", "kn"]
            }

            Item {
                id: footer
                y: strip.y + strip.height + 10
                width: parent.width
                height: Math.ceil(Math.max(positions.implicitHeight, analysis.implicitHeight))
                Text {
                    id: positions
                    objectName: "logbookCardPositions"
                    y: Math.round((parent.height - Math.ceil(implicitHeight)) / 2)
                    width: Math.max(0, Math.min(Math.ceil(implicitWidth), analysis.x - 8))
                    text: card.outing.positions
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font: Theme.ui(12, Font.Normal)
                    color: Theme.palette.inkMuted
                }
                Text {
                    id: analysis
                    x: Math.round(parent.width - Math.ceil(implicitWidth))
                    y: Math.round((parent.height - Math.ceil(implicitHeight)) / 2)
                    text: "Voir l’analyse →"
                    textFormat: Text.PlainText
                    font: Theme.ui(12, Font.DemiBold)
                    color: Theme.palette.brand
                }
            }
        }

        // The card's frame, over the thumbnail's edge.
        Rectangle {
            anchors.fill: parent
            radius: 8
            color: "transparent"
            border.width: 1
            border.color: Theme.palette.line
        }

        TapHandler {
            acceptedButtons: Qt.RightButton
            // at the click, in the card's own coordinates
            onTapped: (eventPoint, button) => {
                if (!menuLoader.item)
                    menuLoader.setSource("LogbookCardMenu.qml", { card: card })
                menuLoader.item.popup(eventPoint.position.x, eventPoint.position.y)
            }
        }

        // Above the card's own button: a click here runs their action only. Made only for a
        // navigation window.
        Loader {
            anchors.top: parent.top
            anchors.right: parent.right
            anchors.margins: 10
            z: 2
            active: card.navigation
            sourceComponent: cornerButtons
        }
        Component {
            id: cornerButtons
            Row {
                objectName: "logbookCardCorner"
                spacing: 6

                PLButtonBase {
                    id: editButton
                    objectName: "logbookCardEdit"
                    implicitWidth: implicitContentWidth + 20
                    implicitHeight: 30
                    Accessible.name: "Modifier"
                    onClicked: card.edit()
                    background: Rectangle {
                        radius: 5
                        color: Qt.rgba(0, 0, 0, 0.65)
                    }
                    contentItem: Text {
                        text: "Modifier"
                        textFormat: Text.PlainText
                        font: Theme.ui(11, Font.DemiBold)
                        color: Theme.overScrim
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                    }
                }
                PLButtonBase {
                    id: deleteButton
                    objectName: "logbookCardDelete"
                    implicitWidth: 30
                    implicitHeight: 30
                    Accessible.name: card.outing.deleteName
                    onClicked: card.remove()
                    background: Rectangle {
                        radius: 5
                        color: Qt.rgba(0, 0, 0, 0.65)
                    }
                    contentItem: PLSymbol {
                        name: "trash"
                        color: Theme.overScrim
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                    }
                }
            }
        }

        // the context menu, made at the first secondary click: a card on screen costs no menu
        Loader {
            id: menuLoader
        }
    }
}
