import QtQuick
import QtQuick.Controls
import PelorinLink.Design
import PelorinLink.Performance

// The scored tacks and gybes of a session: a table sorted by time, or, in a compact width,
// one-line rows in the session's order, the picked one in the brand colour. Picking one
// selects it and focuses the session around it.
Item {
    id: root

    required property PerfSessionState session
    property bool compact: false

    implicitWidth: compact ? 360 : table.implicitWidth
    implicitHeight: compact ? rows.implicitHeight : table.implicitHeight

    PerfManeuversModel {
        id: maneuvers
        session: root.session
    }
    PerfTableSort {
        id: sorted
        sourceModel: maneuvers
        Component.onCompleted: sortBy("t")
    }

    PerfTable {
        id: table
        objectName: "perfManeuversTable"
        visible: !root.compact
        width: root.width
        height: root.height
        minimumHeight: 220
        sorted: sorted
        columns: [
            { title: "Heure", role: "timeText", width: 70, sortKey: "t" },
            { title: "Type", role: "typeText", width: 100 },
            { title: "TWS", role: "twsText", width: 60 },
            { title: "Angle", role: "angleText", width: 64 },
            { title: "Entrée / min / sortie", role: "sogsText", width: 170 },
            { title: "Relance", role: "recoveryText", width: 90 },
            { title: "Perte", role: "lossText", width: 130 }
        ]
        isPicked: row => row.selected
        onPicked: sourceRow => root.session.pickManeuver(maneuvers.idAt(sourceRow))
    }

    PerfRowsGate {
        id: rowsGate
        shown: rows.visible
        model: maneuvers
    }
    ListView {
        id: rows
        objectName: "perfManeuversRows"
        visible: root.compact
        width: root.width
        height: root.height
        implicitHeight: Math.min(rowsGate.count, 12) * 30
        clip: true
        model: rowsGate.rows
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}
        delegate: PLButtonBase {
            id: maneuverRow
            required property string maneuverId
            required property string compactText
            required property string lossText
            required property bool selected
            readonly property color ink: selected ? Theme.palette.brand : Theme.palette.ink
            width: rows.width
            height: 30
            text: compactText
            onClicked: root.session.pickManeuver(maneuverId)
            contentItem: Item {
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - loss.width - 8
                    text: maneuverRow.compactText
                    textFormat: Text.PlainText
                    font: Theme.mono(12, Font.Medium)
                    color: maneuverRow.ink
                    elide: Text.ElideRight
                }
                Text {
                    id: loss
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    text: maneuverRow.lossText
                    textFormat: Text.PlainText
                    font: Theme.mono(12, Font.Medium)
                    color: maneuverRow.ink
                }
            }
            background: Rectangle {
                color: maneuverRow.hovered ? Theme.palette.panelAlt : "transparent"
                radius: 4
            }
        }
    }
}
