/*
 * Builds random waypoint and route documents from one seeded generator that all draws share. Every
 * helper advances that generator, so adding, removing or reordering a draw changes everything
 * drawn after it for the same seed. Ids are picked from fixed pools and the elements filled in
 * around them. Tombstones are then drawn from the same pools independently of the elements, so an
 * id can be both present and deleted in one document.
 */
#include "NavDataGenerator.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {
QStringList pool(const QString &prefix, int count)
{
    QStringList ids;
    for (int i = 0; i < count; ++i)
        ids.append(prefix + QString::number(i));
    return ids;
}

const QStringList kWaypointIds = pool(u"w"_s, 6);
// Four ids, of which library() lists at most three, so a waypoint's listId may name a list that is
// absent from its library.
const QStringList kListIds = pool(u"l"_s, 3) << u"default"_s;
const QStringList kPlanIds = pool(u"p"_s, 5);
const QStringList kZoneIds = pool(u"z"_s, 5);
const QStringList kZoneListIds = pool(u"k"_s, 3) << u"default"_s;
const QStringList kRouteIds = pool(u"r"_s, 50);
// Made once: building texts would dominate the time of large tombstone maps.
constexpr int kMaxManyTombstones = 400;
const QStringList kTombstoneIds = pool(u"t"_s, 4 * kMaxManyTombstones);
} // namespace

NavDataGenerator::NavDataGenerator(quint64 seed)
    : m_random(seed)
{
}

int NavDataGenerator::below(int bound)
{
    // `bound` must be positive, since the remainder by zero is undefined. below(3) gives 0, 1 or
    // 2.
    return int(m_random() % quint64(bound));
}

bool NavDataGenerator::chance(int percent)
{
    return below(100) < percent;
}

qint64 NavDataGenerator::time()
{
    return below(kMaxTime + 1);
}

QStringList NavDataGenerator::pick(const QStringList &ids, int maxCount)
{
    // The whole copy is shuffled and then cut, so no position is picked twice. The + 1 makes the
    // upper count reachable and the bound nonzero: four ids with maxCount 3 call below(4), giving
    // 0 to 3 ids.
    QStringList picked = ids;
    std::shuffle(picked.begin(), picked.end(), m_random);
    return picked.mid(0, below(std::min(maxCount, int(ids.size())) + 1));
}

WaypointLibrary NavDataGenerator::library()
{
    WaypointLibrary library;
    library.lists.clear();
    for (const QString &id : pick(kListIds, 3))
        library.lists.push_back({id, u"Liste "_s + id, chance(70)});
    if (chance(15) && !library.lists.empty())
        library.lists.push_back(library.lists.front()); // waypoint lists may repeat an id
    // An index, not an id: if 4 is drawn and only three waypoints are picked, none is active.
    const int active = chance(50) ? below(6) : -1;
    for (const QString &id : pick(kWaypointIds, 6)) {
        SavedWaypoint waypoint;
        waypoint.id = id;
        waypoint.name = u"Point "_s + QString::number(below(3));
        waypoint.lat = below(181) - 90;
        waypoint.lng = below(361) - 180;
        // The size before the push is the index this waypoint will get.
        waypoint.active = int(library.waypoints.size()) == active;
        waypoint.listId = kListIds[below(int(kListIds.size()))];
        waypoint.visible = chance(80);
        library.waypoints.push_back(waypoint);
    }
    std::vector<WaypointRoutePlan> plans;
    for (const QString &id : pick(kPlanIds, 4)) {
        WaypointRoutePlan plan;
        plan.id = id;
        plan.name = u"Plan "_s + QString::number(below(3));
        plan.destination = {double(below(10)), double(below(10)), u"Arrivée"_s, std::nullopt, std::nullopt};
        plan.updatedAt = time();
        plans.push_back(plan);
    }
    std::vector<ZoneList> zoneLists;
    for (const QString &id : pick(kZoneListIds, 3))
        zoneLists.push_back({id, u"Zones "_s + id, chance(70)});
    std::vector<ExclusionZone> zones;
    for (const QString &id : pick(kZoneIds, 5)) {
        ExclusionZone zone;
        zone.id = id;
        zone.name = u"Zone "_s + QString::number(below(3));
        zone.visible = chance(80);
        zone.listId = kZoneListIds[below(int(kZoneListIds.size()))];
        // The + 1 keeps the second point off the first, so the three points always form a
        // triangle.
        zone.points = {{0, 0}, {0, double(below(3) + 1)}, {1, 1}};
        zone.updatedAt = time();
        zones.push_back(zone);
    }
    // A library built in memory may lack the optional collections; the merge treats them as empty.
    library.routes = chance(10) ? std::nullopt : std::optional(plans);
    // Absent differs from empty: pick() may also return no ids, which gives a present collection
    // without elements.
    library.zones = chance(10) ? std::nullopt : std::optional(zones);
    library.zoneLists = chance(10) ? std::nullopt : std::optional(zoneLists);
    return library;
}

WaypointsSyncDocument NavDataGenerator::waypointsDocument()
{
    WaypointLibrary generated = library();
    return {std::move(generated), tombstones(libraryIds(), 6)};
}

ActiveNavigationRoute NavDataGenerator::route(const QString &id)
{
    ActiveNavigationRoute route;
    route.id = id;
    route.name = u"Route "_s + QString::number(below(3));
    route.createdAt = time();
    NavigationRouteWaypoint point;
    point.lat = below(10);
    point.lng = below(10);
    route.waypoints = {point};
    route.origin = {point.lat, point.lng, point.name};
    route.destination = route.origin;
    if (chance(30))
        route.settings = JSONValue::object({{u"models", u"gfs"_s}});
    return route;
}

NavigationRoutesSyncDocument NavDataGenerator::routesDocument()
{
    NavigationRoutesSyncDocument document;
    for (const QString &id : pick(kRouteIds, 30))
        document.routes.push_back(route(id));
    document.deleted = tombstones(kRouteIds, 10);
    return document;
}

TombstoneMap NavDataGenerator::tombstones(const QStringList &ids, int maxEntries)
{
    TombstoneMap map;
    // About one time in twenty the time is 0 to -4. "default" occurs twice in libraryIds(), so two
    // picks can fall on one map entry.
    for (const QString &id : pick(ids, maxEntries))
        map[id] = chance(5) ? -below(5) : time();
    return map;
}

TombstoneMap NavDataGenerator::manyTombstones(int maxEntries)
{
    TombstoneMap map;
    const int bound = std::min(maxEntries, kMaxManyTombstones);
    // The number of draws, 200 to 400 for a bound of 400. An id drawn twice overwrites its entry,
    // so the map can end up smaller. A bound of 0 gives no draws, and below(0) is not reached.
    const int count = bound / 2 + below(bound / 2 + 1);
    for (int i = 0; i < count; ++i)
        map[kTombstoneIds[below(4 * bound)]] = below(1000) - 10;
    return map;
}

QStringList NavDataGenerator::libraryIds()
{
    return kWaypointIds + kListIds + kPlanIds + kZoneIds + kZoneListIds;
}

QStringList NavDataGenerator::routeIds()
{
    return kRouteIds;
}
