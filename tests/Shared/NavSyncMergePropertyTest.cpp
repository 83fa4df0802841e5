// Properties of the navigation merge over generated documents. Each test runs kCases
// seeded cases; a failure names the seed of its case so it can be replayed alone.

#include "NavDataGenerator.h"

#include "Shared/NavSyncMerge.h"

#include <gtest/gtest.h>

#include <QtCore/QSet>

#include <algorithm>
#include <limits>
#include <map>

using namespace Qt::StringLiterals;

namespace {

constexpr quint64 kCases = 10'000;
constexpr quint64 kFirstSeed = 20'240'601;

template<typename T>
QSet<QString> idsOf(const std::vector<T> &elements)
{
    QSet<QString> ids;
    for (const T &element : elements)
        ids.insert(element.id);
    return ids;
}

template<typename T>
const std::vector<T> &orEmpty(const std::optional<std::vector<T>> &elements)
{
    static const std::vector<T> kEmpty;
    return elements ? *elements : kEmpty;
}

// Runs `check` on kCases seeds and stops at the first failing one, naming it.
template<typename Check>
void forEachCase(Check check)
{
    for (quint64 seed = kFirstSeed; seed < kFirstSeed + kCases; ++seed) {
        NavDataGenerator generate(seed);
        check(generate);
        if (::testing::Test::HasFailure()) {
            ADD_FAILURE() << "failing case: seed " << seed;
            return;
        }
    }
}

// The ids of `side` that no tombstone of `deleted` outweighs.
template<typename T>
QSet<QString> survivors(const std::vector<T> &side, const TombstoneMap &deleted)
{
    QSet<QString> ids;
    for (const T &element : side) {
        if (NavSyncMerge::outlives(element, deleted))
            ids.insert(element.id);
    }
    return ids;
}

// Every merged element carrying a tombstoned id was changed after its deletion, and every
// element of either side changed after its deletion (or never deleted) is in the merge.
template<typename T>
void expectTombstonesRespected(const std::vector<T> &merged, const std::vector<T> &local, const std::vector<T> &remote,
                               const TombstoneMap &deleted, const QString &exempt = {})
{
    for (const T &element : merged) {
        if (element.id != exempt) {
            EXPECT_TRUE(NavSyncMerge::outlives(element, deleted)) << qPrintable(element.id) << " came back";
        }
    }
    const QSet<QString> expected = survivors(local, deleted) + survivors(remote, deleted);
    QSet<QString> mergedIds = idsOf(merged);
    mergedIds.remove(exempt);
    QSet<QString> expectedIds = expected;
    expectedIds.remove(exempt);
    EXPECT_EQ(mergedIds, expectedIds);
}

TEST(NavSyncMergePropertyTest, TombstoneMergeKeepsTheNewestWithinBounds)
{
    int overBound = 0;
    forEachCase([&](NavDataGenerator &generate) {
        const int size = generate.chance(95) ? 20 : 400;
        const TombstoneMap a = generate.manyTombstones(size);
        const TombstoneMap b = generate.manyTombstones(size);
        const TombstoneMap c = generate.manyTombstones(size);
        const TombstoneMap merged = NavSyncMerge::merge({a, b});

        EXPECT_EQ(merged, NavSyncMerge::merge({b, a}));
        EXPECT_EQ(NavSyncMerge::merge({merged, c}), NavSyncMerge::merge({a, b, c}));
        EXPECT_EQ(NavSyncMerge::merge({merged, b}), merged);
        EXPECT_LE(qsizetype(merged.size()), NavSyncMerge::kMaxTombstones);

        TombstoneMap newest = a;
        for (const auto &[id, time] : b)
            newest[id] = std::max(newest.count(id) ? newest[id] : 0, time);
        qint64 oldestKept = std::numeric_limits<qint64>::max();
        for (const auto &[id, time] : merged) {
            EXPECT_EQ(time, std::max<qint64>(newest[id], 0));
            oldestKept = std::min(oldestKept, time);
        }
        for (const auto &[id, time] : newest) {
            if (!merged.count(id)) {
                EXPECT_LE(time, oldestKept) << "forgot " << qPrintable(id) << " before older ones";
            }
        }
        if (newest.size() > size_t(NavSyncMerge::kMaxTombstones)) {
            EXPECT_EQ(qsizetype(merged.size()), NavSyncMerge::kMaxTombstones);
            ++overBound;
        }
    });
    EXPECT_GT(overBound, 50) << "too few generated cases reach the bound";
}

TEST(NavSyncMergePropertyTest, WaypointsMergeHonoursTombstonesAndRepairsTheLibrary)
{
    forEachCase([](NavDataGenerator &generate) {
        const WaypointsSyncDocument local = generate.waypointsDocument();
        const WaypointsSyncDocument remote = generate.waypointsDocument();
        const WaypointsSyncDocument merged = NavSyncMerge::waypoints(local, remote);
        const TombstoneMap &deleted = merged.deleted;
        const WaypointLibrary &mine = local.library;
        const WaypointLibrary &theirs = remote.library;
        const WaypointLibrary &result = merged.library;

        EXPECT_EQ(deleted, NavSyncMerge::merge({local.deleted, remote.deleted}));
        expectTombstonesRespected(result.waypoints, mine.waypoints, theirs.waypoints, deleted);
        expectTombstonesRespected(result.lists, mine.lists, theirs.lists, deleted, u"default"_s);
        ASSERT_TRUE(result.routes && result.zones && result.zoneLists);
        expectTombstonesRespected(*result.routes, orEmpty(mine.routes), orEmpty(theirs.routes), deleted);
        expectTombstonesRespected(*result.zones, orEmpty(mine.zones), orEmpty(theirs.zones), deleted);
        expectTombstonesRespected(*result.zoneLists, orEmpty(mine.zoneLists), orEmpty(theirs.zoneLists), deleted,
                                  u"default"_s);

        // The default lists are always there, and first when they had to be restored.
        const QSet<QString> listIds = idsOf(result.lists);
        const QSet<QString> zoneListIds = idsOf(*result.zoneLists);
        EXPECT_TRUE(listIds.contains(u"default"_s));
        EXPECT_TRUE(zoneListIds.contains(u"default"_s));
        if (deleted.count(u"default"_s)) {
            EXPECT_EQ(result.lists.front(), WaypointLibrary::defaultList());
            EXPECT_EQ(result.zoneLists->front(), WaypointLibrary::defaultZoneList());
        }
        for (const SavedWaypoint &waypoint : result.waypoints)
            EXPECT_TRUE(listIds.contains(waypoint.listId));
        for (const ExclusionZone &zone : *result.zones)
            EXPECT_TRUE(zoneListIds.contains(zone.listId));

        const auto active = std::count_if(result.waypoints.begin(), result.waypoints.end(),
                                          [](const SavedWaypoint &w) { return w.active; });
        EXPECT_LE(active, 1);
        for (const SavedWaypoint &waypoint : mine.waypoints) {
            if (waypoint.active && idsOf(result.waypoints).contains(waypoint.id)) {
                const auto kept = std::find_if(result.waypoints.begin(), result.waypoints.end(),
                                               [&](const SavedWaypoint &w) { return w.id == waypoint.id; });
                EXPECT_TRUE(kept->active) << "the local active waypoint lost its mark";
            }
        }
    });
}

TEST(NavSyncMergePropertyTest, WaypointsMergeIsIdempotent)
{
    forEachCase([](NavDataGenerator &generate) {
        const WaypointsSyncDocument local = generate.waypointsDocument();
        const WaypointsSyncDocument remote = generate.waypointsDocument();
        const WaypointsSyncDocument merged = NavSyncMerge::waypoints(local, remote);
        EXPECT_EQ(NavSyncMerge::waypoints(merged, merged), merged);
        // Syncing the result again with the same server copy changes nothing.
        EXPECT_EQ(NavSyncMerge::waypoints(merged, remote), merged);
        // What is written and read back is what was merged.
        EXPECT_EQ(JSONDecode::record<WaypointsSyncDocument>(merged.toJSON()), merged);
    });
}

TEST(NavSyncMergePropertyTest, WaypointsMergeKeepsTheSameElementsWhicheverSideIsLocal)
{
    forEachCase([](NavDataGenerator &generate) {
        const WaypointsSyncDocument a = generate.waypointsDocument();
        const WaypointsSyncDocument b = generate.waypointsDocument();
        const WaypointsSyncDocument ab = NavSyncMerge::waypoints(a, b);
        const WaypointsSyncDocument ba = NavSyncMerge::waypoints(b, a);
        EXPECT_EQ(ab.deleted, ba.deleted);
        EXPECT_EQ(idsOf(ab.library.waypoints), idsOf(ba.library.waypoints));
        EXPECT_EQ(idsOf(ab.library.lists), idsOf(ba.library.lists));
        EXPECT_EQ(idsOf(*ab.library.zoneLists), idsOf(*ba.library.zoneLists));
        // Plans and zones take the newer version, so both orders agree unless the times tie.
        const auto sameVersions = [](const auto &x, const auto &y) {
            ASSERT_EQ(x.size(), y.size());
            for (const auto &element : x) {
                const auto other = std::find_if(y.begin(), y.end(), [&](const auto &e) { return e.id == element.id; });
                ASSERT_NE(other, y.end());
                EXPECT_EQ(element.updatedAt, other->updatedAt);
            }
        };
        sameVersions(*ab.library.routes, *ba.library.routes);
        sameVersions(*ab.library.zones, *ba.library.zones);
    });
}

TEST(NavSyncMergePropertyTest, RoutesMergeHonoursTombstonesAndBounds)
{
    forEachCase([](NavDataGenerator &generate) {
        const NavigationRoutesSyncDocument local = generate.routesDocument();
        const NavigationRoutesSyncDocument remote = generate.routesDocument();
        const NavigationRoutesSyncDocument merged = NavSyncMerge::routes(local, remote);
        const std::vector<ActiveNavigationRoute> &routes = merged.routes;

        EXPECT_EQ(merged.deleted, NavSyncMerge::merge({local.deleted, remote.deleted}));
        EXPECT_LE(qsizetype(routes.size()), NavigationRoutesSyncDocument::kMaxRoutes);
        EXPECT_TRUE(std::is_sorted(routes.begin(), routes.end(),
                                   [](const auto &a, const auto &b) { return a.createdAt > b.createdAt; }));
        EXPECT_EQ(qsizetype(idsOf(routes).size()), qsizetype(routes.size()));
        for (const ActiveNavigationRoute &route : routes)
            EXPECT_TRUE(NavSyncMerge::outlives(route, merged.deleted)) << qPrintable(route.id) << " came back";

        // The version each surviving id keeps is its first local one, else its first remote one;
        // every kept version newer than the oldest route in the result is in it.
        std::map<QString, qint64> chosen;
        for (const auto *side : {&local.routes, &remote.routes}) {
            for (const ActiveNavigationRoute &route : *side) {
                if (NavSyncMerge::outlives(route, merged.deleted))
                    chosen.try_emplace(route.id, route.createdAt);
            }
        }
        const qint64 oldestKept = routes.empty() ? 0 : routes.back().createdAt;
        const QSet<QString> keptIds = idsOf(routes);
        for (const auto &[id, createdAt] : chosen) {
            const bool mustStay = qsizetype(chosen.size()) <= NavigationRoutesSyncDocument::kMaxRoutes
                || createdAt > oldestKept;
            if (mustStay) {
                EXPECT_TRUE(keptIds.contains(id)) << qPrintable(id) << " was lost";
            }
        }
        for (const ActiveNavigationRoute &route : routes) {
            EXPECT_EQ(route.createdAt, chosen[route.id]) << qPrintable(route.id) << " kept the wrong version";
        }
        EXPECT_EQ(qsizetype(routes.size()), std::min(qsizetype(chosen.size()), NavigationRoutesSyncDocument::kMaxRoutes));
    });
}

TEST(NavSyncMergePropertyTest, RoutesMergeIsIdempotentAndOrderFree)
{
    forEachCase([](NavDataGenerator &generate) {
        const NavigationRoutesSyncDocument local = generate.routesDocument();
        const NavigationRoutesSyncDocument remote = generate.routesDocument();
        const NavigationRoutesSyncDocument merged = NavSyncMerge::routes(local, remote);
        EXPECT_EQ(NavSyncMerge::routes(merged, merged), merged);
        // The local copy of a shared route wins before the cut to 40, so when the two sides
        // hold one id with different creation times, the local copy may be cut where the
        // remote one would have stayed, and the next merge brings the remote one in.
        const auto disagree = std::any_of(remote.routes.begin(), remote.routes.end(), [&](const auto &theirs) {
            return std::any_of(local.routes.begin(), local.routes.end(), [&](const auto &mine) {
                return mine.id == theirs.id && mine.createdAt != theirs.createdAt;
            });
        });
        if (!disagree) {
            EXPECT_EQ(NavSyncMerge::routes(merged, remote), merged);
        }
        EXPECT_EQ(JSONDecode::record<NavigationRoutesSyncDocument>(merged.toJSON()), merged);
        const NavigationRoutesSyncDocument swapped = NavSyncMerge::routes(remote, local);
        EXPECT_EQ(swapped.deleted, merged.deleted);
        if (qsizetype(merged.routes.size()) < NavigationRoutesSyncDocument::kMaxRoutes) {
            EXPECT_EQ(idsOf(swapped.routes), idsOf(merged.routes));
        }
    });
}

} // namespace
