import QtQuick
import PelorinLink.Design
import PelorinLink.Regatta

// The race instructions drawn from their light markup: one text per line, 4 points apart,
// centred lines at the centre of the full width. `lines` are the shown lines of a notice
// (RaceNoticeLine); a link of a line is
// told by `linkActivated`, for the opener to hand outside. `maximumLineCount` limits every line's
// wrapping (the chat shows at most four display lines a line).
Column {
    id: root

    required property var lines
    property int maximumLineCount: 0

    signal linkActivated(string link)

    objectName: "regattaNoticeText"
    spacing: 4

    Repeater {
        model: root.lines

        Text {
            required property raceNoticeLine modelData
            required property int index

            objectName: "noticeLine-" + index
            width: root.width
            // rich text takes its links' colour from a style of its own, never from linkColor
            text: "<style>a { color: " + Theme.palette.brand + "; }</style>" + modelData.text
            textFormat: Text.RichText
            wrapMode: Text.Wrap
            maximumLineCount: root.maximumLineCount > 0 ? root.maximumLineCount : 2147483647
            elide: root.maximumLineCount > 0 ? Text.ElideRight : Text.ElideNone
            horizontalAlignment: modelData.centred ? Text.AlignHCenter : Text.AlignLeft
            color: Theme.palette.ink
            linkColor: Theme.palette.brand
            font: Theme.ui(15, Font.Normal)
            onLinkActivated: link => root.linkActivated(link)

            HoverHandler {
                cursorShape: parent.hoveredLink.length > 0 ? Qt.PointingHandCursor : Qt.ArrowCursor
            }
        }
    }
}
