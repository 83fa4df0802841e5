import QtQuick
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Performance

// The analysis column of one session: the figure tiles and the cards the account shows, in
// their fixed order; the cards that need wind are left out of a session without, which says so.
// The scatter, the timeline and the tables come in the frame after the column first shows:
// painted together with the track they held the window for one long step.
Item {
    id: root

    required property PerfSessionState session
    property alias preferences: blocks.preferences
    property bool compact: false
    /** Whether the account shows the header's summary tiles. */
    readonly property bool summaryShown: blocks.summaryShown

    implicitHeight: cards.implicitHeight

    PerfSessionColumn {
        id: blocks
        session: root.session
    }
    PerfRowsGate {
        id: later
        shown: root.visible
    }

    Column {
        id: cards
        width: root.width
        spacing: 12

        PerfKpiGrid {
            objectName: "kpisBlock"
            width: cards.width
            visible: blocks.blocks.includes("kpis")
            tiles: blocks.tiles
        }
        PerfTraceCard {
            objectName: "traceBlock"
            width: cards.width
            visible: blocks.blocks.includes("trace")
            session: root.session
            column: blocks
        }
        PerfPolarCard {
            objectName: "polarBlock"
            width: cards.width
            visible: blocks.blocks.includes("polar") && later.open
            session: root.session
            column: blocks
        }
        PerfCoachingCard {
            objectName: "coachingBlock"
            width: cards.width
            visible: blocks.blocks.includes("coaching")
            column: blocks
        }
        PerfBalanceCard {
            objectName: "balanceBlock"
            width: cards.width
            visible: blocks.blocks.includes("balance")
            column: blocks
        }
        PerfTimelineCard {
            objectName: "timelineBlock"
            width: cards.width
            visible: blocks.blocks.includes("timeline") && later.open
            session: root.session
            column: blocks
        }
        PerfDetailCard {
            objectName: "detailsBlock"
            width: cards.width
            visible: blocks.blocks.includes("details") && later.open
            session: root.session
            compact: root.compact
        }
        PLBanner {
            objectName: "noWindBanner"
            width: cards.width
            visible: blocks.noWind
            tone: PLTone.Neutral
            systemImage: "arrow.right"
            message: "Sans vent mesuré, seule la trace et la vitesse sont disponibles pour cette séance."
        }
        Text {
            objectName: "allHidden"
            width: cards.width
            visible: blocks.allHidden
            text: "Tous les blocs sont masqués. Vous pouvez les réactiver dans Réglages → Séances."
            textFormat: Text.PlainText
            font: Theme.ui(12, Font.Normal)
            color: Theme.palette.inkMuted
            wrapMode: Text.Wrap
        }
    }
}
