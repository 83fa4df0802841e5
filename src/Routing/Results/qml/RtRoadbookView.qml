import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Routing

// The roadbook sheet: "Fermer", the title over its subtitle, "CSV"; then the rows of the
// roadbook, as a table that scrolls both ways when the sheet is regular (its own width, 700
// points and more), else as a list of rows that open on a click. The roadbook model holds the
// rows, the export and which rows are open, so a switch of layout loses none of them.
Item {
    id: root

    required property RtRoadbookModel roadbook
    signal closeRequested()

    implicitWidth: 900
    implicitHeight: 640

    Binding {
        target: root.roadbook
        property: "width"
        value: root.width
    }

    // a colour of the rows' own (a band, a sail, the engine) as the theme draws it: by hue in night red
    function tint(color) {
        return color === "ink" ? Theme.palette.ink : color === "brand" ? Theme.palette.brand : Theme.palette.ownColor(color)
    }

    Rectangle {
        anchors.fill: parent
        radius: 12
        color: Theme.palette.canvas
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        // The toolbar.
        Item {
            id: toolbar
            Layout.fillWidth: true
            implicitHeight: 54

            Button {
                objectName: "roadbookClose"
                anchors.left: parent.left
                anchors.leftMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                flat: true
                text: "Fermer"
                Accessible.name: "Fermer le roadbook"
                onClicked: root.closeRequested()
            }
            Column {
                anchors.centerIn: parent
                spacing: 0
                Text {
                    objectName: "roadbookTitle"
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: root.roadbook.title
                    textFormat: Text.PlainText
                    font: Theme.ui(15, Font.DemiBold)
                    color: Theme.palette.ink
                }
                Text {
                    objectName: "roadbookSubtitle"
                    // the buttons keep their room on either side
                    width: Math.min(implicitWidth, toolbar.width - 2 * 110)
                    anchors.horizontalCenter: parent.horizontalCenter
                    horizontalAlignment: Text.AlignHCenter
                    text: root.roadbook.subtitle
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font: Theme.ui(10, Font.Normal)
                    color: Theme.palette.inkMuted
                }
            }
            PLButtonBase {
                id: exportButton
                objectName: "roadbookExport"
                anchors.right: parent.right
                anchors.rightMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                enabled: root.roadbook.hasRoute && !root.roadbook.exporting
                text: "CSV"
                Accessible.name: "Exporter CSV"
                implicitWidth: exportRow.implicitWidth + 20
                implicitHeight: 30
                opacity: enabled ? (down ? 0.6 : 1) : 0.4
                onClicked: root.roadbook.exportCsv()
                contentItem: Item {
                    Row {
                        id: exportRow
                        anchors.centerIn: parent
                        spacing: 6
                        PLSymbol {
                            anchors.verticalCenter: parent.verticalCenter
                            name: "arrow.down.doc"
                            size: 14
                            color: Theme.palette.brand
                        }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: exportButton.text
                            textFormat: Text.PlainText
                            font: Theme.ui(13, Font.DemiBold)
                            color: Theme.palette.brand
                        }
                    }
                }
                background: Rectangle {
                    radius: 5
                    color: exportButton.hovered ? Theme.palette.panelAlt : "transparent"
                }
            }
        }
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: Theme.palette.line
        }

        // A write that failed.
        Rectangle {
            objectName: "roadbookError"
            Layout.fillWidth: true
            Layout.margins: 12
            visible: root.roadbook.exportError.length > 0
            implicitHeight: errorRow.implicitHeight + 16
            radius: 8
            color: Qt.alpha(Theme.palette.danger, 0.1)
            RowLayout {
                id: errorRow
                anchors.fill: parent
                anchors.margins: 8
                spacing: 8
                Text {
                    objectName: "roadbookErrorText"
                    Layout.fillWidth: true
                    text: root.roadbook.exportError
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font: Theme.ui(12, Font.Normal)
                    color: Theme.palette.danger
                }
                Button {
                    objectName: "roadbookErrorDismiss"
                    flat: true
                    text: "OK"
                    onClicked: root.roadbook.dismissError()
                }
            }
        }

        // The table.
        Item {
            id: tableArea
            objectName: "roadbookTable"
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: root.roadbook.regular

            FontMetrics {
                id: monoMetrics
                font: Theme.mono(11, Font.Medium)
            }
            FontMetrics {
                id: uiMetrics
                font: Theme.ui(11, Font.DemiBold)
            }
            FontMetrics {
                id: eyebrowMetrics
                font.family: Theme.fonts.eyebrow.family
                font.pixelSize: Theme.fonts.eyebrow.pixelSize
                font.weight: Theme.fonts.eyebrow.weight
            }
            // each column as wide as its widest text, its header's included, and a little room:
            // the spacing between the columns parts them
            readonly property var columnWidths: {
                const chars = root.roadbook.columnChars
                const headers = root.roadbook.headers
                const widths = []
                for (let i = 0; i < headers.length; ++i) {
                    const header = eyebrowMetrics.advanceWidth(headers[i].toUpperCase()) + 0.55 * headers[i].length
                    const advance = i === 1 ? uiMetrics.averageCharacterWidth * 1.15 : monoMetrics.averageCharacterWidth
                    widths.push(Math.ceil(Math.max(header, (chars[i] || 1) * advance)) + 2)
                }
                return widths
            }
            onColumnWidthsChanged: table.forceLayout()

            Item {
                id: headerClip
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.top: parent.top
                anchors.topMargin: 16
                height: headerRow.implicitHeight + 9
                clip: true

                Row {
                    id: headerRow
                    objectName: "roadbookHeader"
                    x: 16 - table.contentX - table.leftMargin
                    spacing: table.columnSpacing
                    Repeater {
                        model: root.roadbook.headers
                        delegate: PLEyebrow {
                            required property int index
                            required property string modelData
                            width: tableArea.columnWidths[index]
                            text: modelData
                        }
                    }
                }
                Rectangle {
                    objectName: "roadbookDivider"
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.leftMargin: 16
                    anchors.rightMargin: 16
                    anchors.bottom: parent.bottom
                    height: 1
                    color: Theme.palette.line
                }
            }

            TableView {
                id: table
                objectName: "roadbookRows"
                anchors.fill: parent
                anchors.topMargin: headerClip.y + headerClip.height + 8
                anchors.leftMargin: 16
                anchors.rightMargin: 16
                anchors.bottomMargin: 16
                clip: true
                // the columns come closer, down to 6 points apart, before the table scrolls sideways
                readonly property real columnsWidth: tableArea.columnWidths.reduce((sum, width) => sum + width, 0)
                columnSpacing: tableArea.columnWidths.length < 2 ? 14
                    : Math.max(6, Math.min(14, Math.floor((width - columnsWidth) / (tableArea.columnWidths.length - 1))))
                onColumnSpacingChanged: forceLayout()
                rowSpacing: 8
                // the scroll bars keep to a strip of their own, clear of the last row and column
                rightMargin: rowsBar.visible ? rowsBar.width + 4 : 0
                bottomMargin: columnsBar.visible ? columnsBar.height + 4 : 0
                boundsBehavior: Flickable.StopAtBounds
                model: root.roadbook.regular ? root.roadbook : null
                columnWidthProvider: column => tableArea.columnWidths[column]
                // the whole width at once, not the estimate of the columns loaded so far
                contentWidth: columnsWidth + (tableArea.columnWidths.length - 1) * columnSpacing
                ScrollBar.horizontal: ScrollBar {
                    id: columnsBar
                    objectName: "roadbookColumnsBar"
                    policy: table.contentWidth > table.width ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded
                }
                ScrollBar.vertical: ScrollBar {
                    id: rowsBar
                    objectName: "roadbookRowsBar"
                    policy: table.contentHeight > table.height ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded
                }

                delegate: Text {
                    required property int row
                    required property int column
                    required property string display
                    required property string cellColor

                    objectName: "roadbookCell_" + row + "_" + column
                    text: display
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font: column === 1 ? Theme.ui(11, Font.DemiBold) : Theme.mono(11, Font.Medium)
                    color: root.tint(cellColor)
                }
            }
        }

        // The list.
        ListView {
            id: list
            objectName: "roadbookList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: !root.roadbook.regular
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            model: root.roadbook.regular ? null : root.roadbook
            ScrollBar.vertical: ScrollBar {}

            delegate: Column {
                id: entry

                required property int index
                required property string elapsed
                required property string date
                required property string barColor
                required property var line
                required property var figures
                required property var details
                required property bool expanded

                width: ListView.view.width

                PLButtonBase {
                    id: disclosure
                    objectName: "roadbookRow_" + entry.index
                    width: parent.width
                    implicitHeight: label.implicitHeight + 20
                    Accessible.role: Accessible.Button
                    Accessible.name: entry.elapsed + " " + entry.date
                    Accessible.description: entry.expanded ? "Replier" : "Déplier"
                    onClicked: root.roadbook.toggleExpanded(entry.index)

                    background: Rectangle {
                        color: disclosure.hovered ? Theme.palette.panelAlt : "transparent"
                    }
                    contentItem: Item {
                        RowLayout {
                            id: label
                            anchors.left: parent.left
                            anchors.right: parent.right
                            anchors.top: parent.top
                            anchors.margins: 10
                            anchors.leftMargin: 16
                            anchors.rightMargin: 16
                            spacing: 10

                            Rectangle {
                                objectName: "roadbookBar"
                                Layout.preferredWidth: 4
                                Layout.fillHeight: true
                                radius: 2
                                color: Theme.palette.ownColor(entry.barColor)
                            }
                            Column {
                                Layout.preferredWidth: 92
                                Layout.alignment: Qt.AlignTop
                                spacing: 1
                                Text {
                                    objectName: "roadbookElapsed"
                                    width: parent.width
                                    text: entry.elapsed
                                    textFormat: Text.PlainText
                                    elide: Text.ElideRight
                                    font: Theme.mono(12, Font.Bold)
                                    color: Theme.palette.brand
                                }
                                Text {
                                    width: parent.width
                                    text: entry.date
                                    textFormat: Text.PlainText
                                    wrapMode: Text.Wrap
                                    maximumLineCount: 2
                                    elide: Text.ElideRight
                                    font: Theme.ui(10, Font.Normal)
                                    color: Theme.palette.inkMuted
                                }
                            }
                            Column {
                                id: info
                                Layout.fillWidth: true
                                Layout.alignment: Qt.AlignTop
                                spacing: 4
                                Row {
                                    objectName: "roadbookLine"
                                    width: parent.width
                                    spacing: 6
                                    clip: true
                                    Repeater {
                                        model: entry.line
                                        delegate: Text {
                                            id: linePart
                                            required property rtRoadbookCell modelData
                                            text: linePart.modelData.text
                                            textFormat: Text.PlainText
                                            maximumLineCount: 1
                                            font: Theme.ui(10, Font.Bold)
                                            color: root.tint(linePart.modelData.color)
                                        }
                                    }
                                }
                                Row {
                                    width: parent.width
                                    spacing: 8
                                    Repeater {
                                        model: entry.figures
                                        delegate: Column {
                                            id: figure
                                            required property rtRoadbookFigure modelData
                                            width: (info.width - 3 * 8) / 4
                                            spacing: 0
                                            Text {
                                                width: parent.width
                                                text: figure.modelData.caption
                                                textFormat: Text.PlainText
                                                elide: Text.ElideRight
                                                font: Theme.ui(9, Font.DemiBold)
                                                color: Theme.palette.inkMuted
                                            }
                                            Text {
                                                objectName: "roadbookFigure"
                                                width: parent.width
                                                text: figure.modelData.value
                                                textFormat: Text.PlainText
                                                elide: Text.ElideRight
                                                font: Theme.mono(11, Font.Bold)
                                                color: root.tint(figure.modelData.color)
                                            }
                                        }
                                    }
                                }
                            }
                            PLSymbol {
                                Layout.alignment: Qt.AlignVCenter
                                name: entry.expanded ? "chevron.up" : "chevron.down"
                                size: 12
                                color: Theme.palette.inkMuted
                            }
                        }
                    }
                }
                Column {
                    objectName: "roadbookDetails"
                    visible: entry.expanded
                    x: 16 + 4 + 10
                    width: parent.width - x - 16
                    bottomPadding: 8
                    Repeater {
                        model: entry.expanded ? entry.details : []
                        delegate: PLRow {
                            id: detail
                            required property rtLabelValue modelData
                            width: parent ? parent.width : 0
                            label: detail.modelData.label
                            value: detail.modelData.value
                        }
                    }
                }
                Rectangle {
                    width: parent.width
                    height: 1
                    color: Theme.palette.line
                }
            }
        }
    }
}
