/*
 * Turns the stores, the route state, the map layer and the boat into the texts of the target bar,
 * and turns the bar's buttons back into writes on those stores. Changes to what it evaluates end
 * in refresh(), which computes the card and chips at m_now, signals what differs from the last
 * evaluation, plans the next age check and rebuilds the popup. The draft, picking, sheet and
 * long-press getters keep no copy: they read the layer afresh when layerChanged fires. After
 * construction m_now moves only through applyNow(), called on activation, by the 30 s coroutine
 * and by the age check. The actions emit nothing themselves; the bar follows them through the
 * signals of the stores they write to.
 */
#include "Waypoints/NavigationTargetBarModel.h"

#include "Core/Async.h"
#include "Core/Clock.h"
#include "Shared/MobTargetStore.h"
#include "Shared/NavDataStore.h"
#include "Shared/PreferencesStore.h"
#include "Shared/ReadingAge.h"
#include "Shared/TelemetryStore.h"
#include "Waypoints/NavDataLayer.h"
#include "Waypoints/NavRouteState.h"
#include "Waypoints/NavStyle.h"
#include "Waypoints/RouteMetric.h"
#include "Waypoints/ZoneRules.h"

#include <QtCore/QPointer>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Packs the readings as one QVariant holding a typed list, so that they fit as a single entry of
// the card maps read by QML.
QVariant barReadings(const std::vector<TargetBarTexts::Reading> &readings)
{
    QList<WaypointLabelValue> list;
    for (const auto &r : readings)
        list.append({.label = r.label, .value = r.value});
    return QVariant::fromValue(list);
}

/** Applies the clock's time every 30 s until the token is cancelled or the bar goes. */
QCoro::Task<> barTimeline(QPointer<NavigationTargetBarModel> bar, Clock &clock, CancelToken token,
                          std::function<void(NavigationTargetBarModel &, const QDateTime &)> apply)
{
    // The sleep comes first in each turn, so the first tick falls 30 s after the start;
    // setActive() applies the time itself before spawning this.
    while (bar && !token.isCancelled()) {
        try {
            co_await clock.sleep(NavigationTargetBarModel::kRefresh, token);
        } catch (const CancelledError &) {
            // A cancelled sleep is the normal end of the timeline; uncaught, the exception would
            // leave the coroutine.
            co_return;
        }
        // The bar can be destroyed while the coroutine sleeps, so the pointer is tested again
        // before it is dereferenced.
        if (!bar)
            co_return;
        apply(*bar, clock.now());
    }
}

std::optional<JSONValue> barStoredMetricKeys()
{
    const auto &settings = PreferencesStore::shared().settings();
    const auto found = settings.find(QStringLiteral("routeMetricKeys"));
    if (found == settings.end())
        return std::nullopt;
    return found->second;
}

} // namespace

// The delegated constructor connects the services it receives as objects. The boat and the metric
// keys come as functions, which cannot signal a change, so their sources are connected here. A
// caller that passes its own Services has to call refreshBoat() when its boat moves.
NavigationTargetBarModel::NavigationTargetBarModel(QObject *parent)
    : NavigationTargetBarModel(Services{NavDataStore::shared(), NavRouteState::shared(), NavDataLayer::shared(),
                                        Clock::shared(), [] { return TelemetryStore::shared().boat(); },
                                        barStoredMetricKeys, &MobTargetStore::shared()},
                               parent)
{
    connect(&TelemetryStore::shared(), &TelemetryStore::boatChanged, this, &NavigationTargetBarModel::refreshBoat);
    connect(&PreferencesStore::shared(), &PreferencesStore::settingsChanged, this, &NavigationTargetBarModel::refresh);
}

