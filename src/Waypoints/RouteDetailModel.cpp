/*
 * Compares the boat with one active route and turns the result into figures, a text line and
 * roadbook progress for a view. The route is picked from the store by id in reloadRoute(), and
 * recompute() then derives the target point, the tiles and the line from the route, the boat state
 * and m_now. Store, route state, boat and clock events lead to recompute(), either directly or
 * through reloadRoute(). The summary getters work from the stored route on demand, and the
 * relaunch getters read the shared route state. Signals tell the view which group of getters to
 * read again.
 */
#include "Waypoints/RouteDetailModel.h"

#include "Core/Async.h"
#include "Core/Clock.h"
#include "Core/Fmt.h"
#include "Design/PLTone.h"
#include "Design/Theme.h"
#include "Shared/NavDataStore.h"
#include "Shared/TelemetryStore.h"
#include "Waypoints/NavRouteState.h"
#include "Waypoints/NavStyle.h"
#include "Waypoints/RouteTexts.h"

#include <QtCore/QPointer>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

int detailTone(PLTone::Tone tone)
{
    return int(tone);
}

/** A share of 0…1 from a percentage; 0 when it is not a number. */
double detailShare(double percent)
{
    // The finite test comes first because std::clamp would hand a NaN straight back. Infinities
    // also give 0; 45 gives 0.45 and 140 is held at 1.0.
    return std::isfinite(percent) ? std::clamp(percent / 100.0, 0.0, 1.0) : 0.0;
}


/** Speeds and wave heights of the summary, to the tenth as the rest of the screen reads them. */
QString detailNumber(const std::optional<double> &value)
{
    return Fmt::tenths(value);
}

/** A colour of the summary as drawn in the current theme. */
QString detailColour(const QString &hex)
{
    return Theme::shared().ownColor(hex);
}

WaypointFigureTile detailTile(const RouteDetailModel::Tile &tile)
{
    return {.label = tile.label, .value = tile.value, .unit = tile.unit, .tone = tile.tone, .wide = tile.wide};
}

/** The refresh of `now` every 30 s of the clock until the token is cancelled, then once more. */
QCoro::Task<> detailRefreshLoop(QPointer<RouteDetailModel> model, Clock &clock, CancelToken token,
                                std::function<void(RouteDetailModel &, const QDateTime &)> apply)
{
    // The model is held by QPointer because it may be destroyed while the loop sleeps, so it is
    // tested again after the wait. The clock is held by reference and must outlive the loop.
    while (model) {
        bool cancelled = false;
        try {
            co_await clock.sleep(RouteDetailModel::kRefresh, token);
        } catch (const CancelledError &) {
            // Cancelling does not leave the loop here: the flag lets the time be applied one last
            // time before the return.
            cancelled = true;
        }
        if (!model)
            co_return;
        apply(*model, clock.now());
        // The token is read as well as the flag, since a slot reacting to apply() may have
        // cancelled it after a sleep that ended normally.
        if (cancelled || token.isCancelled())
            co_return;
    }
}

} // namespace

// Boat changes are connected only in this constructor. With the other one, whoever supplies the
// boat function has to call refreshBoat() when its result changes.
RouteDetailModel::RouteDetailModel(QObject *parent)
    : RouteDetailModel(NavDataStore::shared(), NavRouteState::shared(), Clock::shared(),
                       [] { return TelemetryStore::shared().boat(); }, parent)
{
    connect(&TelemetryStore::shared(), &TelemetryStore::boatChanged, this, &RouteDetailModel::refreshBoat);
}

