import QtQuick
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Kpis
import PelorinLink.Dashboard

// One card of the instrument picker: the live compact preview, which takes no click, over the
// title, the subtitle and the badge of how many the page already holds. The preview is made
// only while the card lies in the sheet's visible area.
PLButtonBase {
    id: root

    required property instrumentPickerCard card
    property int count: 0
    property string badgeText: ""
    property string badgeName: ""
    property KpiEngine engine: null
    /** Whether the card lies in the visible part of the sheet. */
    property bool inView: true

    objectName: "pickerCard-" + root.card.key
    implicitHeight: column.implicitHeight
    text: root.card.title
    Accessible.name: root.card.subtitle ? root.card.title + ", " + root.card.subtitle : root.card.title
    hoverEnabled: true

    background: Rectangle {
        radius: 16
        color: Theme.palette.panelAlt
        border.width: root.hovered ? 2 : 1
        border.color: root.hovered ? Theme.palette.brand : Theme.palette.line
    }
    contentItem: Item {}

    ColumnLayout {
        id: column
        width: root.width
        spacing: 0

        Item {
            Layout.fillWidth: true
            Layout.preferredHeight: root.card.tall ? 150 : 90
            clip: true
            Loader {
                objectName: "pickerPreview"
                anchors.fill: parent
                anchors.margins: 1
                active: root.inView
                sourceComponent: InstrumentView {
                    item: root.card.preview
                    compact: true
                    engine: root.engine
                    // The click is the card's.
                    enabled: false
                }
            }
        }
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: Theme.palette.line
        }
        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 10
            Layout.rightMargin: 10
            Layout.topMargin: 8
            Layout.bottomMargin: 8
            spacing: 6

            ColumnLayout {
                Layout.fillWidth: true
                spacing: 0
                Text {
                    Layout.fillWidth: true
                    text: root.card.title
                    textFormat: Text.PlainText
                    font: Theme.ui(13, Font.DemiBold)
                    color: Theme.palette.ink
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
                Text {
                    objectName: "pickerSubtitle"
                    Layout.fillWidth: true
                    visible: text.length > 0
                    text: root.card.subtitle
                    textFormat: Text.PlainText
                    font: Theme.ui(11, Font.Normal)
                    color: Theme.palette.inkMuted
                    // Two lines on a narrow card rather than a cut word.
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                }
            }
            Rectangle {
                objectName: "pickerBadge"
                visible: root.count > 0
                implicitWidth: badge.implicitWidth + 14
                implicitHeight: badge.implicitHeight + 4
                radius: height / 2
                color: Theme.palette.brand
                Accessible.role: Accessible.StaticText
                Accessible.name: root.badgeName
                Text {
                    id: badge
                    objectName: "pickerBadgeText"
                    anchors.centerIn: parent
                    text: root.badgeText
                    textFormat: Text.PlainText
                    font: Theme.ui(11, Font.Bold)
                    color: Theme.palette.onBrand
                }
            }
        }
    }
}
