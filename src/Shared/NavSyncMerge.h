#pragma once

#include "Core/JSONEncode.h"
#include "Core/JSONValue.h"
#include "Shared/ActiveNavigationRoute.h"
#include "Shared/ExclusionZone.h"
#include "Shared/NavigationRoutesSyncDocument.h"
#include "Shared/TombstoneMap.h"
#include "Shared/WaypointRoutePlan.h"
#include "Shared/WaypointsSyncDocument.h"

#include <QtCore/QHash>
#include <QtCore/QString>

#include <functional>
#include <map>
#include <optional>
#include <vector>

/**
 * Reconciliation of a local navigation document with the server's: tombstone maps, the
 * union of element lists by id, the merge of both documents and their comparison. Pure:
 * no state, inputs by value, never fails, any thread.
 *
 * A tombstone drops every version of its element made at or before the deletion. An
 * element that carries a change time (route plans and zones: `updatedAt`; active routes:
 * `createdAt`) and was changed after the deletion survives it, so an element re-added
 * under a deleted id is not lost at the next sync; the tombstone itself stays.
 */
namespace NavSyncMerge {

/** The most tombstones a map keeps; beyond it the oldest are forgotten. */
inline constexpr qsizetype kMaxTombstones = 500;

/**
 * A tombstone map from raw JSON members: finite numbers truncated toward zero, every other
 * value (and a number beyond 64 bits) dropped, then bounded as merge() does.
 */
[[nodiscard]] TombstoneMap tombstones(const std::map<QString, JSONValue> &members);

/**
 * One map holding, for each id, the newest time of the inputs (never below 0); when more
 * than 500 ids result, the 500 newest, ties decided by id order.
 */
[[nodiscard]] TombstoneMap merge(const std::vector<TombstoneMap> &maps);

/** The time an element last changed, weighed against its tombstone; none when it carries none. */
template<typename T>
[[nodiscard]] std::optional<qint64> changedAt(const T &)
{
    return std::nullopt;
}
[[nodiscard]] inline std::optional<qint64> changedAt(const WaypointRoutePlan &plan)
{
    return plan.updatedAt;
}
[[nodiscard]] inline std::optional<qint64> changedAt(const ExclusionZone &zone)
{
    return zone.updatedAt;
}
[[nodiscard]] inline std::optional<qint64> changedAt(const ActiveNavigationRoute &route)
{
    return route.createdAt;
}

/** True when `element` is not deleted by `deleted`: no tombstone, or changed after it. */
template<typename T>
[[nodiscard]] bool outlives(const T &element, const TombstoneMap &deleted)
{
    const auto tombstone = deleted.find(element.id);
    if (tombstone == deleted.end())
        return true;
    const std::optional<qint64> changed = changedAt(element);
    return changed && *changed > tombstone->second;
}

/** Chooses between the element already kept and an incoming one with the same id. */
template<typename T>
using Prefer = std::function<const T &(const T &kept, const T &incoming)>;

/**
 * The union of two element lists by id: local elements first in local order, then the
 * remote-only ones in remote order; elements deleted by `deleted` are skipped. The first
 * local element of an id wins over later local ones; a remote element with a kept id goes
 * through `prefer` (kept when there is none) and stays at the kept position.
 */
template<typename T>
[[nodiscard]] std::vector<T> unite(const std::vector<T> &local, const std::vector<T> &remote,
                                   const TombstoneMap &deleted, const Prefer<T> &prefer = {})
{
    std::vector<T> kept;
    kept.reserve(local.size() + remote.size());
    QHash<QString, size_t> positions;
    for (const T &element : local) {
        if (!outlives(element, deleted) || positions.contains(element.id))
            continue;
        positions.insert(element.id, kept.size());
        kept.push_back(element);
    }
    for (const T &element : remote) {
        if (!outlives(element, deleted))
            continue;
        const auto position = positions.constFind(element.id);
        if (position == positions.cend()) {
            positions.insert(element.id, kept.size());
            kept.push_back(element);
        } else if (prefer) {
            T &slot = kept[*position];
            slot = T(prefer(slot, element));
        }
    }
    return kept;
}

/** The element with the larger `updatedAt`; the kept one on equal times. */
template<typename T>
[[nodiscard]] const T &newer(const T &kept, const T &incoming)
{
    return kept.updatedAt >= incoming.updatedAt ? kept : incoming;
}

/**
 * The merged library: waypoints, lists and zone lists keep the local version of a shared id,
 * route plans and zones the newer; default lists are restored, waypoints and zones of unknown
 * lists move to "default", and the local active waypoint wins. All five collections present.
 */
[[nodiscard]] WaypointsSyncDocument waypoints(const WaypointsSyncDocument &local,
                                              const WaypointsSyncDocument &remote);

/** The merged routes: local version of a shared id, newest `createdAt` first, at most 40. */
[[nodiscard]] NavigationRoutesSyncDocument routes(const NavigationRoutesSyncDocument &local,
                                                  const NavigationRoutesSyncDocument &remote);

/**
 * The local elements, each one that is unchanged since `base` while `remote` changed it
 * replaced by the remote version; `equal` compares two versions of an element. Elements
 * changed on both sides, or missing from `base` or `remote`, stay local.
 */
template<typename T>
[[nodiscard]] std::vector<T> withRemoteChanges(std::vector<T> local, const std::vector<T> &remote,
                                               const std::vector<T> &base,
                                               const std::function<bool(const T &, const T &)> &equal)
{
    QHash<QString, const T *> baseById;
    QHash<QString, const T *> remoteById;
    // The first element of an id counts, as in unite().
    for (const T &element : base) {
        if (!baseById.contains(element.id))
            baseById.insert(element.id, &element);
    }
    for (const T &element : remote) {
        if (!remoteById.contains(element.id))
            remoteById.insert(element.id, &element);
    }
    for (T &element : local) {
        const T *before = baseById.value(element.id);
        const T *theirs = remoteById.value(element.id);
        if (before && theirs && equal(element, *before) && !equal(*theirs, *before))
            element = *theirs;
    }
    return local;
}

/**
 * The three-way merge: `base` is the server's document as this device last reconciled it.
 * An element that only the server changed since then takes the server's version, so a stale
 * local copy never undoes another device's edit; the active waypoint follows the server's
 * choice unless it changed locally. Without a base it is the two-way merge above.
 */
[[nodiscard]] WaypointsSyncDocument waypoints(const WaypointsSyncDocument &local, const WaypointsSyncDocument &remote,
                                              const std::optional<WaypointsSyncDocument> &base);
[[nodiscard]] NavigationRoutesSyncDocument routes(const NavigationRoutesSyncDocument &local,
                                                  const NavigationRoutesSyncDocument &remote,
                                                  const std::optional<NavigationRoutesSyncDocument> &base);

/**
 * True when both encode to the same compact JSON with sorted keys: array order and every
 * field count, map order does not; two values that both fail to encode are the same.
 */
template<JSONEncode::Record T>
[[nodiscard]] bool same(const T &a, const T &b)
{
    // The writer sorts object keys and gives "null" for a tree it cannot write, so two
    // failures compare equal and one failure never equals a document.
    return a.toJSON().data() == b.toJSON().data();
}

} // namespace NavSyncMerge
