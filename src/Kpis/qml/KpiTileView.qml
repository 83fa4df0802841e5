import QtQuick
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Kpis

// One KPI of the selected vessel: label, trend arrow and unit, the value between its board
// arrows, and the hint under it when there is room and a value.
Item {
    id: root

    required property string kpiId
    property bool compact: false
    property string colorOverride: ""
    /** The engine read; the program's engine when none is given. */
    property KpiEngine engine: null
    /** The beat the tile reads the engine at; each of the engine's changes when none is given. */
    property KpiPace pace: null
    readonly property KpiTileModel model: tile

    objectName: "kpiTile"
    implicitWidth: column.implicitWidth + 2 * column.anchors.margins
    implicitHeight: column.implicitHeight + 2 * column.anchors.margins

    Accessible.role: Accessible.StaticText
    Accessible.name: tile.accessibleText

    KpiTileModel {
        id: tile
        kpiId: root.kpiId
        engine: root.engine
        pace: root.pace
        colorOverride: root.colorOverride
        shown: root.visible
    }

    Component.onCompleted: tile.activate()

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: root.compact ? 6 : 12
        spacing: root.compact ? 1 : 4

        // The header's pieces are placed by hand, not by a row layout: a RowLayout does not
        // always apply widths changed while it is being laid out, and a tile made again for a
        // new place kept an empty label.
        Item {
            id: header
            // The arrow and the unit keep their widths and the label is elided into the rest,
            // never squeezed out by them; worked out from the tile's own width, known before
            // the column lays the row out, so the row stays inside the tile.
            readonly property var fit: tile.headerFit(root.width - 2 * column.anchors.margins, label.implicitWidth,
                                                      tile.trendGlyph !== "" ? trend.implicitWidth : 0,
                                                      tile.unit !== "" ? unit.implicitWidth : 0, root.compact)
            Layout.fillWidth: true
            // what the header holds, whether the tile is shown or not (`visible` is false under
            // a hidden sheet): its height follows these
            readonly property bool showsTrend: tile.trendGlyph !== "" && fit.trend
            readonly property bool showsUnit: tile.unit !== "" && fit.unit
            implicitHeight: Math.max(label.implicitHeight, showsTrend ? trend.implicitHeight : 0,
                                     showsUnit ? unit.implicitHeight : 0)

            Text {
                id: label
                objectName: "kpiLabel"
                anchors.verticalCenter: parent.verticalCenter
                width: header.fit.labelWidth
                text: tile.label
                font: tile.labelFont(root.compact)
                color: Theme.palette.inkMuted
                maximumLineCount: 1
                elide: Text.ElideRight
            }
            Text {
                id: trend
                objectName: "kpiTrend"
                anchors.verticalCenter: parent.verticalCenter
                x: label.width + 4
                visible: header.showsTrend
                text: tile.trendGlyph
                font: Theme.ui(root.compact ? 9 : 12, Font.Bold)
                color: tile.trendColor
                Accessible.name: tile.trendLabel
            }
            Text {
                id: unit
                objectName: "kpiUnit"
                anchors.verticalCenter: parent.verticalCenter
                anchors.right: parent.right
                visible: header.showsUnit
                text: tile.unit
                font: Theme.ui(root.compact ? 9 : 11, Font.DemiBold)
                color: Theme.palette.inkMuted
                opacity: 0.85
                maximumLineCount: 1
            }
        }

        // The value between its board arrows: at the leading edge when compact, else centred
        // in all the free height.
        Item {
            id: valueBox
            Layout.fillWidth: true
            Layout.fillHeight: !root.compact
            implicitHeight: valueRow.implicitHeight

            Row {
                id: valueRow
                x: root.compact ? 0 : (valueBox.width - width) / 2
                anchors.verticalCenter: parent.verticalCenter
                spacing: 4

                Text {
                    id: portArrow
                    objectName: "kpiPortArrow"
                    anchors.verticalCenter: parent.verticalCenter
                    visible: tile.side === "port"
                    text: "◀"
                    font.pixelSize: root.compact ? 12 : 22
                    color: tile.portColor
                }
                Text {
                    objectName: "kpiValue"
                    anchors.verticalCenter: parent.verticalCenter
                    // Its natural width, the text shrinking (down to 0.3) in a narrower tile.
                    width: Math.min(implicitWidth, valueBox.width
                                    - (tile.side === "port" ? portArrow.width + 4 : 0)
                                    - (tile.side === "starboard" ? starboardArrow.width + 4 : 0))
                    text: tile.valueText
                    font: Theme.mono(root.compact ? 22 : 44, Font.DemiBold)
                    fontSizeMode: Text.HorizontalFit
                    minimumPixelSize: Math.max(1, Math.round((root.compact ? 22 : 44) * 0.3))
                    color: tile.valueColor
                    maximumLineCount: 1
                }
                Text {
                    id: starboardArrow
                    objectName: "kpiStarboardArrow"
                    anchors.verticalCenter: parent.verticalCenter
                    visible: tile.side === "starboard"
                    text: "▶"
                    font.pixelSize: root.compact ? 12 : 22
                    color: tile.starboardColor
                }
            }
        }

        Text {
            objectName: "kpiHint"
            visible: !tile.old && !root.compact && tile.hint !== "" && tile.hasValue
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignRight
            text: tile.hint
            font: Theme.ui(10, Font.DemiBold)
            color: Theme.palette.inkMuted
            maximumLineCount: 1
            elide: Text.ElideLeft
        }
        // an old value says how long ago it was measured, compact or not, in place of its hint
        Text {
            objectName: "kpiAge"
            visible: tile.old
            Layout.fillWidth: true
            horizontalAlignment: root.compact ? Text.AlignLeft : Text.AlignRight
            text: tile.age
            font: Theme.ui(root.compact ? 9 : 10, Font.DemiBold)
            color: Theme.palette.warn
            maximumLineCount: 1
            elide: Text.ElideRight
        }
    }
}
