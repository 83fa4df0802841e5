/*
 * Presents the store's active routes as a flat list, one row per route in the store's order, and
 * turns the user's actions into calls on NavRouteState, the store or the map engine. No row is
 * cached: rowCount() and data() read the store and the state at each call, and the signals of both
 * tell the views when to ask again. A change of the routes resets the list, while a change of
 * selection, visibility, metrics or palette refreshes the rows in place.
 */
#include "Waypoints/NavigationRoutesModel.h"

#include "Core/Clock.h"
#include "Design/Theme.h"
#include "Shared/NavDataStore.h"
#include "Shared/TelemetryStore.h"
#include "Waypoints/RouteDetailModel.h"
#include "Waypoints/NavGeo.h"
#include "Waypoints/NavRouteState.h"
#include "Waypoints/NavStyle.h"
#include "Waypoints/RouteTexts.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

NavigationRoutesModel::NavigationRoutesModel(QObject *parent)
    : NavigationRoutesModel(NavDataStore::shared(), NavRouteState::shared(), Clock::shared(),
                            [] { return TelemetryStore::shared().boat(); }, parent)
{
}

NavigationRoutesModel::NavigationRoutesModel(NavDataStore &store, NavRouteState &state, Clock &clock,
                                             std::function<BoatState()> boat, QObject *parent)
    : QAbstractListModel(parent)
    , m_store(store)
    , m_state(state)
    , m_clock(clock)
    , m_boat(std::move(boat))
{
    connect(&m_store, &NavDataStore::activeRoutesChanged, this, &NavigationRoutesModel::onRoutesChanged);
    const auto rowsChanged = [this] {
        // An empty list has no first or last index to announce, but stateChanged still goes out
        // for the properties outside the rows.
        if (rowCount() > 0)
            Q_EMIT dataChanged(index(0), index(rowCount() - 1));
        Q_EMIT stateChanged();
    };
    connect(&m_state, &NavRouteState::selectedRouteIdChanged, this, rowsChanged);
    connect(&m_state, &NavRouteState::hiddenRouteIdsChanged, this, rowsChanged);
    connect(&m_state, &NavRouteState::metricsOpenChanged, this, rowsChanged);
    connect(&Theme::shared(), &Theme::paletteChanged, this, rowsChanged);
    connect(&m_state, &NavRouteState::detailRouteIdChanged, this, &NavigationRoutesModel::detailChanged);
}

NavigationRoutesModel::~NavigationRoutesModel() = default;

// Built at the first request and then reused; being a child of this model, it is destroyed with
// it.
RouteDetailModel *NavigationRoutesModel::detailModel()
{
    if (!m_detail) {
        m_detail = new RouteDetailModel(m_store, m_state, m_clock, m_boat, this);
        // Only a model over the shared store follows the shared telemetry. One built over another
        // store has its own boat function and gets no refresh from here.
        if (&m_store == &NavDataStore::shared())
            connect(&TelemetryStore::shared(), &TelemetryStore::boatChanged, m_detail, &RouteDetailModel::refreshBoat);
    }
    return m_detail;
}

void NavigationRoutesModel::onRoutesChanged()
{
    // Nothing stands between the two calls because the rows live in the store. The reset makes the
    // views drop their indexes and read every row again.
    beginResetModel();
    endResetModel();
    Q_EMIT routesChanged();
    // detailOpen() depends on the route still being in the store, so it can change here while the
    // detail's id stays the same.
    Q_EMIT detailChanged();
}

int NavigationRoutesModel::rowCount(const QModelIndex &parent) const
{
    // A list has no children: rows are counted for the invisible root only.
    return parent.isValid() ? 0 : int(m_store.activeRoutes().size());
}

QVariant NavigationRoutesModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const ActiveNavigationRoute &route = m_store.activeRoutes()[size_t(index.row())];
    switch (role) {
    case RouteIdRole:
        return route.id;
    case NameRole:
        return route.name;
    case SummaryRole:
        return RouteTexts::summaryLine(route);
    case ColorRole:
        // a route keeps its own colour by day; at night the palette's colour of its hue, as on the map
        return Theme::shared().ownColor(NavStyle::routeColorHex(route.id));
    case FollowedRole:
        // With no followed route the optional is empty and equals no id, so the answer is false
        // for every row.
        return m_state.selectedRouteId() == route.id;
    case ShownRole:
        return !m_state.hiddenRouteIds().contains(route.id);
    case ExpiredRole:
        return NavGeo::routeExpired(route, m_clock.now());
    case PointCountRole:
        return int(route.waypoints.size());
    default:
        return {};
    }
}

QHash<int, QByteArray> NavigationRoutesModel::roleNames() const
{
    return {{RouteIdRole, "routeId"}, {NameRole, "name"},         {SummaryRole, "summary"},
            {ColorRole, "routeColor"}, {FollowedRole, "followed"}, {ShownRole, "shown"},
            {ExpiredRole, "expired"},  {PointCountRole, "pointCount"}};
}

void NavigationRoutesModel::setEngine(MapEngine *engine)
{
    if (m_engine == engine)
        return;
    m_engine = engine;
    Q_EMIT engineChanged();
}

bool NavigationRoutesModel::empty() const
{
    return m_store.activeRoutes().empty();
}

bool NavigationRoutesModel::metricsOpen() const
{
    return m_state.metricsOpen();
}

QString NavigationRoutesModel::followedRouteId() const
{
    // An empty string stands for no followed route.
    return m_state.selectedRouteId().value_or(QString());
}

QString NavigationRoutesModel::detailRouteId() const
{
    return m_state.detailRouteId().value_or(QString());
}