RouteDetailModel::RouteDetailModel(NavDataStore &store, NavRouteState &state, Clock &clock,
                                   std::function<BoatState()> boat, QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_state(state)
    , m_clock(clock)
    , m_boat(std::move(boat))
    , m_now(clock.now())
{
    connect(&m_store, &NavDataStore::activeRoutesChanged, this, &RouteDetailModel::reloadRoute);
    connect(&m_state, &NavRouteState::nextSelectionsChanged, this, &RouteDetailModel::recompute);
    connect(&m_state, &NavRouteState::relaunchChanged, this, &RouteDetailModel::relaunchChanged);
    // The distributions property is notified by coloursChanged alone, so a new route must raise
    // that signal too, not just a palette change.
    connect(this, &RouteDetailModel::routeChanged, this, &RouteDetailModel::coloursChanged);
    connect(&Theme::shared(), &Theme::paletteChanged, this, &RouteDetailModel::coloursChanged);
    // Fills the tiles with dashes and sets the line before a route id has been given, so the
    // getters have content from the start.
    recompute();
}

RouteDetailModel::~RouteDetailModel()
{
    // Ends the wait of a refresh loop still running, which holds its own copy of the token.
    m_refresh.cancel();
}

void RouteDetailModel::setRouteId(const QString &id)
{
    if (m_routeId == id)
        return;
    m_routeId = id;
    // Dropping the old route makes reloadRoute() treat the points as changed, so the roadbook is
    // filled again even when both routes have equal waypoints.
    m_route.reset();
    reloadRoute();
    // Emitted here because reloadRoute() can return early, for instance for an unknown id with an
    // empty roadbook, although routeId has changed. When the route is found, the signal is
    // therefore sent twice.
    Q_EMIT routeChanged();
    // The relaunch getters compare the state's route id with m_routeId, so their answers can
    // change with the id alone.
    Q_EMIT relaunchChanged();
}

void RouteDetailModel::reloadRoute()
{
    const auto &routes = m_store.activeRoutes();
    const auto found = std::find_if(routes.begin(), routes.end(), [this](const auto &r) { return r.id == m_routeId; });
    std::optional<ActiveNavigationRoute> route;
    if (found != routes.end())
        route = *found;
    // An unchanged route stops here, without new figures or signals. With no route on either side,
    // work goes on only if the roadbook still has rows, left from the previous id, that must be
    // cleared.
    if (route == m_route && (route || m_roadbook.rowCount() == 0))
        return;
    // The roadbook gets its points again only when they differ; a new name or summary alone leaves
    // its rows as they are.
    const bool pointsChanged = !route || !m_route || route->waypoints != m_route->waypoints;
    m_route = std::move(route);
    if (pointsChanged)
        m_roadbook.setRoute(m_route ? m_route->waypoints : std::vector<NavigationRouteWaypoint>{});
    // Runs after setRoute() so that the progress handed to the roadbook applies to the new points
    // and not to the old ones.
    recompute();
    Q_EMIT routeChanged();
}

void RouteDetailModel::setActive(bool active)
{
    if (m_active == active)
        return;
    m_active = active;
    m_refresh.cancel();
    // A cancelled token cannot serve again: a new loop given the old one would stop after its
    // first pass.
    m_refresh = CancelToken();
    if (active) {
        // The lambda is written inside a member function, which lets it call the private
        // applyNow() on behalf of the free coroutine.
        Async::spawn(detailRefreshLoop(this, m_clock, m_refresh,
                                       [](RouteDetailModel &model, const QDateTime &now) { model.applyNow(now); }));
    }
    Q_EMIT activeChanged();
}

void RouteDetailModel::applyNow(const QDateTime &now)
{
    // Set before recompute(), which reads m_now for the progress, the relative times and the
    // roadbook.
    m_now = now;
    recompute();
}

void RouteDetailModel::setTab(int tab)
{
    // Out-of-range values are brought to the nearest tab before the comparison, so 7 becomes
    // Summary (2) and sends no signal if that tab is already shown.
    tab = std::clamp(tab, int(Todo), int(Summary));
    if (m_tab == tab)
        return;
    m_tab = tab;
    m_roadbook.setProgress(m_firstTodo, m_tab == All, m_now);
    Q_EMIT tabChanged();
}

void RouteDetailModel::refreshBoat()
{
    // m_now is left alone: a boat update between two refreshes is measured against the time of the
    // last one.
    recompute();
}

void RouteDetailModel::recompute()
{
    ++m_figureRuns;
    std::optional<RouteProgress> progress;
    m_target.reset();
    if (m_route) {
        const BoatState boat = m_boat ? m_boat() : BoatState{};
        if (boat.hasPosition())
            progress = RouteProgress::compute(m_route->waypoints, NavPoint{*boat.lat, *boat.lon}, boat.sog, m_now);
        const auto manual = m_state.nextSelections().find(m_route->id);
        // A choice counts as manual only if its index lies within the current points. With 5
        // waypoints, 4 is accepted, while 5 or -1 is ignored, as can happen when a route gets
        // shorter.
        const bool isManual = manual != m_state.nextSelections().end() && manual->second >= 0
                              && manual->second < int(m_route->waypoints.size());
        // Without a valid manual choice the target follows the boat's computed progress. A manual
        // choice, or a boat without position, leaves the decision to the route state.
        if (!isManual && progress)
            m_target = progress->nextIndex;
        else
            m_target = m_state.targetIndex(*m_route);
    }
    // A missing or negative target counts as the first point, so this is a usable start index.
    m_firstTodo = std::max(0, m_target.value_or(0));

    const QString dash = RouteTexts::kDash;
    m_tiles.clear();
    if (progress) {
        const RouteProgress::Delay delay = RouteProgress::formatDelay(progress->arrivalDelayMin());
        // late has three states: empty means on time and neutral, true is shown as danger, false
        // (ahead) as ok.
        const PLTone::Tone delayTone = !delay.late ? PLTone::Tone::Neutral
                                       : *delay.late ? PLTone::Tone::Danger
                                                     : PLTone::Tone::Ok;
        m_tiles.push_back({u"Avance / retard"_s, delay.late ? delay.label : u"À l’heure"_s, {}, detailTone(delayTone)});
        // The tone is decided on the unrounded distance, and strictly: exactly 2.0 NM stays
        // neutral.
        m_tiles.push_back({u"Écart à la route"_s, Fmt::decimal(progress->crossTrackNm, 1), u"NM"_s,
                           detailTone(progress->crossTrackNm > kFarOffNm ? PLTone::Tone::Danger : PLTone::Tone::Neutral)});
        // Below 10 NM one decimal is kept: 9.4 has one, 12.3 has none.
        m_tiles.push_back({u"Reste à parcourir"_s,
                           Fmt::decimal(progress->remainingNm, progress->remainingNm < 10 ? 1 : 0), u"NM"_s,
                           detailTone(PLTone::Tone::Neutral)});
        const QDateTime arrival = progress->arrivalAtSog.value_or(progress->plannedArrival);
        m_tiles.push_back({u"Arrivée"_s, arrival.isValid() ? Fmt::hourMinute(arrival.toMSecsSinceEpoch()) : dash, {},
                           detailTone(PLTone::Tone::Neutral)});
        // The arrival tile prefers the estimate at the present SOG. The line then says so and adds
        // the routing's own time; otherwise it gives the planned arrival relative to m_now.
        if (progress->arrivalAtSog) {
            m_line = u"Prévu ici à "_s + RouteTexts::when(progress->plannedAtBoat) + u" · arrivée au SOG actuel · routage : "_s
                     + RouteTexts::when(progress->plannedArrival);
        } else {
            m_line = u"Prévu ici à "_s + RouteTexts::when(progress->plannedAtBoat)
                     + u" · arrivée prévue par le routage "_s + RouteTexts::relative(progress->plannedArrival, m_now);
            if (progress->crossTrackNm > kFarOffNm)
                m_line += u" · Routage à relancer ?"_s;
        }
    } else {
        const int neutral = detailTone(PLTone::Tone::Neutral);
        m_tiles = {{u"Avance / retard"_s, dash, {}, neutral},
                   {u"Écart à la route"_s, dash, u"NM"_s, neutral},
                   {u"Reste à parcourir"_s, dash, u"NM"_s, neutral},
                   {u"Arrivée"_s, dash, {}, neutral}};
        m_line = u"Position du bateau inconnue"_s;
    }
    m_roadbook.setProgress(m_firstTodo, m_tab == All, m_now);
    Q_EMIT figuresChanged();
}

QString RouteDetailModel::name() const
{
    return m_route ? m_route->name : QString();
}

QString RouteDetailModel::subtitle() const
{
    return m_route ? RouteTexts::subtitle(*m_route) : QString();
}

QList<WaypointFigureTile> RouteDetailModel::tiles() const
{
    QList<WaypointFigureTile> list;
    for (const Tile &tile : m_tiles)
        list.append(detailTile(tile));
    return list;
}

QVariantList RouteDetailModel::tabOptions() const
{
    // The target itself is counted as still to do: 12 points with m_firstTodo at 3 give 9.
    const int count = m_route ? std::max(0, int(m_route->waypoints.size()) - m_firstTodo) : 0;
    return {QVariantMap{{u"value"_s, int(Todo)}, {u"label"_s, u"Reste à faire · %1"_s.arg(count)}},
            QVariantMap{{u"value"_s, int(All)}, {u"label"_s, u"Roadbook complet"_s}},
            QVariantMap{{u"value"_s, int(Summary)}, {u"label"_s, u"Résumé de la route"_s}}};
}

bool RouteDetailModel::hasSummary() const
{
    return m_route && m_route->summary;
}

double RouteDetailModel::sailShare() const
{
    return hasSummary() ? detailShare(m_route->summary->sailPercent) : 0;
}

double RouteDetailModel::motorShare() const
{
    // Limited to what the sail share leaves, so the two bars never exceed the full width. With
    // 60.4 % sail and 40.2 % motor, the motor bar gets 0.396 while motorText() still shows its own
    // percentage.
    return hasSummary() ? std::min(detailShare(m_route->summary->motorPercent), 1.0 - sailShare()) : 0;
}

QString RouteDetailModel::sailText() const
{
    return hasSummary() ? RouteTexts::percent(m_route->summary->sailPercent) + u" voile"_s : QString();
}

QString RouteDetailModel::motorText() const
{
    return hasSummary() ? RouteTexts::percent(m_route->summary->motorPercent) + u" moteur"_s : QString();
}

QString RouteDetailModel::sailColor() const
{
    return detailColour(u"#5cb98b"_s);
}

QString RouteDetailModel::motorColor() const
{
    return detailColour(QString::fromUtf16(NavStyle::kEngineColor));
}

std::vector<RouteDetailModel::Tile> RouteDetailModel::summaryFigures(const NavigationRouteSummary &s)
{
    const int neutral = detailTone(PLTone::Tone::Neutral);
    const QString slash = u" / "_s;
    std::vector<Tile> tiles;
    if (s.averageSogKn)
        tiles.push_back({u"SOG moy. / max"_s, detailNumber(s.averageSogKn) + slash + detailNumber(s.maxSogKn), u"kn"_s,
                         neutral});
    tiles.push_back({u"Vent moy. / max"_s, detailNumber(s.averageTwsKn) + slash + detailNumber(s.maxTwsKn), u"kn"_s,
                     neutral});
    tiles.push_back({u"Rafales moy. / max"_s, detailNumber(s.averageGustKn) + slash + detailNumber(s.maxGustKn),
                     u"kn"_s, neutral});
    tiles.push_back({u"Vagues moy. / max"_s, detailNumber(s.averageWaveM) + slash + detailNumber(s.maxWaveM), u"m"_s,
                     neutral});
    if (s.averageCurrentKn)
        tiles.push_back({u"Courant moy."_s, detailNumber(s.averageCurrentKn), u"kn"_s, neutral});
    // Presence is tested, not the value, so a count of 0 tacks is still shown. Gybes appear only
    // alongside tacks, and a missing gybe count reads as 0.
    if (s.tackCount)
        tiles.push_back({u"Manœuvres"_s,
                         Fmt::count(*s.tackCount, u"virement"_s, u"virements"_s) + u" · "_s
                             + Fmt::count(s.gybeCount.value_or(0), u"empannage"_s, u"empannages"_s), {}, neutral,
                         true});
    return tiles;
}

std::vector<RouteDetailModel::Distribution> RouteDetailModel::summaryDistributions(const NavigationRouteSummary &s)
{
    using ColourOf = std::function<QString(const QString &)>;
    const auto block = [](const QString &title, const std::vector<RouteDistributionItem> &items, const QString &empty,
                          const ColourOf &colourOf) {
        Distribution distribution{title, items.empty() ? empty : QString(), {}};
        for (const RouteDistributionItem &item : items) {
            QString colour;
            // An empty colourOf selects the shared colour table, with grey for a key it lacks.
            // Colours stay unthemed here; distributions() adapts them when it builds the list for
            // the view.
            if (colourOf)
                colour = colourOf(item.key);
            else
                colour = NavStyle::distributionColors().value(item.key, u"#878f98"_s);
            distribution.shares.push_back({item.key, NavStyle::distributionLabel(item),
                                           Fmt::duration(item.hours * 3600, Fmt::DurationStyle::Minutes) + u" · "_s
                                               + RouteTexts::percent(item.percent),
                                           colour, detailShare(item.percent)});
        }
        return distribution;
    };
    std::vector<Distribution> blocks;
    blocks.push_back(block(u"Allures"_s, s.pointOfSail, u"Cette route est entièrement au moteur."_s, {}));
    // Sail usage and speed bands are left out when empty, while points of sail and wind force keep
    // their block even without shares.
    if (!s.sailUsage.empty()) {
        blocks.push_back(block(u"Voiles utilisées"_s, s.sailUsage, {}, [](const QString &key) {
            return key == u"sail:Hors plage"_s ? u"#878f98"_s : NavStyle::routeColorHex(key);
        }));
    }
    blocks.push_back(block(u"Force du vent"_s, s.windBands, {}, {}));
    if (s.sogBands && !s.sogBands->empty())
        blocks.push_back(block(u"Vitesse fond"_s, *s.sogBands, {}, {}));
    return blocks;
}

QList<WaypointFigureTile> RouteDetailModel::summaryTiles() const
{
    QList<WaypointFigureTile> list;
    if (hasSummary()) {
        for (const Tile &tile : summaryFigures(*m_route->summary))
            list.append(detailTile(tile));
    }
    return list;
}

QList<WaypointDistribution> RouteDetailModel::distributions() const
{
    QList<WaypointDistribution> list;
    if (!hasSummary())
        return list;
    for (const Distribution &distribution : summaryDistributions(*m_route->summary)) {
        WaypointDistribution shown{.title = distribution.title, .emptyText = distribution.emptyText, .shares = {}};
        for (const Share &share : distribution.shares)
            shown.shares.append({.key = share.key,
                                 .label = share.label,
                                 .figures = share.figures,
                                 .color = detailColour(share.color),
                                 .fraction = share.fraction});
        list.append(shown);
    }
    return list;
}

bool RouteDetailModel::relaunchRunning() const
{
    const auto &relaunch = m_state.relaunch();
    // The state holds a single relaunch, which may belong to another route, hence the id check.
    return relaunch && relaunch->routeId == m_routeId
           && relaunch->status.kind == NavRouteState::RelaunchStatus::Kind::Running;
}

bool RouteDetailModel::relaunchFailed() const
{
    const auto &relaunch = m_state.relaunch();
    return relaunch && relaunch->routeId == m_routeId
           && (relaunch->status.kind == NavRouteState::RelaunchStatus::Kind::Failed
               || relaunch->status.kind == NavRouteState::RelaunchStatus::Kind::SaveFailed);
}

QString RouteDetailModel::relaunchText() const
{
    const auto &relaunch = m_state.relaunch();
    if (!relaunch || relaunch->routeId != m_routeId)
        return {};
    using Kind = NavRouteState::RelaunchStatus::Kind;
    const NavRouteState::RelaunchStatus &status = relaunch->status;
    switch (status.kind) {
    case Kind::Done: {
        QString text = u"Route recalculée et enregistrée dans Routage."_s;
        // The harbour phrase needs a finite, positive shift; an absent value or 0 leaves only the
        // first sentence.
        if (status.shiftedNm && std::isfinite(*status.shiftedNm) && *status.shiftedNm > 0)
            text += u" Sortie du port impossible à la voile : le départ est pris "_s + Fmt::number(status.shiftedNm)
                    + u" NM plus loin, au large."_s;
        return text;
    }
    case Kind::Failed:
        return u"Recalcul impossible : "_s + status.message;
    case Kind::SaveFailed:
        return u"Route recalculée ici. Son enregistrement dans Routage a échoué."_s;
    case Kind::Running:
        return {};
    }
    return {};
}

void RouteDetailModel::chooseTarget(int index)
{
    if (m_route && index >= 0) {
        // Passes a copy, because a change in the state or store can come back through
        // reloadRoute() and replace m_route during the call.
        const ActiveNavigationRoute route = *m_route;
        m_state.setTarget(index, route);
    }
}

void RouteDetailModel::relaunchNow()
{
    if (m_route)
        Async::spawn(m_state.relaunchNow(*m_route));
}

void RouteDetailModel::openInRouting()
{
    if (m_route) {
        const ActiveNavigationRoute route = *m_route;
        m_state.openInRouting(route);
    }
}
