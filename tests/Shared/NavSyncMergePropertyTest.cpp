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

// The reference merge below is written from the merge rules alone, without the production
// helpers, so that the properties and the full comparison check the merge against something
// other than itself.

// When an element last changed, as weighed against its tombstone: route plans and zones by
// their edit time, active routes by their creation; the other kinds carry no such time, so
// any tombstone deletes them.
std::optional<qint64> changeTime(const SavedWaypoint &) { return std::nullopt; }
std::optional<qint64> changeTime(const WaypointList &) { return std::nullopt; }
std::optional<qint64> changeTime(const ZoneList &) { return std::nullopt; }
std::optional<qint64> changeTime(const WaypointRoutePlan &plan) { return plan.updatedAt; }
std::optional<qint64> changeTime(const ExclusionZone &zone) { return zone.updatedAt; }
std::optional<qint64> changeTime(const ActiveNavigationRoute &route) { return route.createdAt; }

// A deletion at or after the element's last change wins; only a strictly later change survives it.
template<typename T>
bool survivesDeletion(const T &element, const TombstoneMap &deleted)
{
    if (!deleted.count(element.id))
        return true;
    const std::optional<qint64> changed = changeTime(element);
    return changed.has_value() && *changed > deleted.at(element.id);
}

template<typename T>
const T &keepLocal(const T &kept, const T &)
{
    return kept;
}

template<typename T>
const T &keepNewer(const T &kept, const T &incoming)
{
    return incoming.updatedAt > kept.updatedAt ? incoming : kept;
}

// Local survivors first (the first of a repeated id), then the remote survivors not seen yet;
// a remote version of a kept id replaces it in place when `pick` chooses it.
template<typename T, typename Pick>
std::vector<T> referenceUnion(const std::vector<T> &local, const std::vector<T> &remote, const TombstoneMap &deleted,
                              Pick pick)
{
    std::vector<T> result;
    const auto findId = [&](const QString &id) {
        return std::find_if(result.begin(), result.end(), [&](const T &element) { return element.id == id; });
    };
    for (const T &element : local) {
        if (survivesDeletion(element, deleted) && findId(element.id) == result.end())
            result.push_back(element);
    }
    for (const T &element : remote) {
        if (!survivesDeletion(element, deleted))
            continue;
        if (const auto kept = findId(element.id); kept != result.end())
            *kept = T(pick(*kept, element));
        else
            result.push_back(element);
    }
    return result;
}

// The newest deletion time of each id, never below 0. The generated documents stay far
// below the 500-entry bound, which the tombstone property covers on its own.
TombstoneMap referenceTombstones(const TombstoneMap &a, const TombstoneMap &b)
{
    TombstoneMap result;
    for (const TombstoneMap *map : {&a, &b}) {
        for (const auto &[id, time] : *map)
            result[id] = std::max({result[id], time, qint64(0)});
    }
    EXPECT_LT(result.size(), size_t(500));
    return result;
}

template<typename T>
bool holdsId(const std::vector<T> &elements, const QString &id)
{
    return std::any_of(elements.begin(), elements.end(), [&](const T &element) { return element.id == id; });
}