bool NavigationRoutesModel::detailOpen() const
{
    // The id alone is not enough, as it can outlast its route: the detail counts as open only
    // while the route is found.
    return m_state.detailRouteId() && find(*m_state.detailRouteId());
}

// The pointer leads into the store's own list and holds only until that list changes. Use it at
// once, or copy the route before calling anything that may alter the store.
const ActiveNavigationRoute *NavigationRoutesModel::find(const QString &routeId) const
{
    const auto &routes = m_store.activeRoutes();
    const auto found = std::find_if(routes.begin(), routes.end(), [&](const auto &route) { return route.id == routeId; });
    return found == routes.end() ? nullptr : &*found;
}

void NavigationRoutesModel::openRouting()
{
    NavRouteState::openRoutingModule();
}

void NavigationRoutesModel::toggleFollow(const QString &routeId)
{
    // Choosing the route already followed stops following it; choosing another replaces it, as one
    // route at most is followed.
    m_state.setSelectedRouteId(m_state.selectedRouteId() == routeId ? std::nullopt : std::optional(routeId));
}

void NavigationRoutesModel::toggleVisible(const QString &routeId)
{
    m_state.toggleVisible(routeId);
}

void NavigationRoutesModel::toggleMetrics()
{
    m_state.setMetricsOpen(!m_state.metricsOpen());
}

void NavigationRoutesModel::openDetail(const QString &routeId)
{
    m_state.setDetailRouteId(routeId);
}

void NavigationRoutesModel::closeDetail()
{
    m_state.setDetailRouteId(std::nullopt);
}

std::optional<JSONValue> NavigationRoutesModel::frameArguments(const ActiveNavigationRoute &route)
{
    std::optional<double> south, west, north, east;
    for (const NavigationRouteWaypoint &point : route.waypoints) {
        // A point that is not finite or lies outside the degree ranges is skipped, so one bad
        // point cannot spoil the frame of the others.
        if (!std::isfinite(point.lat) || !std::isfinite(point.lng) || std::abs(point.lat) > 90
            || std::abs(point.lng) > 180)
            continue;
        // The first usable point stands in for the missing bound, so it sets all four. Points at
        // 48, -5 and 47, -3 give south 47, north 48, west -5 and east -3.
        south = std::min(south.value_or(point.lat), point.lat);
        north = std::max(north.value_or(point.lat), point.lat);
        west = std::min(west.value_or(point.lng), point.lng);
        east = std::max(east.value_or(point.lng), point.lng);
    }
    // The four bounds are set together, so testing one covers them all. It is empty when the route
    // has no usable point, and frame() then leaves the map as it is.
    if (!south)
        return std::nullopt;
    return JSONValue::object(
        {{"south", *south}, {"west", *west}, {"north", *north}, {"east", *east}, {"padding", kFramePadding}});
}

void NavigationRoutesModel::frame(const QString &routeId)
{
    const ActiveNavigationRoute *route = find(routeId);
    if (!route || !m_engine)
        return;
    if (auto arguments = frameArguments(*route))
        m_engine->frameForUser(std::move(*arguments));
}

void NavigationRoutesModel::rename(const QString &routeId, const QString &text)
{
    // Trims spaces and tabs at both ends by moving two indexes. For two spaces, "Cap" and two
    // spaces, start stops at 2 and end at 5, so mid(2, 3) gives "Cap".
    qsizetype start = 0;
    qsizetype end = text.size();
    const auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (start < end && blank(text[start]))
        ++start;
    while (end > start && blank(text[end - 1]))
        --end;
    // A blank text leaves the old name in place.
    if (start == end || !find(routeId))
        return;
    m_store.renameRoute(routeId, text.mid(start, end - start));
}

QStringList NavigationRoutesModel::pointLabels(const QString &routeId) const
{
    QStringList labels;
    if (const ActiveNavigationRoute *route = find(routeId)) {
        labels.reserve(qsizetype(route->waypoints.size()));
        // Labels count from 1 but list positions from 0: the entry starting with "3 · " is at
        // position 2, the index setTarget expects. The name is appended after arg(), so a "%1"
        // inside it stays as written.
        for (size_t i = 0; i < route->waypoints.size(); ++i)
            labels.append(u"%1 · "_s.arg(i + 1) + route->waypoints[i].name);
    }
    return labels;
}

void NavigationRoutesModel::setTarget(const QString &routeId, int index)
{
    if (const ActiveNavigationRoute *route = find(routeId)) {
        // The state emits signals while it still uses the route. A slot that changed the store's
        // list would leave the found pointer dangling, so a copy is passed.
        const ActiveNavigationRoute copy = *route;
        // A negative index asks for the automatic next point.
        m_state.setTarget(index < 0 ? std::nullopt : std::optional(index), copy);
    }
}

void NavigationRoutesModel::remove(const QString &routeId)
{
    m_state.removeRoute(routeId);
}

void NavigationRoutesModel::removeRows(const QList<int> &rows)
{
    QList<int> sorted = rows;
    std::sort(sorted.begin(), sorted.end());
    // The ids are gathered before the first removal, because each removal shifts the rows after
    // it. Removing rows 0 and 2 of A, B, C one by one by number would take A and then find no row
    // 2.
    QStringList ids;
    for (const int row : sorted) {
        if (row >= 0 && row < rowCount())
            ids.append(m_store.activeRoutes()[size_t(row)].id);
    }
    for (const QString &id : ids)
        m_state.removeRoute(id);
}

void NavigationRoutesModel::removeFollowed()
{
    // The plain auto makes a copy, which is needed: removeRoute clears the state's selected id and
    // goes on using the id it was given.
    if (const auto followed = m_state.selectedRouteId())
        m_state.removeRoute(*followed);
}
