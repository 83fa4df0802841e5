/*
 * Turns the route selected in the store into ready-made texts, tiles and distribution cards, and
 * turns presses of the action tiles into signals or store tasks. An observer runs rebuild(), which
 * reads the store, refills the members and then emits changed() once, so the getters only hand out
 * what the last rebuild left. The actions test those same members, so they agree with what the
 * panel shows. Open cards and the roadbook slot are kept apart from this and survive a rebuild.
 */
#include "Routing/Results/RoutingRouteAnalysisModel.h"

#include "Core/Async.h"

namespace {

// Builds one card from its items. The rows are filled in even when `empty` is set, so the view
// chooses between them and `emptyText` by the flag, not by the row count.
RtAnalysisSection analysisSection(const QString &id, const QString &title, const QString &detail,
                                  const std::vector<RouteDistributionItem> &items, RoutingResultTexts::DistributionColors colors,
                                  const QString &emptyText)
{
    RtAnalysisSection section{.id = id,
                              .title = title,
                              .detail = detail,
                              .empty = RoutingResultTexts::distributionEmpty(items),
                              .emptyText = emptyText,
                              .rows = {}};
    for (const RoutingResultTexts::DistributionRow &row : RoutingResultTexts::distributionRows(items, colors))
        section.rows.push_back({.key = row.key,
                                .label = row.label,
                                .color = row.color,
                                .hoursText = row.hoursText,
                                .percentText = row.percentText,
                                .fill = row.fill,
                                .faded = row.faded});
    return section;
}

} // namespace

// Both m_store and the default sendToNavigation hold the store by reference, so the store must
// outlive this object.
RoutingRouteAnalysisModel::RoutingRouteAnalysisModel(RoutingModel &store, QObject *parent)
    : QObject(parent)
    , sendToNavigation([&store] { return store.sendToNavigation(); })
    , m_store(store)
{
    m_observer = std::make_unique<RtObserver>([this] { rebuild(); });
    m_observer->start();
}

RoutingRouteAnalysisModel::~RoutingRouteAnalysisModel()
{
    // The observer's callback holds a bare `this`, so it is stopped before the members it writes
    // to go away.
    m_observer->stop();
}

void RoutingRouteAnalysisModel::rebuild()
{
    m_route = m_store.selected();
    m_selectedIsCurrent = m_store.selectedIsCurrent();
    const std::optional<RtWindyConfig> &windy = m_store.windyConfig.get();
    m_windyShown = windy && windy->enabled.value_or(false);
    m_liveVessel = m_store.liveVesselId().has_value();
    // Without a selection an empty route goes through the same steps, so nothing of the previous
    // route stays behind; hasRoute() tells the two cases apart.
    const RtOptimizedRoute route = m_route.value_or(RtOptimizedRoute{});
    m_name = m_route ? m_store.displayName(route) : QString();
    m_subtitle = RoutingResultTexts::subtitle(route);
    m_distanceLine = RoutingResultTexts::distanceLine(route);
    m_warning = RoutingResultTexts::partialWarning(route).value_or(QString());
    m_passages.clear();
    for (const RtWaypointPassage &passage : RoutingResultTexts::passages(route))
        m_passages.push_back(RoutingResultTexts::passageLine(passage));
    m_shares = RoutingResultTexts::shares(route.analysis);
    m_tiles.clear();
    for (const RoutingResultTexts::Tile &tile : RoutingResultTexts::tiles(route))
        m_tiles.push_back({.title = tile.title, .symbol = tile.symbol, .tone = tile.tone, .value = tile.value});

    using Colors = RoutingResultTexts::DistributionColors;
    const RtRouteAnalysis &a = route.analysis;
    m_sections.clear();
    m_sections.push_back(analysisSection(QStringLiteral("sailing"), QStringLiteral("Allures"),
                                         QStringLiteral("Répartition du temps sous voile."), a.pointOfSail, Colors::fixed,
                                         QStringLiteral("Cette route est entièrement au moteur.")));
    // This card is left out when the sail usage is absent or empty, so there are three or four
    // cards; the others are present even without data.
    if (a.sailUsage && !a.sailUsage->empty())
        m_sections.push_back(analysisSection(QStringLiteral("sails"), QStringLiteral("Voiles utilisées"),
                                             QStringLiteral("Pourcentage du temps sous voile."), *a.sailUsage, Colors::sails,
                                             QStringLiteral("Aucune donnée disponible.")));
    m_sections.push_back(analysisSection(QStringLiteral("wind"), QStringLiteral("Vent"),
                                         QStringLiteral("Répartition par force de vent."), a.windBands, Colors::fixed,
                                         QStringLiteral("Aucune donnée disponible.")));
    m_sections.push_back(analysisSection(QStringLiteral("speed"), QStringLiteral("Vitesse"),
                                         QStringLiteral("Répartition par vitesse fond."), a.sogBands, Colors::fixed,
                                         QStringLiteral("Aucune donnée disponible.")));
    Q_EMIT changed();
}

QString RoutingRouteAnalysisModel::gpxHelp() const
{
    return RoutingResultTexts::gpxHelp(m_subtitle.partial);
}

QString RoutingRouteAnalysisModel::windyHelp() const
{
    return RoutingResultTexts::windyHelp(m_liveVessel);
}

// removeOne() returns false for a card that is not open, and only then is it added: from
// {"route"}, "wind" gives {"route", "wind"}, and "wind" again gives {"route"}.
void RoutingRouteAnalysisModel::toggle(const QString &section)
{
    if (!m_expanded.removeOne(section))
        m_expanded.push_back(section);
    Q_EMIT expandedChanged();
}

void RoutingRouteAnalysisModel::roadbook()
{
    if (!m_route)
        return;
    // The slot is opened before the signal, so a listener already finds roadbookOpen true. If it
    // was open already, only the request is signalled.
    setRoadbookOpen(true);
    Q_EMIT roadbookRequested();
}

void RoutingRouteAnalysisModel::setRoadbookOpen(bool open)
{
    if (open == m_roadbookOpen)
        return;
    m_roadbookOpen = open;
    Q_EMIT roadbookOpenChanged();
}

void RoutingRouteAnalysisModel::gpx()
{
    if (m_route && gpxEnabled())
        Q_EMIT gpxRequested();
}

void RoutingRouteAnalysisModel::windy()
{
    if (m_route && m_windyShown)
        Q_EMIT windyRequested();
}

void RoutingRouteAnalysisModel::navigation()
{
    // sendToNavigation is a public field that can be set to an empty function, and calling one of
    // those throws, hence the test.
    if (m_route && sendToNavigation)
        Async::spawn(sendToNavigation());
}

void RoutingRouteAnalysisModel::save()
{
    // Only a route of the current calculation goes to the store; for a saved one the press does
    // nothing.
    if (m_route && m_selectedIsCurrent)
        Async::spawn(m_store.toggleStar(*m_route));
}
