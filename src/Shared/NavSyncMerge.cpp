/*
 * Merges a local and a server copy of the waypoint or route documents into one, working only on
 * values passed in and returned. The three-way overloads first fold the server's changes since the
 * common base into a copy of the local document, then hand that copy to the two-way overloads.
 * These unite the elements under the combined tombstones and then restore the rules of the result:
 * default lists present, list references that resolve, one active waypoint at most, routes capped.
 * Tombstones are combined before anything else, because each union is filtered through them.
 */
#include "Shared/NavSyncMerge.h"

#include <QtCore/QSet>

#include <algorithm>
#include <cmath>

namespace {
// A tombstone time from a raw JSON value; none for anything but a finite 64-bit number.
std::optional<qint64> tombstoneTime(const JSONValue &value)
{
    const std::optional<double> number = value.asDouble();
    constexpr double kLimit = 9223372036854775808.0; // 2^63
    // The upper bound is excluded and the lower one allowed because -2^63 fits a qint64 and 2^63
    // does not; converting a double outside that range is undefined behaviour.
    if (!number || !std::isfinite(*number) || *number >= kLimit || *number < -kLimit)
        return std::nullopt;
    // Fractions are cut toward zero, so 1500.9 gives 1500.
    return qint64(std::trunc(*number));
}

template<typename T>
bool hasElementWithId(const std::vector<T> &elements, const QString &id)
{
    return std::any_of(elements.begin(), elements.end(), [&](const T &element) { return element.id == id; });
}

template<typename T>
const std::vector<T> &orEmpty(const std::optional<std::vector<T>> &elements)
{
    // Static, so the returned reference stays valid after the call; when the optional holds a
    // vector, the reference lives only as long as the argument.
    static const std::vector<T> kEmpty;
    return elements ? *elements : kEmpty;
}

// The id of the one waypoint left active: the local choice when it survived, else the first
// merged waypoint marked active.
std::optional<QString> chosenActive(const std::vector<SavedWaypoint> &local, const std::vector<SavedWaypoint> &merged)
{
    QSet<QString> mergedIds;
    for (const SavedWaypoint &waypoint : merged)
        mergedIds.insert(waypoint.id);
    for (const SavedWaypoint &waypoint : local) {
        if (waypoint.active && mergedIds.contains(waypoint.id))
            return waypoint.id;
    }
    for (const SavedWaypoint &waypoint : merged) {
        if (waypoint.active)
            return waypoint.id;
    }
    return std::nullopt;
}

// Expects `lists` to be merged already and to hold the default list, since waypoints whose list is
// gone are moved there.
std::vector<SavedWaypoint> mergedWaypoints(const WaypointLibrary &local, const WaypointLibrary &remote,
                                           const std::vector<WaypointList> &lists, const TombstoneMap &deleted)
{
    std::vector<SavedWaypoint> merged = NavSyncMerge::unite(local.waypoints, remote.waypoints, deleted);
    for (SavedWaypoint &waypoint : merged) {
        if (!hasElementWithId(lists, waypoint.listId))
            waypoint.listId = WaypointLibrary::kDefaultId;
    }
    // Two devices may each have activated a different waypoint, so the flags are rewritten from
    // one choice. With A active locally and B on the server, both surviving, A stays active and B
    // is cleared; with no choice, every flag is cleared.
    const std::optional<QString> active = chosenActive(local.waypoints, merged);
    for (SavedWaypoint &waypoint : merged)
        waypoint.active = active && waypoint.id == *active;
    return merged;
}

std::optional<QString> firstActive(const std::vector<SavedWaypoint> &waypoints)
{
    for (const SavedWaypoint &waypoint : waypoints) {
        if (waypoint.active)
            return waypoint.id;
    }
    return std::nullopt;
}

// Waypoints compare without their active flag: which one is active is decided apart.
bool sameWaypoint(const SavedWaypoint &a, const SavedWaypoint &b)
{
    // Comparing through a copy with the flag levelled leaves every other difference to the type's
    // own equality.
    SavedWaypoint flagged = b;
    flagged.active = a.active;
    return a == flagged;
}

template<typename T>
bool sameElement(const T &a, const T &b)
{
    return a == b;
}

template<typename T>
std::optional<std::vector<T>> optionalWithRemoteChanges(const std::optional<std::vector<T>> &local,
                                                        const std::optional<std::vector<T>> &remote,
                                                        const std::optional<std::vector<T>> &base)
{
    // A vector absent locally stays absent here; the two-way merge that follows still reads the
    // server's elements.
    if (!local)
        return local;
    return NavSyncMerge::withRemoteChanges<T>(*local, orEmpty(remote), orEmpty(base), sameElement<T>);
}
} // namespace

TombstoneMap NavSyncMerge::tombstones(const std::map<QString, JSONValue> &members)
{
    TombstoneMap usable;
    for (const auto &[id, value] : members) {
        if (const std::optional<qint64> time = tombstoneTime(value))
            usable.insert_or_assign(id, *time);
    }
    // Passing the single map through merge applies the size cap and raises negative times to 0.
    return merge({usable});
}

// Keeps the latest time of each id: 100 in one map and 250 in another give 250.
TombstoneMap NavSyncMerge::merge(const std::vector<TombstoneMap> &maps)
{
    TombstoneMap merged;
    for (const TombstoneMap &map : maps) {
        for (const auto &[id, time] : map) {
            qint64 &slot = merged[id]; // an absent time counts as 0
            slot = std::max(slot, time);
        }
    }
    if (qsizetype(merged.size()) <= kMaxTombstones)
        return merged;
    // Over the cap, the oldest tombstones go. The entries start in id order and the sort is
    // stable, so equal times at the cut are settled by id, whatever the order of the input maps.
    std::vector<std::pair<QString, qint64>> entries(merged.begin(), merged.end());
    std::stable_sort(entries.begin(), entries.end(), [](const auto &a, const auto &b) { return a.second > b.second; });
    entries.resize(size_t(kMaxTombstones));
    return TombstoneMap(entries.begin(), entries.end());
}