// The services are held by reference and must outlive the bar. The argument is moved from in the
// initialiser list, so everything after that reads m_services.
NavigationTargetBarModel::NavigationTargetBarModel(Services services, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_now(m_services.clock.now())
    , m_zoneDraftModel(m_services.layer, m_services.store)
    , m_editorModel(m_services.layer, m_services.store)
{
    NavDataStore *store = &m_services.store;
    NavRouteState *routes = &m_services.routes;
    NavDataLayer *layer = &m_services.layer;
    connect(store, &NavDataStore::libraryChanged, this, &NavigationTargetBarModel::refresh);
    if (m_services.mob)
        connect(m_services.mob, &MobTargetStore::targetChanged, this, &NavigationTargetBarModel::refresh);
    // The finder is kept by route id, and a route can keep its id while its points change. It is
    // dropped before refresh() evaluates, else the next point would be sought along the old
    // points.
    connect(store, &NavDataStore::activeRoutesChanged, this, [this] {
        m_finder.reset();
        refresh();
    });
    connect(routes, &NavRouteState::selectedRouteIdChanged, this, &NavigationTargetBarModel::refresh);
    connect(routes, &NavRouteState::nextSelectionsChanged, this, &NavigationTargetBarModel::refresh);
    connect(routes, &NavRouteState::metricsOpenChanged, this, &NavigationTargetBarModel::refresh);
    connect(routes, &NavRouteState::instantChanged, this, &NavigationTargetBarModel::refresh);
    connect(layer, &NavDataLayer::popupChanged, this, &NavigationTargetBarModel::refresh);
    // The properties behind these signals are read live from the layer, so relaying the signal is
    // enough and nothing is evaluated again.
    for (const auto signal : {&NavDataLayer::longPressChanged, &NavDataLayer::waypointDraftChanged,
                              &NavDataLayer::pickingChanged, &NavDataLayer::zoneDraftChanged,
                              &NavDataLayer::panelsOpenChanged})
        connect(layer, signal, this, &NavigationTargetBarModel::layerChanged);
    // zoneLists and zoneActionShown notify through layerChanged but read the library, so a library
    // change has to emit it as well as refresh the card.
    connect(store, &NavDataStore::libraryChanged, this, &NavigationTargetBarModel::layerChanged);
    refresh();
}

NavigationTargetBarModel::~NavigationTargetBarModel()
{
    m_timeline.cancel();
}

void NavigationTargetBarModel::setActive(bool active)
{
    if (m_active == active)
        return;
    m_active = active;
    // A cancelled token stays cancelled, so each switch ends the old timeline and installs a fresh
    // token. The earlier coroutine keeps the old one: hiding and showing the bar quickly leaves
    // one timeline running, not two.
    m_timeline.cancel();
    m_timeline = CancelToken();
    if (active) {
        // The time stood still while the bar was hidden, so it catches up at once. m_active is
        // already set here, which followReadingsAge(), reached through refresh(), needs in order
        // to plan its check.
        applyNow(m_services.clock.now());
        Async::spawn(barTimeline(this, m_services.clock, m_timeline,
                                 [](NavigationTargetBarModel &bar, const QDateTime &now) { bar.applyNow(now); }));
    }
    Q_EMIT activeChanged();
}

void NavigationTargetBarModel::setCompact(bool compact)
{
    if (m_compact == compact)
        return;
    m_compact = compact;
    // Compactness is an input of the card's texts, so they are evaluated again before
    // compactChanged goes out.
    refresh();
    Q_EMIT compactChanged();
}

void NavigationTargetBarModel::applyNow(const QDateTime &now)
{
    m_now = now;
    refresh();
}

// The pointer leads into the store's own list and is null for an unknown id. Use it before
// anything writes to the routes; the actions below copy the route first.
const ActiveNavigationRoute *NavigationTargetBarModel::route(const QString &id) const
{
    const auto &routes = m_services.store.activeRoutes();
    const auto found = std::find_if(routes.begin(), routes.end(), [&id](const auto &r) { return r.id == id; });
    return found == routes.end() ? nullptr : &*found;
}

// Null when no route is selected, and also when the selected id no longer names an active route.
const ActiveNavigationRoute *NavigationTargetBarModel::followed() const
{
    const auto &id = m_services.routes.selectedRouteId();
    return id ? route(*id) : nullptr;
}

// Const for callers, yet it fills the mutable m_finder and m_readingSight. The card and the strip
// are independent: with a GOTO set and a route followed, the index stays none and the card is the
// GOTO's, while the strip still shows the route's metrics.
NavigationTargetBarModel::Evaluation NavigationTargetBarModel::evaluate(const QDateTime &now) const
{
    Evaluation result;
    const ActiveNavigationRoute *route = followed();
    const auto gotoWaypoint = m_services.store.activeWaypoint();
    // the followed route's next point is looked for only when no GOTO hides it
    std::optional<int> index;
    if (!gotoWaypoint && route) {
        // Preparing the points is done once per followed route and reused at each tick and boat
        // move; the target index itself is asked for anew each time.
        if (!m_finder || m_finder->first != route->id)
            m_finder.emplace(route->id, NavGeo::NextPointFinder(route->waypoints));
        index = m_services.routes.targetIndex(*route, m_finder->second);
    }
    const auto mob = m_services.mob ? m_services.mob->target() : std::nullopt;
    const BoatState boat = m_services.boat();
    const auto age = readingAgeMs(boat);
    if (mob)
        result.card = TargetBarTexts::targetCard(TargetBarTexts::mobTarget(*mob), boat, now, m_compact, age);
    else if (const auto target = TargetBarTexts::chooseTarget(gotoWaypoint, route, index))
        result.card = TargetBarTexts::targetCard(*target, boat, now, m_compact, age);
    if (route && m_services.routes.metricsOpen()) {
        // The strip can show another moment than the card: the timeline's instant when one is set,
        // else `now`.
        const QDateTime date = m_services.routes.instant().value_or(now);
        const QStringList keys = RouteMetric::validKeys(m_services.metricKeys());
        // before the start or past the arrival the plan has no figures for that moment: say so
        result.metricsNote = TargetBarTexts::metricsNote(route->waypoints, date);
        // A note comes with placeholder chips, a moment the route can answer gives real ones, and
        // otherwise the chips stay none, which makes metricsShown() false.
        if (result.metricsNote)
            result.chips = TargetBarTexts::emptyMetricChips(keys);
        else if (const auto instant = RouteInstant::at(route->waypoints, date))
            result.chips = TargetBarTexts::metricChips(*instant, keys);
    }
    return result;
}

void NavigationTargetBarModel::refresh()
{
    m_editorModel.setBoat(m_services.boat());
    Evaluation next = evaluate(m_now);
    const bool cardChanged = next.card != m_evaluation.card;
    // The note is compared too: moving from before the start to after the arrival can leave the
    // same placeholder chips and change only the note.
    const bool chipsChanged = next.chips != m_evaluation.chips || next.metricsNote != m_evaluation.metricsNote;
    // Stored before any signal, since target() and chips(), read by the bindings those signals
    // wake, take their data from here. followReadingsAge() also needs the new card, as it plans
    // nothing without one.
    m_evaluation = std::move(next);
    followReadingsAge();
    if (cardChanged)
        Q_EMIT targetChanged();
    if (chipsChanged)
        Q_EMIT metricsChanged();
    refreshPopup();
}

// The wall clock is read once per reading, at first sight. A reading first seen 4 s after its
// measure, at monotonic 100000, has an age at sight of 4000; at monotonic 106000 the result is
// 4000 + 6000 = 10000, even if the wall clock was set in between.
std::optional<qint64> NavigationTargetBarModel::readingAgeMs(const BoatState &boat) const
{
    if (!boat.date || !boat.date->isValid()) {
        m_readingSight.reset();
        return std::nullopt;
    }
    const qint64 measured = boat.date->toMSecsSinceEpoch();
    const qint64 monotonic = m_services.clock.monotonicMs();
    // Only another measurement time renews the sight. Renewing it for the same reading would let a
    // wall-clock step into the age.
    if (!m_readingSight || m_readingSight->measuredMs != measured) {
        // A reading stamped ahead of this clock (another computer's, or this one stepped back) is new.
        m_readingSight = ReadingSight{measured, std::max<qint64>(0, m_services.clock.epochMs() - measured), monotonic};
    }
    return m_readingSight->ageAtSightMs + (monotonic - m_readingSight->sightMonotonicMs);
}

void NavigationTargetBarModel::followReadingsAge()
{
    const auto age = readingAgeMs(m_services.boat());
    // Nothing is planned while the bar is hidden; activation comes back here through applyNow().
    if (!m_active || !m_evaluation.card || !age)
        return;
    // on the monotonic clock, as the age itself: a wall-clock step moves neither
    const qint64 now = m_services.clock.monotonicMs();
    // now - age places the measurement on the monotonic scale: at 106000 with an age of 10000 it
    // is 96000.
    const auto in = ReadingAge::nextChangeIn(now - *age, now);
    // the 30 s timeline would show the change up to 30 s late
    if (!in || (m_ageCheckDueMs && *m_ageCheckDueMs >= now && *m_ageCheckDueMs <= now + *in))
        return;
    // Remembering the due time keeps the many refreshes from piling up timers. At 106000 with a
    // check due at 110000, a change expected at 112000 adds none, because the earlier check will
    // plan again; one expected at 108000 is scheduled.
    m_ageCheckDueMs = now + *in;
    m_services.clock.schedule(std::chrono::milliseconds(*in), this, [this] {
        // Cleared before applyNow(), whose refresh comes back to followReadingsAge(). A due time
        // equal to the current one would still count as pending there, and the next change would
        // not be planned.
        m_ageCheckDueMs.reset();
        if (m_active)
            applyNow(m_services.clock.now());
    });
}

void NavigationTargetBarModel::refreshPopup()
{
    QString kind;
    QVariantMap card;
    if (const auto &popup = m_services.layer.popup()) {
        // Each case below that fails to find its object breaks out with this kind and an empty
        // card, so a popup whose object is gone says so instead of vanishing.
        kind = u"missing"_s;
        const WaypointLibrary &library = m_services.store.library();
        switch (popup->kind) {
        case NavDataLayerPopup::Kind::Waypoint: {
            const auto &all = library.waypoints;
            const auto found = std::find_if(all.begin(), all.end(), [&](const auto &w) { return w.id == popup->id; });
            if (found == all.end())
                break;
            const auto c = TargetBarTexts::waypointCard(*found, m_services.boat(), m_now);
            kind = u"waypoint"_s;
            card = {{u"title"_s, c.title},
                    {u"isGoto"_s, c.isGoto},
                    {u"range"_s, barReadings(c.range)},
                    {u"noRangeText"_s, c.noRangeText},
                    {u"position"_s, c.position},
                    {u"corner"_s, c.corner},
                    {u"gotoLabel"_s, c.gotoLabel},
                    {u"symbolImage"_s, NavStyle::symbolImage(found->symbol)},
                    {u"symbolColor"_s, NavStyle::symbolColorHex(found->symbol)}};
            break;
        }
        case NavDataLayerPopup::Kind::Zone: {
            const auto &all = ZoneRules::zones(library);
            const auto found = std::find_if(all.begin(), all.end(), [&](const auto &z) { return z.id == popup->id; });
            if (found == all.end())
                break;
            const auto c = TargetBarTexts::zoneCard(*found, library);
            kind = u"zone"_s;
            card = {{u"title"_s, c.title},
                    {u"comment"_s, c.comment},
                    {u"commentMissing"_s, c.commentMissing},
                    {u"listName"_s, c.listName},
                    {u"corners"_s, c.corners}};
            break;
        }
        case NavDataLayerPopup::Kind::RoutePoint: {
            const ActiveNavigationRoute *r = route(popup->id);
            // The index dates from the click and the route may have lost points since. With 5
            // points, 0 to 4 pass.
            if (!r || popup->index < 0 || size_t(popup->index) >= r->waypoints.size())
                break;
            const auto &selected = m_services.routes.selectedRouteId();
            // This looks only at the route state, so the point can be marked as the target while a
            // GOTO holds the target card.
            const bool isTarget = selected && *selected == r->id && m_services.routes.targetIndex(*r) == popup->index;
            const auto c = TargetBarTexts::routePointCard(*r, popup->index, isTarget, m_now);
            kind = u"routePoint"_s;
            card = {{u"badge"_s, c.badge},
                    {u"name"_s, c.name},
                    {u"routeName"_s, c.routeName},
                    {u"isTarget"_s, c.isTarget},
                    {u"when"_s, c.when},
                    {u"relative"_s, c.relative},
                    {u"readings"_s, barReadings(c.readings)},
                    {u"details"_s, c.details},
                    {u"hint"_s, c.details.isEmpty() ? TargetBarTexts::kPointHint : QString()},
                    {u"actionLabel"_s, c.actionLabel}};
            break;
        }
        case NavDataLayerPopup::Kind::Shadow: {
            const ActiveNavigationRoute *r = route(popup->id);
            if (!r)
                break;
            // The same choice of moment as the metric strip, so the shadow's card and the chips
            // agree. A moment the route cannot answer leaves the popup as missing.
            const auto instant = RouteInstant::at(r->waypoints, m_services.routes.instant().value_or(m_now));
            if (!instant)
                break;
            const auto c = TargetBarTexts::shadowCard(*r, *instant);
            kind = u"shadow"_s;
            card = {{u"title"_s, c.title},
                    {u"when"_s, c.when},
                    {u"cells"_s, barReadings(c.cells)},
                    {u"details"_s, c.details},
                    {u"hint"_s, c.details.isEmpty() ? TargetBarTexts::kShadowHint : QString()}};
            break;
        }
        }
    }
    // Both are compared because the kind can change alone: from no popup to a missing object, the
    // card is empty before and after.
    if (kind == m_popupKind && card == m_popup)
        return;
    m_popupKind = kind;
    m_popup = card;
    Q_EMIT popupChanged();
}

QVariantMap NavigationTargetBarModel::target() const
{
    const auto &card = m_evaluation.card;
    if (!card)
        return {};
    // The GOTO is recognised by its caption, so this literal must stay equal to the one
    // TargetBarTexts gives. Otherwise the button would read "Point suivant" while targetAction(),
    // which asks the store, still stopped the GOTO.
    const bool isGoto = card->caption == u"GOTO"_s;
    // the alert's target ends with the alert, never from the bar
    const bool isMob = m_services.mob && m_services.mob->target();
    return {{u"caption"_s, card->caption},
            {u"name"_s, card->name},
            {u"routeName"_s, card->routeName},
            {u"readings"_s, barReadings(card->readings)},
            {u"age"_s, card->age},
            {u"isGoto"_s, isGoto},
            {u"actionImage"_s, isMob ? QString() : isGoto ? u"stop.fill"_s : u"forward.end.fill"_s},
            {u"actionLabel"_s, isMob ? QString() : isGoto ? u"Arrêter le GOTO"_s : u"Point suivant"_s}};
}

QList<WaypointMetricChip> NavigationTargetBarModel::chips() const
{
    QList<WaypointMetricChip> list;
    // A hidden strip and a strip without chips both give an empty list; metricsShown() tells them
    // apart.
    if (!m_evaluation.chips)
        return list;
    for (const auto &chip : *m_evaluation.chips)
        list.append({.key = chip.key, .label = chip.label, .value = chip.value, .unit = chip.unit, .color = chip.color});
    return list;
}

// A double, as QML numbers are; it holds present-day epoch milliseconds exactly. An invalid
// QVariant reaches QML as undefined.
QVariant NavigationTargetBarModel::timelineInstant() const
{
    const auto &instant = m_services.routes.instant();
    return instant ? QVariant(double(instant->toMSecsSinceEpoch())) : QVariant();
}

void NavigationTargetBarModel::setTimelineInstant(const QVariant &instant)
{
    bool ok = false;
    // Undefined, null and values that are not numbers leave `ok` false; together with NaN and
    // infinities they clear the instant, which returns the bar to now. Fractions are cut: 1500.9
    // becomes 1500 ms.
    const double ms = instant.isValid() && !instant.isNull() ? instant.toDouble(&ok) : 0;
    const QDateTime date = ok && std::isfinite(ms) ? QDateTime::fromMSecsSinceEpoch(qint64(ms), Qt::UTC) : QDateTime();
    m_services.routes.setInstant(date.isValid() ? std::optional(date) : std::nullopt);
}

// An open panel only hides the editor; the draft stays and the editor returns when the last panel
// closes.
bool NavigationTargetBarModel::zoneEditorShown() const
{
    return m_services.layer.panelsOpen() == 0 && m_services.layer.zoneDraft().has_value();
}

bool NavigationTargetBarModel::pickingShown() const
{
    const NavDataLayer &layer = m_services.layer;
    return layer.panelsOpen() == 0 && layer.picking() && layer.waypointDraft().has_value();
}

// Excludes pickingShown(), which requires picking. While the map waits for a click with a panel
// open, neither shows.
bool NavigationTargetBarModel::sheetShown() const
{
    return m_services.layer.sheetEditing() && !m_services.layer.picking();
}

// A draft carries an id only when it edits an existing waypoint; without a draft the text is that
// of a new one.
QString NavigationTargetBarModel::sheetTitle() const
{
    const auto &draft = m_services.layer.waypointDraft();
    return draft && draft->id ? u"Modifier le waypoint"_s : u"Nouveau waypoint"_s;
}

bool NavigationTargetBarModel::longPressShown() const
{
    return m_services.layer.longPress().has_value();
}

QString NavigationTargetBarModel::longPressMessage() const
{
    const auto &press = m_services.layer.longPress();
    return press ? TargetBarTexts::position(press->lat, press->lon) : QString();
}

bool NavigationTargetBarModel::zoneActionShown() const
{
    return TargetBarTexts::offersZone(m_services.store.library());
}

QList<WaypointListChoice> NavigationTargetBarModel::zoneLists() const
{
    QList<WaypointListChoice> list;
    for (const ZoneList &zoneList : ZoneRules::shownLists(m_services.store.library()))
        list.append({.id = zoneList.id, .name = zoneList.name, .menuText = ZoneRules::menuText(zoneList.name)});
    return list;
}

// Tests the targets in the order evaluate() chooses them, so that the button acts on the target
// being shown.
void NavigationTargetBarModel::targetAction()
{
    if (m_services.mob && m_services.mob->target())
        return;
    if (m_services.store.activeWaypoint()) {
        m_services.store.setActiveWaypointId(std::nullopt);
        return;
    }
    if (const ActiveNavigationRoute *route = followed(); route && !route->waypoints.empty()) {
        const ActiveNavigationRoute copy = *route;
        const int last = int(copy.waypoints.size()) - 1;
        // With 5 points, target 2 becomes 3, and target 4 stays 4 because min(5, 4) holds it on
        // the arrival. With no target, -1 + 1 = 0 picks the first point.
        m_services.routes.setTarget(std::min(m_services.routes.targetIndex(copy).value_or(-1) + 1, last), copy);
    }
}

void NavigationTargetBarModel::closePopup()
{
    m_services.layer.setPopup(std::nullopt);
}

void NavigationTargetBarModel::toggleGoto()
{
    const auto &popup = m_services.layer.popup();
    if (!popup || popup->kind != NavDataLayerPopup::Kind::Waypoint)
        return;
    // The popup is a reference into the layer, so the id is copied before the writes below set off
    // their signals.
    const QString id = popup->id;
    const auto active = m_services.store.activeWaypointId();
    // With another waypoint active the ids differ, so the GOTO moves here in one step; it stops
    // only when this waypoint is already the active one.
    m_services.store.setActiveWaypointId(active == id ? std::nullopt : std::optional<QString>(id));
    m_services.layer.setPopup(std::nullopt);
}

// Route points and shadows have no editor here, and an id gone from the library does nothing. The
// editor receives a copy of the object, so the library's own entry is not handed out.
void NavigationTargetBarModel::editPopup()
{
    const auto &popup = m_services.layer.popup();
    if (!popup)
        return;
    const WaypointLibrary &library = m_services.store.library();
    if (popup->kind == NavDataLayerPopup::Kind::Waypoint) {
        const auto &all = library.waypoints;
        const auto found = std::find_if(all.begin(), all.end(), [&](const auto &w) { return w.id == popup->id; });
        if (found != all.end())
            m_services.layer.edit(SavedWaypoint(*found));
    } else if (popup->kind == NavDataLayerPopup::Kind::Zone) {
        const auto &all = ZoneRules::zones(library);
        const auto found = std::find_if(all.begin(), all.end(), [&](const auto &z) { return z.id == popup->id; });
        if (found != all.end())
            m_services.layer.editZone(ExclusionZone(*found));
    }
}

void NavigationTargetBarModel::hideZone()
{
    const auto &popup = m_services.layer.popup();
    if (!popup || popup->kind != NavDataLayerPopup::Kind::Zone)
        return;
    const QString id = popup->id;
    const qint64 now = m_services.store.nowMs();
    m_services.store.updateLibrary([&id, now](WaypointLibrary &library) {
        // The list is optional and dereferenced just below, so an absent one is created empty; the
        // loop then finds nothing to change.
        if (!library.zones)
            library.zones.emplace();
        for (ExclusionZone &zone : *library.zones) {
            // The zone is hidden, not removed, and only the zone that changes gets the new update
            // time.
            if (zone.id == id) {
                zone.visible = false;
                zone.updatedAt = now;
            }
        }
    });
    m_services.layer.setPopup(std::nullopt);
}

void NavigationTargetBarModel::goToRoutePoint()
{
    const auto &popup = m_services.layer.popup();
    if (!popup || popup->kind != NavDataLayerPopup::Kind::RoutePoint)
        return;
    if (const ActiveNavigationRoute *r = route(popup->id)) {
        // The route is copied so that the one handed over stays whole whatever the write sets off
        // in the store.
        const ActiveNavigationRoute copy = *r;
        m_services.routes.setTarget(popup->index, copy);
    }
    // The card closes even when its route is gone and no target was set.
    m_services.layer.setPopup(std::nullopt);
}

void NavigationTargetBarModel::newWaypointHere()
{
    // Taken by value, so the position does not depend on the layer's long press while the calls
    // below run.
    const auto press = m_services.layer.longPress();
    if (!press)
        return;
    m_services.layer.newWaypoint(press->lat, press->lon);
    m_services.layer.setLongPress(std::nullopt);
}

void NavigationTargetBarModel::gotoHere()
{
    const auto press = m_services.layer.longPress();
    if (!press)
        return;
    // Uses the same draft as the editor but saves it at once. The menu closes whatever the save
    // returns.
    m_services.layer.newWaypoint(press->lat, press->lon);
    (void)m_services.layer.saveWaypointDraft(true);
    m_services.layer.setLongPress(std::nullopt);
}

void NavigationTargetBarModel::zoneFromHere()
{
    const auto press = m_services.layer.longPress();
    // The zone test is repeated because QML can call this method whether or not the menu offers
    // the action.
    if (!press || !zoneActionShown())
        return;
    m_services.layer.startZone(ZonePoint{press->lat, press->lon});
    m_services.layer.setLongPress(std::nullopt);
}

void NavigationTargetBarModel::dismissLongPress()
{
    m_services.layer.setLongPress(std::nullopt);
}

void NavigationTargetBarModel::stopPicking()
{
    m_services.layer.setPicking(false);
}

void NavigationTargetBarModel::cancelSheet()
{
    m_services.layer.setWaypointDraft(std::nullopt);
}

void NavigationTargetBarModel::sheetDismissed()
{
    // Picking makes sheetShown() false, so the sheet also closes without the user giving up.
    // Dropping the draft then would lose the waypoint being placed and hide the picking reminder,
    // which needs a draft.
    if (!m_services.layer.picking())
        m_services.layer.setWaypointDraft(std::nullopt);
}
