/*
 * Keeps the user's choices about navigation routes, writes the lasting ones to QSettings as JSON,
 * and recalculates a route from the boat's position. The setters of the stored choices signal only
 * a real change and then call save(), except setNextSelections, which leaves the writing to its
 * caller. relaunchNow shares one NavRelaunchRace between the running calculation and a timer:
 * whichever calls settle() first decides the result, and the waiting coroutine turns it into a
 * Relaunch status. Store, clock, boat, presets, calculation and routing screen are reached through
 * Services, which shared() binds to the program's own instances.
 */
#include "Waypoints/NavRouteState.h"

#include "Core/APIClient.h"
#include "Core/APIError.h"
#include "Core/Async.h"
#include "Core/JSONDecode.h"
#include "Engine/MapEngine.h"
#include "Shared/NavDataStore.h"
#include "Shared/PreferencesStore.h"
#include "Shared/TelemetryStore.h"
#include "Waypoints/NavGeo.h"
#include "Waypoints/RoutingHandoff.h"

#include <QCoro/QCoroSignal>
#include <QtCore/QLocale>
#include <QtCore/QSettings>
#include <QtCore/QThread>

#include <memory>

namespace {

// A static inside the function is built at first use, so the opener can be set or asked for at any
// point of start-up, whatever the order of other static objects.
std::function<void()> &routingOpener()
{
    static std::function<void()> opener;
    return opener;
}

/** The stored form: {selected?, hidden, next, metrics}, every key but "selected" required. */
struct StoredRouteState
{
    std::optional<QString> selected;
    std::vector<QString> hidden;
    std::map<QString, int> next;
    bool metrics = false;

    // Throws when a required key is missing or has another type, so a state is taken whole or not
    // at all.
    static StoredRouteState decode(const JSONDecode::Object &o)
    {
        return {o.optional<QString>("selected"), o.required<std::vector<QString>>("hidden"),
                o.required<std::map<QString, int>>("next"), o.required<bool>("metrics")};
    }
};

// The coroutine that owns the race can be resumed from within the race's own settled() signal.
// Deleting it there would destroy the sender while it is still emitting, so the deletion waits for
// the event loop.
struct RaceBoxDeleter
{
    void operator()(NavRelaunchRace *race) const { race->deleteLater(); }
};

} // namespace

void NavRelaunchRace::settle(std::optional<RouteRelauncher::Outcome> result, QString text)
{
    // The loser of the race ends here: an answer after the time limit, or a limit after the
    // answer, changes nothing.
    if (m_settled)
        return;
    m_settled = true;
    // The result is in place before the signal, because the coroutine woken by settled() reads
    // outcome and failure straight away.
    outcome = std::move(result);
    failure = std::move(text);
    Q_EMIT settled();
}

