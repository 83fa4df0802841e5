import QtQuick
import QtQuick.Controls
import PelorinLink.Design
import PelorinLink.Performance

// The legs of a session: a table sorted by start, duration or distance, or, in a compact
// width, one-line rows in the session's order. Picking a leg focuses the session on it
// (again releases it).
Item {
    id: root

    required property PerfSessionState session
    property bool compact: false

    implicitWidth: compact ? 360 : table.implicitWidth
    implicitHeight: compact ? rows.implicitHeight : table.implicitHeight

    PerfLegsModel {
        id: legs
        session: root.session
    }
    PerfTableSort {
        id: sorted
        sourceModel: legs
        Component.onCompleted: sortBy("start")
    }

    PerfTable {
        id: table
        objectName: "perfLegsTable"
        visible: !root.compact
        width: root.width
        height: root.height
        minimumHeight: 260
        sorted: sorted
        columns: [
            { title: "Début", role: "startText", width: 70, sortKey: "start" },
            { title: "Allure", role: "posText", width: 80, colorRole: "posColor" },
            { title: "Durée", role: "durationText", width: 90, sortKey: "seconds" },
            { title: "Distance", role: "distanceText", width: 100, sortKey: "distance" },
            { title: "TWS", role: "twsText", width: 60 },
            { title: "TWA", role: "twaText", width: 60 },
            { title: "SOG / cible", role: "sogText", width: 110 },
            { title: "% polaire", role: "pctText", width: 84, colorRole: "pctColor" },
            { title: "VMG\u00A0%", role: "vmgText", width: 70 },
            { title: "Perdu", role: "lostText", width: 90 }
        ]
        isPicked: row => root.session.hasFocus && row.start === root.session.focusStart
        onPicked: sourceRow => root.session.pickLeg(legs.idAt(sourceRow))
    }

    PerfRowsGate {
        id: rowsGate
        shown: rows.visible
        model: legs
    }
    ListView {
        id: rows
        objectName: "perfLegsRows"
        visible: root.compact
        width: root.width
        height: root.height
        implicitHeight: Math.min(rowsGate.count, 12) * 30
        clip: true
        model: rowsGate.rows
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}
        delegate: PLButtonBase {
            id: legRow
            required property string legId
            required property string compactText
            required property string pctText
            required property color posColor
            required property color pctColor
            width: rows.width
            height: 30
            text: compactText
            onClicked: root.session.pickLeg(legId)
            contentItem: Item {
                Rectangle {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 8
                    height: 8
                    radius: 4
                    color: legRow.posColor
                }
                Text {
                    x: 16
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - x - pct.width - 8
                    text: legRow.compactText
                    textFormat: Text.PlainText
                    font: Theme.mono(12, Font.Medium)
                    color: Theme.palette.ink
                    elide: Text.ElideRight
                }
                Text {
                    id: pct
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    text: legRow.pctText
                    textFormat: Text.PlainText
                    font: Theme.mono(12, Font.Medium)
                    color: legRow.pctColor
                }
            }
            background: Rectangle {
                color: legRow.hovered ? Theme.palette.panelAlt : "transparent"
                radius: 4
            }
        }
    }
}
