/*
 * Answers what the routing screen shows from the observable values of RoutingState, and changes a
 * few of them: status, map fit, selection and ticked comparisons. The latest calculation and the
 * saved routings are merged on demand: displayRoutes() adds the routes of visibleSavedRoutes() to
 * the current ones and sorts them by arrival, and selected() picks from that list. A saved route
 * is known there by the composed id of savedDisplayId(), on which selection, names and colours
 * rely. The merged lists are copies rebuilt at each call, while the trace slots stay in
 * m_traceSlots between calls.
 */
#include "Routing/Store/RoutingState.h"

#include "Routing/RoutingCatalog.h"
#include "Routing/Wire/RtISO8601.h"
#include "Routing/RtRouteStyle.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QSet>

#include <algorithm>
#include <limits>
#include <numeric>

namespace {

// The context stays "RoutingModel", not this class's name: Qt looks a translation up by context
// and source text together, and returns the French text itself when it finds none.
QString routesText(const char *french)
{
    return QCoreApplication::translate("RoutingModel", french);
}

// In seconds, so 1,500 ms gives 1.5. An unreadable arrival gives infinity, which sorts after the
// readable ones and ties with other unreadable ones; a NaN would break the ordering the sort
// needs.
double arrivalKey(const RtOptimizedRoute &route)
{
    const std::optional<qint64> ms = RtISO8601::epochMs(route.arrival);
    return ms ? double(*ms) / 1000.0 : std::numeric_limits<double>::infinity();
}

/** A stable sort of `items` by the arrival of `routeOf(item)`, each arrival read once. */
template<typename T, typename RouteOf>
void stableByArrival(std::vector<T> &items, RouteOf routeOf)
{
    if (items.size() < 2)
        return;
    std::vector<double> keys(items.size());
    for (size_t i = 0; i < items.size(); ++i)
        keys[i] = arrivalKey(routeOf(items[i]));
    // Indices are sorted, not the items: keys 30, 10, 10 give the order 1, 2, 0, the two equal
    // arrivals keeping their listed order.
    std::vector<size_t> order(items.size());
    std::iota(order.begin(), order.end(), size_t(0));
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return keys[a] < keys[b]; });
    std::vector<T> sorted;
    sorted.reserve(items.size());
    for (size_t index : order)
        sorted.push_back(std::move(items[index]));
    items = std::move(sorted);
}

} // namespace

namespace {

/** The colour ids of every listed route: the latest calculation's, then the saved routings'. */
std::vector<QString> listedColorIds(const std::optional<RoutingResult> &current, const std::vector<RtSavedRoute> &saved)
{
    std::vector<QString> ids;
    if (current)
        for (const RtOptimizedRoute &route : current->routes)
            ids.push_back(route.id);
    // Visibility is not consulted, so a saved routing hidden from the map still counts as listed
    // and can keep its colour.
    for (const RtSavedRoute &routing : saved)
        for (const RtOptimizedRoute &route : routing.result.routes)
            ids.push_back(RoutingState::savedDisplayId(routing.id, route.id));
    return ids;
}

} // namespace

// Const to its callers, yet it may update the mutable m_traceSlots. It reads with peek(), where
// the display readers use the tracked get().
QString RoutingState::routeColor(const QString &colorId, bool dark) const
{
    if (const auto held = m_traceSlots.find(colorId); held != m_traceSlots.end()) {
        // a slot held is still the id's while it is listed: no need to deal the slots again
        const std::vector<QString> ids = listedColorIds(result.peek(), savedRoutes.peek());
        // The id must still be listed and the counts must agree: with 3 slots held and a fourth
        // route listed, the slots are dealt again so that the new route gets one.
        if (std::find(ids.begin(), ids.end(), colorId) != ids.end() && ids.size() == m_traceSlots.size())
            return RtRouteStyle::traceHex(held->second, dark);
    }
    std::vector<QString> ids = listedColorIds(result.peek(), savedRoutes.peek());
    // An unlisted id joins the deal for this call, because at() below throws on a missing key.
    if (std::find(ids.begin(), ids.end(), colorId) == ids.end())
        ids.push_back(colorId);
    m_traceSlots = RtRouteStyle::traceSlots(ids, m_traceSlots);
    return RtRouteStyle::traceHex(m_traceSlots.at(colorId), dark);
}

std::map<QString, QString> RoutingState::routeColors(bool dark) const
{
    m_traceSlots = RtRouteStyle::traceSlots(listedColorIds(result.peek(), savedRoutes.peek()), m_traceSlots);
    std::map<QString, QString> colors;
    for (const auto &[id, slot] : m_traceSlots)
        colors.emplace(id, RtRouteStyle::traceHex(slot, dark));
    return colors;
}

// Saved "7" with route "r1" gives "saved:7:r1". displayName() and selectedSavedRoute() test for
// this prefix, so a change of format has to be made there too.
QString RoutingState::savedDisplayId(const QString &savedId, const QString &routeId)
{
    return QStringLiteral("saved:") + savedId + u':' + routeId;
}