NavRouteState::NavRouteState(Services services, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
{
    // The setters below call save(). Without this flag the first of them would write the stored
    // selection back together with a still empty hidden set.
    m_loading = true;
    const QByteArray stored = QSettings().value(kSettingsKey).toByteArray();
    if (!stored.isEmpty()) {
        try {
            // Decoding ends before the first setter runs, so a text that fails leaves every member
            // at its default rather than half applied.
            const StoredRouteState state = JSONDecode::decode<StoredRouteState>(stored);
            setSelectedRouteId(state.selected);
            setHiddenRouteIds(QSet<QString>(state.hidden.begin(), state.hidden.end()));
            setNextSelections(state.next);
            setMetricsOpen(state.metrics);
        } catch (const JSONDecodeError &) {
            // an unreadable state is forgotten: the routes start with the defaults
        }
    }
    m_loading = false;
    // a route handed over to navigation is the one the boat follows from then on (a GOTO or a
    // man-overboard target still comes first while it lasts)
    connect(&m_services.store, &NavDataStore::routeSent, this,
            [this](const QString &id) { setSelectedRouteId(id); });
}

NavRouteState::~NavRouteState()
{
    Q_ASSERT(QThread::currentThread() == thread());
}

NavRouteState &NavRouteState::shared()
{
    // Never deleted, so no destructor runs at program exit, when the other shared objects it
    // refers to may already be gone.
    static NavRouteState *instance = new NavRouteState(Services{
        NavDataStore::shared(),
        Clock::shared(),
        [] { return TelemetryStore::shared().boat(); },
        [] {
            const auto &settings = PreferencesStore::shared().settings();
            const auto found = settings.find(QStringLiteral("routingPresets"));
            return found == settings.end() ? JSONValue() : found->second;
        },
        [](ActiveNavigationRoute route, JSONValue request, QString savedName, CancelToken cancel) {
            return RouteRelauncher::relaunch(std::move(route), std::move(request), std::move(savedName),
                                             {MapEngine::services(), APIClient::shared(), NavDataStore::shared()},
                                             std::move(cancel));
        },
        [] {
            // The opener is looked up at the time of the call, so one set after this instance was
            // built still counts.
            if (routingOpener())
                routingOpener()();
        },
    });
    return *instance;
}

void NavRouteState::setRoutingOpener(std::function<void()> opener)
{
    routingOpener() = std::move(opener);
}

void NavRouteState::openRoutingModule()
{
    if (routingOpener())
        routingOpener()();
}

void NavRouteState::setSelectedRouteId(std::optional<QString> id)
{
    if (m_selectedRouteId != id) {
        m_selectedRouteId = std::move(id);
        Q_EMIT selectedRouteIdChanged();
    }
    // Runs even when the id is unchanged; only the signal depends on a change.
    save();
}

void NavRouteState::setHiddenRouteIds(QSet<QString> ids)
{
    if (m_hiddenRouteIds != ids) {
        m_hiddenRouteIds = std::move(ids);
        Q_EMIT hiddenRouteIdsChanged();
    }
    save();
}

// Does not write to QSettings: setTarget, removeRoute and relaunchNow each call save() afterwards,
// and a new caller has to do the same for the choice to last.
void NavRouteState::setNextSelections(std::map<QString, int> selections)
{
    if (m_nextSelections == selections)
        return;
    m_nextSelections = std::move(selections);
    Q_EMIT nextSelectionsChanged();
}

void NavRouteState::setMetricsOpen(bool open)
{
    if (m_metricsOpen != open) {
        m_metricsOpen = open;
        Q_EMIT metricsOpenChanged();
    }
    save();
}

// Held in memory only. save() leaves out the instant, as it does the open detail and the
// recalculation status, so these start empty in each new instance.
void NavRouteState::setInstant(std::optional<QDateTime> instant)
{
    if (m_instant == instant)
        return;
    m_instant = std::move(instant);
    Q_EMIT instantChanged();
}

void NavRouteState::setDetailRouteId(std::optional<QString> id)
{
    if (m_detailRouteId == id)
        return;
    m_detailRouteId = std::move(id);
    Q_EMIT detailRouteIdChanged();
}

void NavRouteState::setRelaunch(std::optional<Relaunch> relaunch)
{
    m_relaunch = std::move(relaunch);
    Q_EMIT relaunchChanged();
}

void NavRouteState::save()
{
    if (m_loading)
        return;
    JSONValue::Object object;
    // Left out when no route is followed, which StoredRouteState::decode accepts for this key
    // alone; the other three are written even when empty.
    if (m_selectedRouteId)
        object[QStringLiteral("selected")] = *m_selectedRouteId;
    JSONValue::Array hidden;
    for (const QString &id : m_hiddenRouteIds)
        hidden.emplace_back(id);
    object[QStringLiteral("hidden")] = JSONValue(std::move(hidden));
    JSONValue::Object next;
    for (const auto &[id, index] : m_nextSelections)
        next[id] = index;
    object[QStringLiteral("next")] = JSONValue(std::move(next));
    object[QStringLiteral("metrics")] = m_metricsOpen;
    const QByteArray data = JSONValue(std::move(object)).data();
    // A bare null could not be decoded as an object at the next start, so the state stored before
    // is kept instead.
    if (data == "null")
        return;
    QSettings().setValue(kSettingsKey, data);
}

void NavRouteState::removeRoute(const QString &id)
{
    m_services.store.removeRoute(id);
    if (m_selectedRouteId == id)
        setSelectedRouteId(std::nullopt);
    if (m_detailRouteId == id)
        setDetailRouteId(std::nullopt);
    // The setters compare the new value with the member, so the change is made on a copy. Editing
    // the member in place would make both equal and no signal would follow.
    QSet<QString> hidden = m_hiddenRouteIds;
    hidden.remove(id);
    setHiddenRouteIds(std::move(hidden));
    std::map<QString, int> next = m_nextSelections;
    next.erase(id);
    setNextSelections(std::move(next));
    // setHiddenRouteIds has already written the state, but with the old next points. This second
    // write is the one that drops the removed route's choice.
    save();
}

void NavRouteState::toggleVisible(const QString &id)
{
    QSet<QString> hidden = m_hiddenRouteIds;
    // remove() tells whether the id was there: a hidden route is shown again by that call, and a
    // shown one gets false and is added to the set.
    if (!hidden.remove(id))
        hidden.insert(id);
    setHiddenRouteIds(std::move(hidden));
}

void NavRouteState::setTarget(std::optional<int> index, const ActiveNavigationRoute &route)
{
    // Checked before anything is touched, so a bad index does not change the followed route
    // either. With 5 waypoints, 0 to 4 pass and 5 returns here.
    if (index && (*index < 0 || *index >= int(route.waypoints.size())))
        return;
    setSelectedRouteId(route.id);
    std::map<QString, int> next = m_nextSelections;
    if (index)
        next[route.id] = *index;
    else
        next.erase(route.id);
    setNextSelections(std::move(next));
    save();
}

std::optional<std::pair<double, double>> NavRouteState::boatPosition() const
{
    const BoatState boat = m_services.boat ? m_services.boat() : BoatState{};
    // Both coordinates are needed. An absent boat function gives an empty BoatState and ends here
    // too.
    if (!boat.lat || !boat.lon)
        return std::nullopt;
    return std::pair{*boat.lat, *boat.lon};
}

std::optional<int> NavRouteState::manualTarget(const ActiveNavigationRoute &route) const
{
    // A stored index can outlive the points it was chosen for. A choice of 7 on a route that now
    // has 5 points is ignored here but stays in the map until it is replaced or erased.
    if (const auto found = m_nextSelections.find(route.id); found != m_nextSelections.end()) {
        if (found->second >= 0 && found->second < int(route.waypoints.size()))
            return found->second;
    }
    return std::nullopt;
}

std::optional<NavPoint> NavRouteState::boatPoint() const
{
    const auto boat = boatPosition();
    return boat ? std::optional(NavPoint{boat->first, boat->second}) : std::nullopt;
}

std::optional<int> NavRouteState::targetIndex(const ActiveNavigationRoute &route) const
{
    if (const auto manual = manualTarget(route))
        return manual;
    return NavGeo::automaticNextIndex(boatPoint(), route.waypoints);
}

std::optional<int> NavRouteState::targetIndex(const ActiveNavigationRoute &route,
                                              const NavGeo::NextPointFinder &finder) const
{
    if (const auto manual = manualTarget(route))
        return manual;
    return finder.next(boatPoint());
}

QCoro::Task<> NavRouteState::relaunchNow(ActiveNavigationRoute route)
{
    // The Running status is the lock. It is set below before the first suspension, so a second
    // call on the main thread finds it and leaves without starting another calculation.
    if (m_relaunch && m_relaunch->status.kind == RelaunchStatus::Kind::Running)
        co_return;
    const auto boat = boatPosition();
    if (!boat) {
        setRelaunch(Relaunch{route.id, RelaunchStatus::failed(kNoBoatText)});
        co_return;
    }
    setRelaunch(Relaunch{route.id, RelaunchStatus::running()});
    // Read once, so the request and the time in the saved name speak of the same moment.
    const QDateTime now = m_services.clock.now();
    const JSONValue presets = m_services.routingPresets ? m_services.routingPresets() : JSONValue();
    const JSONValue request =
        RouteRelauncher::buildRequest(route, *boat, targetIndex(route), kBoatName, now, presets);
    // The time is local and in the system locale's short form: a route "Tour" recalculated at
    // 14:05 may be saved as "Tour · 14:05".
    const QString savedName =
        route.name + QStringLiteral(" · ") + QLocale().toString(now.toLocalTime().time(), QLocale::ShortFormat);

    const std::unique_ptr<NavRelaunchRace, RaceBoxDeleter> race(new NavRelaunchRace);
    // The timer and the calculation hold only this weak pointer; the coroutine alone owns the race
    // and may release it while the calculation is still running.
    QPointer<NavRelaunchRace> guard(race.get());
    const Clock::TimerId limit = m_services.clock.schedule(kRelaunchLimit, race.get(), [guard] {
        // Cancelling comes before settling, so the calculation has been told to stop by the time
        // the waiting coroutine goes on and reports the failure.
        guard->cancel.cancel(); // a late answer must not replace the route any more
        guard->settle(std::nullopt, kRelaunchTooLongText);
    });
    // The lambda captures nothing and takes all it needs as parameters. Its closure is a temporary
    // that is gone after this statement, while parameters are kept in the coroutine's own frame
    // across co_await.
    Async::spawn([](RelaunchRun run, ActiveNavigationRoute r, JSONValue q, QString name,
                    QPointer<NavRelaunchRace> box) -> QCoro::Task<> {
        // Copied out before the first co_await, since the race may have been deleted when the
        // calculation returns.
        const CancelToken cancel = box->cancel;
        std::optional<RouteRelauncher::Outcome> outcome;
        QString failure;
        try {
            outcome = co_await run(std::move(r), std::move(q), std::move(name), cancel);
        } catch (const EngineError &error) {
            failure = error.message();
        } catch (...) {
            // Any other exception becomes a text as well, so the race is settled by a failing
            // calculation and does not have to wait for the time limit.
            failure = APIError::describe(std::current_exception());
        }
        if (box)
            box->settle(std::move(outcome), failure);
    }(m_services.relaunch, route, request, savedName, guard));

    QPointer<NavRouteState> self(this);
    // A calculation that ends without suspending has already emitted settled(). Waiting for the
    // signal then would never wake up, hence the test first.
    if (!race->isSettled())
        co_await qCoro(race.get(), &NavRelaunchRace::settled);
    // The state can be destroyed during the wait. No member, m_services included, may be touched
    // before this test.
    if (!self)
        co_return;
    m_services.clock.cancel(limit);
    if (!race->outcome) {
        setRelaunch(Relaunch{route.id, RelaunchStatus::failed(race->failure)});
        co_return;
    }
    std::map<QString, int> next = m_nextSelections;
    // The index chosen by hand counted the points of the route before the recalculation, so the
    // next point goes back to automatic.
    next.erase(route.id);
    setNextSelections(std::move(next));
    save();
    const RouteRelauncher::Outcome &outcome = *race->outcome;
    // A shift of 0 is reported as none: 0.3 gives done(0.3), and 0 gives done without a distance.
    // When the route was not saved in routing the status is SaveFailed, whatever the shift.
    setRelaunch(Relaunch{route.id, outcome.savedInRouting
                                       ? RelaunchStatus::done(outcome.originShiftNm > 0
                                                                  ? std::optional(outcome.originShiftNm)
                                                                  : std::nullopt)
                                       : RelaunchStatus::saveFailed()});
}

void NavRouteState::openInRouting(const ActiveNavigationRoute &route)
{
    // The target is worked out as for the map, manual choice first, so the handoff leaves out the
    // passage points that belong to the part already sailed.
    const std::optional<int> target = targetIndex(route);
    RoutingRelaunch handoff{route.destination, remainingPassagePoints(route, target), route.name,
                            m_services.clock.now()};
    setDetailRouteId(std::nullopt);
    // The handoff is set before the module is shown, so it is already waiting when the routing
    // screen opens.
    RoutingHandoff::shared().setPending(std::move(handoff));
    if (m_services.showRouting)
        m_services.showRouting();
}

std::vector<RouteWaypoint> NavRouteState::remainingPassagePoints(const ActiveNavigationRoute &route,
                                                                 std::optional<int> targetIndex)
{
    std::vector<RouteWaypoint> kept;
    if (!route.passagePoints)
        return kept;
    for (const RouteWaypoint &point : *route.passagePoints) {
        int nearest = 0;
        double best = std::numeric_limits<double>::infinity();
        for (int i = 0; i < int(route.waypoints.size()); ++i) {
            const NavigationRouteWaypoint &waypoint = route.waypoints[size_t(i)];
            // Measured in plain degrees, which serves only to rank the waypoints against each
            // other and is not a distance at sea.
            const double distance = std::hypot(waypoint.lat - point.lat, waypoint.lng - point.lon);
            // The strict comparison keeps the first of two equally near waypoints.
            if (distance < best) {
                best = distance;
                nearest = i;
            }
        }
        // With target 3, a passage point nearest to waypoint 2 is dropped and one nearest to
        // waypoint 3 is kept. Order and duplicates stay as in the route.
        if (!targetIndex || nearest >= *targetIndex)
            kept.push_back(point);
    }
    return kept;
}
