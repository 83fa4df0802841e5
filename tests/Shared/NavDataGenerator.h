#pragma once

#include "Shared/NavigationRoutesSyncDocument.h"
#include "Shared/TombstoneMap.h"
#include "Shared/WaypointsSyncDocument.h"

#include <QtCore/QStringList>

#include <random>

/**
 * Seeded random navigation documents for property tests. Ids come from small pools and
 * times from a short range, so two documents share ids, tombstones hit elements and times
 * tie often. Documents look decoded: ids are unique per collection (waypoint lists may
 * repeat), at most one waypoint is active, at most 15 zones and 30 routes.
 */
class NavDataGenerator
{
public:
    explicit NavDataGenerator(quint64 seed);

    [[nodiscard]] WaypointsSyncDocument waypointsDocument();
    [[nodiscard]] NavigationRoutesSyncDocument routesDocument();
    /** Up to `maxEntries` tombstones over `ids`, times mostly in the element time range, a few negative. */
    [[nodiscard]] TombstoneMap tombstones(const QStringList &ids, int maxEntries);
    /** Half to all of `maxEntries` (at most 400) tombstones over four times as many ids of their own, to reach their bound. */
    [[nodiscard]] TombstoneMap manyTombstones(int maxEntries);

    /** True `percent` times in a hundred. */
    [[nodiscard]] bool chance(int percent);

    /** Every id the waypoints documents use; "default" included. */
    [[nodiscard]] static QStringList libraryIds();
    [[nodiscard]] static QStringList routeIds();

    /** Element and tombstone times are drawn from [0, kMaxTime]. */
    static constexpr int kMaxTime = 30;

private:
    [[nodiscard]] int below(int bound);
    [[nodiscard]] QStringList pick(const QStringList &pool, int maxCount);
    [[nodiscard]] qint64 time();
    [[nodiscard]] WaypointLibrary library();
    [[nodiscard]] ActiveNavigationRoute route(const QString &id);

    std::mt19937_64 m_random;
};