bool RoutingState::byArrival(const RtOptimizedRoute &a, const RtOptimizedRoute &b)
{
    return arrivalKey(a) < arrivalKey(b);
}

void RoutingState::sortByArrival(std::vector<RtOptimizedRoute> &routes)
{
    stableByArrival(routes, [](const RtOptimizedRoute &route) -> const RtOptimizedRoute & { return route; });
}

std::vector<RtOptimizedRoute> RoutingState::visibleSavedRoutes() const
{
    std::vector<RtOptimizedRoute> drawn;
    const std::map<QString, bool> &visible = visibleSavedRouteIds.get();
    for (const RtSavedRoute &saved : savedRoutes.get()) {
        const auto shown = visible.find(saved.id);
        if (shown == visible.end() || !shown->second)
            continue;
        for (const RtOptimizedRoute &route : saved.result.routes) {
            RtOptimizedRoute copy = route;
            copy.id = savedDisplayId(saved.id, route.id);
            // The copy leaves its routing behind, so it takes the isochrones of the whole result
            // when it has none of its own.
            if (!copy.isochrones)
                copy.isochrones = saved.result.isochrones;
            drawn.push_back(std::move(copy));
        }
    }
    return drawn;
}

std::vector<RtOptimizedRoute> RoutingState::displayRoutes() const
{
    std::vector<RtOptimizedRoute> routes;
    if (const std::optional<RoutingResult> &current = result.get())
        routes = current->routes;
    std::vector<RtOptimizedRoute> saved = visibleSavedRoutes();
    routes.insert(routes.end(), std::make_move_iterator(saved.begin()), std::make_move_iterator(saved.end()));
    // The sort is stable and the current routes went in first, so on equal arrivals a current
    // route precedes a saved one.
    sortByArrival(routes);
    return routes;
}

// A selected id that is not displayed, such as a route of a saved routing just hidden, falls back
// to the earliest arrival; selectedRouteId itself is left as it was.
std::optional<RtOptimizedRoute> RoutingState::selected() const
{
    std::vector<RtOptimizedRoute> routes = displayRoutes();
    if (routes.empty())
        return std::nullopt;
    if (const std::optional<QString> &id = selectedRouteId.get()) {
        for (RtOptimizedRoute &route : routes) {
            if (route.id == *id)
                return std::move(route);
        }
    }
    return std::move(routes.front());
}

std::optional<RtSavedRoute> RoutingState::selectedSavedRoute() const
{
    const std::optional<RtOptimizedRoute> route = selected();
    if (!route)
        return std::nullopt;
    for (const RtSavedRoute &saved : savedRoutes.get()) {
        // The closing colon keeps saved id "7" from claiming a route of "71": "saved:71:r1" does
        // not start with "saved:7:".
        if (route->id.startsWith(QStringLiteral("saved:") + saved.id + u':'))
            return saved;
    }
    return std::nullopt;
}

std::vector<RoutingListItem> RoutingState::listItems() const
{
    std::vector<RoutingListItem> rows;
    if (const std::optional<RoutingResult> &current = result.get()) {
        for (const RtOptimizedRoute &route : current->routes)
            rows.push_back({std::nullopt, route});
    }
    const std::set<QString> &replaced = replacedSavedRouteIds.get();
    for (const RtSavedRoute &saved : savedRoutes.get()) {
        // One row stands for the whole saved routing through its first route, hence the test for
        // an empty list before front(). Hidden routings are listed too.
        if (!saved.result.routes.empty() && !replaced.contains(saved.id))
            rows.push_back({saved, saved.result.routes.front()});
    }
    stableByArrival(rows, [](const RoutingListItem &row) -> const RtOptimizedRoute & { return row.route; });
    return rows;
}

bool RoutingState::selectedIsCurrent() const
{
    const std::optional<RtOptimizedRoute> route = selected();
    const std::optional<RoutingResult> &current = result.get();
    if (!route || !current)
        return false;
    return std::any_of(current->routes.begin(), current->routes.end(),
                       [&](const RtOptimizedRoute &candidate) { return candidate.id == route->id; });
}

// Gives a null string, not just an empty one, when nothing matches; displayName() relies on
// isNull() to tell the two apart.
QString RoutingState::savedRouteNameFor(const QString &displayId) const
{
    std::optional<QString> name;
    for (const RtSavedRoute &saved : savedRoutes.get()) {
        for (const RtOptimizedRoute &route : saved.result.routes) {
            if (savedDisplayId(saved.id, route.id) == displayId)
                name = saved.name; // a later pair with the same key wins
        }
    }
    return name.value_or(QString());
}

QString RoutingState::displayName(const RtOptimizedRoute &route) const
{
    const std::map<QString, QString> &names = routeNames.get();
    if (const auto found = names.find(route.id); found != names.end())
        return displayedName(found->second, route);
    if (route.id.startsWith(u"saved:")) {
        if (const QString saved = savedRouteNameFor(route.id); !saved.isNull())
            return displayedName(saved, route);
    }
    return displayedName(RoutingCatalog::profileLabel(route.profile), route);
}