WaypointsSyncDocument NavSyncMerge::waypoints(const WaypointsSyncDocument &local, const WaypointsSyncDocument &remote)
{
    const TombstoneMap deleted = merge({local.deleted, remote.deleted});
    const WaypointLibrary &mine = local.library;
    const WaypointLibrary &theirs = remote.library;

    WaypointLibrary library;
    library.lists = unite(mine.lists, theirs.lists, deleted);
    // The default list is put back even when a tombstone removed it, and before the waypoints are
    // merged, because they fall back on its id.
    if (!hasElementWithId(library.lists, WaypointLibrary::kDefaultId))
        library.lists.insert(library.lists.begin(), WaypointLibrary::defaultList());
    library.waypoints = mergedWaypoints(mine, theirs, library.lists, deleted);
    library.routes = unite<WaypointRoutePlan>(orEmpty(mine.routes), orEmpty(theirs.routes), deleted,
                                              newer<WaypointRoutePlan>);

    std::vector<ZoneList> zoneLists = unite(orEmpty(mine.zoneLists), orEmpty(theirs.zoneLists), deleted);
    // Same order as for waypoints: the zone lists must be complete before the zones' references
    // are checked against them.
    if (!hasElementWithId(zoneLists, WaypointLibrary::kDefaultId))
        zoneLists.insert(zoneLists.begin(), WaypointLibrary::defaultZoneList());
    std::vector<ExclusionZone> zones =
        unite<ExclusionZone>(orEmpty(mine.zones), orEmpty(theirs.zones), deleted, newer<ExclusionZone>);
    for (ExclusionZone &zone : zones) {
        if (!hasElementWithId(zoneLists, zone.listId))
            zone.listId = WaypointLibrary::kDefaultId;
    }
    // Routes, zones and zone lists come out set even when neither side had them.
    library.zones = std::move(zones);
    library.zoneLists = std::move(zoneLists);
    return {std::move(library), deleted};
}

NavigationRoutesSyncDocument NavSyncMerge::routes(const NavigationRoutesSyncDocument &local,
                                                  const NavigationRoutesSyncDocument &remote)
{
    TombstoneMap deleted = merge({local.deleted, remote.deleted});
    std::vector<ActiveNavigationRoute> routes = unite(local.routes, remote.routes, deleted);
    // Newest first before the cut, so the oldest routes are the ones dropped; they get no
    // tombstone.
    std::stable_sort(routes.begin(), routes.end(), [](const ActiveNavigationRoute &a, const ActiveNavigationRoute &b) {
        return a.createdAt > b.createdAt;
    });
    if (qsizetype(routes.size()) > NavigationRoutesSyncDocument::kMaxRoutes)
        routes.resize(size_t(NavigationRoutesSyncDocument::kMaxRoutes));
    return {std::move(routes), std::move(deleted)};
}

WaypointsSyncDocument NavSyncMerge::waypoints(const WaypointsSyncDocument &local, const WaypointsSyncDocument &remote,
                                              const std::optional<WaypointsSyncDocument> &base)
{
    if (!base)
        return waypoints(local, remote);
    const WaypointLibrary &mine = local.library;
    const WaypointLibrary &theirs = remote.library;
    const WaypointLibrary &before = base->library;
    // Starts with the local tombstones alone; the server's join in the final two-way merge.
    WaypointsSyncDocument rebased{mine, local.deleted};
    WaypointLibrary &library = rebased.library;
    library.waypoints = withRemoteChanges<SavedWaypoint>(mine.waypoints, theirs.waypoints, before.waypoints, sameWaypoint);
    // Puts back the local flags, which may have been replaced along with a waypoint taken from the
    // server. The shared index requires withRemoteChanges to return the local waypoints in the
    // same number and order.
    for (size_t i = 0; i < library.waypoints.size(); ++i)
        library.waypoints[i].active = mine.waypoints[i].active;
    // The server's active waypoint is taken only if the local one is still that of the base. Base
    // A, local A, server B gives B; base A, local C, server B keeps C. If B is new to this device,
    // no local flag is left set, and chosenActive then finds B among the merged waypoints.
    if (const std::optional<QString> active = firstActive(mine.waypoints); active == firstActive(before.waypoints)) {
        const std::optional<QString> chosen = firstActive(theirs.waypoints);
        for (SavedWaypoint &waypoint : library.waypoints)
            waypoint.active = chosen && waypoint.id == *chosen;
    }
    library.lists = withRemoteChanges<WaypointList>(mine.lists, theirs.lists, before.lists, sameElement<WaypointList>);
    library.routes = optionalWithRemoteChanges(mine.routes, theirs.routes, before.routes);
    library.zones = optionalWithRemoteChanges(mine.zones, theirs.zones, before.zones);
    library.zoneLists = optionalWithRemoteChanges(mine.zoneLists, theirs.zoneLists, before.zoneLists);
    return waypoints(rebased, remote);
}

NavigationRoutesSyncDocument NavSyncMerge::routes(const NavigationRoutesSyncDocument &local,
                                                  const NavigationRoutesSyncDocument &remote,
                                                  const std::optional<NavigationRoutesSyncDocument> &base)
{
    if (!base)
        return routes(local, remote);
    // Only the routes are rebased; tombstones, order and cap are left to the two-way overload.
    return routes({withRemoteChanges<ActiveNavigationRoute>(local.routes, remote.routes, base->routes,
                                                            sameElement<ActiveNavigationRoute>),
                   local.deleted},
                  remote);
}