WaypointsSyncDocument referenceWaypoints(const WaypointsSyncDocument &local, const WaypointsSyncDocument &remote)
{
    const TombstoneMap deleted = referenceTombstones(local.deleted, remote.deleted);
    const WaypointLibrary &mine = local.library;
    const WaypointLibrary &theirs = remote.library;
    const QString fallback = u"default"_s;

    std::vector<WaypointList> lists = referenceUnion(mine.lists, theirs.lists, deleted, keepLocal<WaypointList>);
    if (!holdsId(lists, fallback))
        lists.insert(lists.begin(), WaypointList{fallback, u"Mes waypoints"_s, true});

    std::vector<SavedWaypoint> waypoints =
        referenceUnion(mine.waypoints, theirs.waypoints, deleted, keepLocal<SavedWaypoint>);
    std::optional<QString> active;
    for (const SavedWaypoint &waypoint : mine.waypoints) {
        if (!active && waypoint.active && holdsId(waypoints, waypoint.id))
            active = waypoint.id;
    }
    for (const SavedWaypoint &waypoint : waypoints) {
        if (!active && waypoint.active)
            active = waypoint.id;
    }
    for (SavedWaypoint &waypoint : waypoints) {
        if (!holdsId(lists, waypoint.listId))
            waypoint.listId = fallback;
        waypoint.active = waypoint.id == active;
    }

    std::vector<WaypointRoutePlan> plans = referenceUnion(orEmpty(mine.routes), orEmpty(theirs.routes), deleted,
                                                          keepNewer<WaypointRoutePlan>);
    std::vector<ZoneList> zoneLists =
        referenceUnion(orEmpty(mine.zoneLists), orEmpty(theirs.zoneLists), deleted, keepLocal<ZoneList>);
    if (!holdsId(zoneLists, fallback))
        zoneLists.insert(zoneLists.begin(), ZoneList{fallback, u"Mes zones"_s, true});
    std::vector<ExclusionZone> zones =
        referenceUnion(orEmpty(mine.zones), orEmpty(theirs.zones), deleted, keepNewer<ExclusionZone>);
    for (ExclusionZone &zone : zones) {
        if (!holdsId(zoneLists, zone.listId))
            zone.listId = fallback;
    }

    WaypointLibrary library;
    library.waypoints = std::move(waypoints);
    library.lists = std::move(lists);
    library.routes = std::move(plans);
    library.zones = std::move(zones);
    library.zoneLists = std::move(zoneLists);
    return {std::move(library), deleted};
}

NavigationRoutesSyncDocument referenceRoutes(const NavigationRoutesSyncDocument &local,
                                             const NavigationRoutesSyncDocument &remote)
{
    const TombstoneMap deleted = referenceTombstones(local.deleted, remote.deleted);
    std::vector<ActiveNavigationRoute> routes =
        referenceUnion(local.routes, remote.routes, deleted, keepLocal<ActiveNavigationRoute>);
    std::stable_sort(routes.begin(), routes.end(), [](const auto &a, const auto &b) { return a.createdAt > b.createdAt; });
    if (routes.size() > 40)
        routes.resize(40);
    return {std::move(routes), deleted};
}

template<typename Document>
std::string jsonOf(const Document &document)
{
    return document.toJSON().data().toStdString();
}

// The merge of every generated pair is the reference merge of that pair, whole.
template<typename Document>
void expectMergeMatchesReference(Document (NavDataGenerator::*generateDocument)(),
                                 Document (*merge)(const Document &, const Document &),
                                 Document (*reference)(const Document &, const Document &))
{
    forEachCase([&](NavDataGenerator &generate) {
        const Document local = (generate.*generateDocument)();
        const Document remote = (generate.*generateDocument)();
        const Document merged = merge(local, remote);
        const Document expected = reference(local, remote);
        EXPECT_TRUE(merged == expected) << "merged   " << jsonOf(merged) << "\nexpected " << jsonOf(expected);
    });
}

// The ids of `side` that no tombstone of `deleted` outweighs.
template<typename T>
QSet<QString> survivors(const std::vector<T> &side, const TombstoneMap &deleted)
{
    QSet<QString> ids;
    for (const T &element : side) {
        if (survivesDeletion(element, deleted))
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
            EXPECT_TRUE(survivesDeletion(element, deleted)) << qPrintable(element.id) << " came back";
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

TEST(NavSyncMergePropertyTest, WaypointsMergeMatchesTheReference)
{
    expectMergeMatchesReference(&NavDataGenerator::waypointsDocument, NavSyncMerge::waypoints, referenceWaypoints);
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
            EXPECT_TRUE(survivesDeletion(route, merged.deleted)) << qPrintable(route.id) << " came back";

        // The version each surviving id keeps is its first local one, else its first remote one;
        // every kept version newer than the oldest route in the result is in it.
        std::map<QString, qint64> chosen;
        for (const auto *side : {&local.routes, &remote.routes}) {
            for (const ActiveNavigationRoute &route : *side) {
                if (survivesDeletion(route, merged.deleted))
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

TEST(NavSyncMergePropertyTest, RoutesMergeMatchesTheReference)
{
    expectMergeMatchesReference(&NavDataGenerator::routesDocument, NavSyncMerge::routes, referenceRoutes);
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
