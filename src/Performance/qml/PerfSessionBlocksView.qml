import QtQuick
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Performance

// The analysis column of one session: the figure tiles and the cards the account shows, in
// their fixed order; the cards that need wind are left out of a session without, which says so.
Column {
    id: root

    required property PerfSessionState session
    property alias preferences: blocks.preferences
    property bool compact: false
    /** Whether the account shows the header's summary tiles. */
    readonly property bool summaryShown: blocks.summaryShown

    spacing: 12

    PerfSessionColumn {
        id: blocks
        session: root.session
    }

    PerfKpiGrid {
        objectName: "kpisBlock"
        width: root.width
        visible: blocks.blocks.includes("kpis")
        tiles: blocks.tiles
    }
    PerfTraceCard {
        objectName: "traceBlock"
        width: root.width
        visible: blocks.blocks.includes("trace")
        session: root.session
        column: blocks
    }
    PerfPolarCard {
        objectName: "polarBlock"
        width: root.width
        visible: blocks.blocks.includes("polar")
        session: root.session
        column: blocks
    }
    PerfCoachingCard {
        objectName: "coachingBlock"
        width: root.width
        visible: blocks.blocks.includes("coaching")
        column: blocks
    }
    PerfBalanceCard {
        objectName: "balanceBlock"
        width: root.width
        visible: blocks.blocks.includes("balance")
        column: blocks
    }
    PerfTimelineCard {
        objectName: "timelineBlock"
        width: root.width
        visible: blocks.blocks.includes("timeline")
        session: root.session
        column: blocks
    }
    PerfDetailCard {
        objectName: "detailsBlock"
        width: root.width
        visible: blocks.blocks.includes("details")
        session: root.session
        compact: root.compact
    }
    PLBanner {
        objectName: "noWindBanner"
        width: root.width
        visible: blocks.noWind
        tone: PLTone.Neutral
        systemImage: "arrow.right"
        message: "Sans vent mesuré, seule la trace et la vitesse sont disponibles pour cette séance."
    }
    Text {
        objectName: "allHidden"
        width: root.width
        visible: blocks.allHidden
        text: "Tous les blocs sont masqués. Vous pouvez les réactiver dans Réglages → Séances."
        textFormat: Text.PlainText
        font: Theme.ui(12, Font.Normal)
        color: Theme.palette.inkMuted
        wrapMode: Text.Wrap
    }
}