std::vector<RoutingComparisonEntry> RoutingState::comparisonEntries() const
{
    std::vector<RoutingComparisonEntry> entries;
    const std::map<QString, QString> &names = routeNames.get();
    if (const std::optional<RoutingResult> &current = result.get()) {
        for (const RtOptimizedRoute &route : current->routes) {
            const auto found = names.find(route.id);
            const QString name = found != names.end() ? found->second : RoutingCatalog::profileLabel(route.profile);
            entries.push_back({QStringLiteral("current:") + route.id, route, displayedName(name, route),
                               routesText("Calcul actuel · ") + RoutingCatalog::weatherMeta(route.weatherModel).shortName});
        }
    }
    for (const RtSavedRoute &saved : savedRoutes.get()) {
        const size_t count = saved.result.routes.size();
        for (size_t index = 0; index < count; ++index) {
            const RtOptimizedRoute &route = saved.result.routes[index];
            QString label = displayedName(saved.name, route);
            QString source = routesText("Sauvegardé");
            // Routes of one routing share its name, so they are told apart by profile and by rank
            // from 1: index 1 adds " · route 2" to the source.
            if (count >= 2) {
                label += QStringLiteral(" · ") + RoutingCatalog::profileLabel(route.profile);
                source += routesText(" · route ") + QString::number(index + 1);
            }
            // A saved route without a model of its own is labelled with the model its request
            // asked for.
            const std::optional<QString> model = route.weatherModel ? route.weatherModel
                                                                    : std::optional(saved.request.options.weatherModel);
            source += QStringLiteral(" · ") + RoutingCatalog::weatherMeta(model).shortName;
            entries.push_back({savedDisplayId(saved.id, route.id), route, std::move(label), std::move(source)});
        }
    }
    return entries;
}

std::vector<RoutingComparisonEntry> RoutingState::selectedComparisonEntries() const
{
    const std::vector<QString> &ticked = selectedComparisonIds.get();
    const QSet<QString> wanted(ticked.begin(), ticked.end());
    std::vector<RoutingComparisonEntry> entries = comparisonEntries();
    // Filtering the full list gives its order, not the order of ticking. A ticked id whose route
    // is gone is passed over here but stays in selectedComparisonIds.
    std::erase_if(entries, [&](const RoutingComparisonEntry &entry) { return !wanted.contains(entry.id); });
    return entries;
}

void RoutingState::toggleComparison(const QString &id)
{
    selectedComparisonIds.edit([&](std::vector<QString> &ids) {
        const auto found = std::find(ids.begin(), ids.end(), id);
        if (found != ids.end())
            ids.erase(found);
        else
            ids.push_back(id);
    });
}

// Unlike savedDisplayId(), no route id follows: saved "7" gives "saved:7", as the row is the whole
// routing.
QString RoutingListItem::id() const
{
    return saved ? QStringLiteral("saved:") + saved->id : route.id;
}

void RoutingState::setStatus(const QString &text)
{
    status.set(text);
    // The stamp rises even when the text is the same as before, so a repeated message can still be
    // noticed.
    statusStamp.edit([](int &stamp) { ++stamp; });
}

void RoutingState::requestMapFit()
{
    fitRouteId.set(std::nullopt);
    // Raised after fitRouteId is set, so whoever reacts to the token finds the new target in
    // place.
    fitToken.edit([](int &token) { ++token; });
}

void RoutingState::requestRouteFit(const QString &id)
{
    fitRouteId.set(id);
    fitToken.edit([](int &token) { ++token; });
}

QString RoutingState::displayedName(const QString &name, const RtOptimizedRoute &route)
{
    static const QString prefix = QStringLiteral("Best Match");
    if (!name.startsWith(prefix))
        return name;
    const QString rest = name.mid(prefix.size());
    // The prefix must end the name or be followed by a space: "Best Match 2" becomes the model's
    // short name + " 2", while "Best Matching" stays as it is.
    if (!rest.isEmpty() && !rest.front().isSpace())
        return name;
    return RoutingCatalog::weatherMeta(route.weatherModel).shortName + rest;
}

// The pointer leads into the state's own values, so it must not be kept across a change of
// `result` or `savedRoutes`. Null when there is no calculation and no visible saved routing.
const RoutingResult *RoutingState::displayResult() const
{
    if (const std::optional<RoutingResult> &current = result.get())
        return &*current;
    const std::map<QString, bool> &visible = visibleSavedRouteIds.get();
    for (const RtSavedRoute &saved : savedRoutes.get()) {
        const auto shown = visible.find(saved.id);
        if (shown != visible.end() && shown->second)
            return &saved.result;
    }
    return nullptr;
}

void RoutingState::selectRoute(const QString &id)
{
    selectedRouteId.set(id);
    // Selecting the route already selected still raises fitToken, so the map is asked to frame it
    // again.
    requestRouteFit(id);
}
