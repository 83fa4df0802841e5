import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Logbook

// The compact read-only description of one entry (the map popover's and the list's): heading,
// time and position, the note (selectable), details, instruments and status. Every text from
// the crew or the server is plain text.
ColumnLayout {
    id: summaryView

    // LogbookEntrySummary::describe of the entry.
    property var summary: ({})

    spacing: 6

    RowLayout {
        spacing: 8
        LogbookCategoryBadge {
            category: summaryView.summary.category || ""
            size: 24
        }
        ColumnLayout {
            spacing: 1
            Text {
                objectName: "summaryCategory"
                text: summaryView.summary.categoryLabel || ""
                textFormat: Text.PlainText
                font: Theme.ui(10, Font.DemiBold)
                // the category's colour by day; night red keeps to its ink, as the badge to its brand
                color: Theme.palette.ownColorOr(summaryView.summary.colorHex || Theme.palette.inkMuted, Theme.palette.ink)
            }
            Text {
                objectName: "summaryAction"
                text: summaryView.summary.actionLabel || ""
                textFormat: Text.PlainText
                font: Theme.ui(14, Font.DemiBold)
                color: Theme.palette.ink
            }
        }
    }
    Text {
        objectName: "summaryTimePosition"
        text: summaryView.summary.timePosition || ""
        textFormat: Text.PlainText
        font: Theme.mono(11, Font.Medium)
        color: Theme.palette.inkMuted
    }
    TextEdit {
        objectName: "summaryNote"
        visible: text.length > 0
        Layout.fillWidth: true
        text: summaryView.summary.note || ""
        textFormat: TextEdit.PlainText
        readOnly: true
        selectByMouse: true
        wrapMode: TextEdit.Wrap
        font: Theme.ui(13, Font.Normal)
        color: Theme.palette.ink
        selectionColor: Theme.palette.brand
        selectedTextColor: Theme.palette.onBrand
    }
    Grid {
        objectName: "summaryDetails"
        visible: (summaryView.summary.details || []).length > 0
        columns: 2
        columnSpacing: 8
        rowSpacing: 2
        Repeater {
            // Label and value of each line, one cell each.
            model: (summaryView.summary.details || []).reduce((cells, line) => cells.concat([
                { text: line.label, weight: Font.DemiBold }, { text: line.value, weight: Font.Normal }]), [])
            delegate: Text {
                required property var modelData
                text: modelData.text
                textFormat: Text.PlainText
                font: Theme.ui(11, modelData.weight)
                color: Theme.palette.inkMuted
            }
        }
    }
    Text {
        objectName: "summarySnapshot"
        visible: text.length > 0
        text: summaryView.summary.snapshot || ""
        textFormat: Text.PlainText
        font: Theme.mono(11, Font.Medium)
        color: Theme.palette.inkMuted
    }
    Text {
        objectName: "summaryStatus"
        visible: text.length > 0
        text: summaryView.summary.status || ""
        textFormat: Text.PlainText
        font: Theme.ui(10, Font.DemiBold)
        color: Theme.palette.warn
    }
}
