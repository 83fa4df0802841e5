import QtQuick
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Performance

// The card "Détail": the legs or the manoeuvres table, a pick in either focusing the session.
PLCard {
    id: root

    required property PerfSessionState session
    // the desktop reports no size class: the tables; a forced compact width shows the rows
    property bool compact: false

    title: "Détail"

    PLSegmented {
        objectName: "tableTab"
        Layout.fillWidth: true
        Accessible.name: "Tableau"
        options: [{ value: "legs", label: root.session.legsTabLabel },
                  { value: "maneuvers", label: root.session.maneuversTabLabel }]
        selection: root.session.tableTab === "legs" ? "legs" : "maneuvers"
        onActivated: value => root.session.tableTab = value
    }
    PerfLegsTable {
        Layout.fillWidth: true
        Layout.preferredHeight: implicitHeight
        visible: root.session.tableTab === "legs"
        session: root.session
        compact: root.compact
    }
    PerfManeuversTable {
        Layout.fillWidth: true
        Layout.preferredHeight: implicitHeight
        visible: root.session.tableTab !== "legs"
        session: root.session
        compact: root.compact
    }
}
