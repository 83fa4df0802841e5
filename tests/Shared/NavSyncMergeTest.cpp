/*
 * Feeds hand-built local and remote documents to NavSyncMerge and checks which elements, order and
 * tombstones come out. Small builders make elements that differ only in the fields a test cares
 * about, and the helpers below them reduce a merged library to ids that can be compared. Arguments
 * go local first, then remote, then an optional base; swapping the first two can change the
 * result, because ties go to the local side. Plans, zones and navigation routes carry a time that
 * is weighed against deletions, while waypoints are settled by side, or by the base when one is
 * given. Times are plain small integers, so no clock is involved.
 */
#include "Shared/NavSyncMerge.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace Qt::StringLiterals;

namespace {

// The list id is that of the default list, so a test that is not about lists does not see its
// waypoints moved to another one.
SavedWaypoint waypoint(const QString &id, const QString &name = u"w"_s, bool active = false,
                       const QString &listId = u"default"_s)
{
    SavedWaypoint w;
    w.id = id;
    w.name = name;
    w.active = active;
    w.listId = listId;
    return w;
}

WaypointRoutePlan plan(const QString &id, qint64 updatedAt, const QString &name = u"plan"_s)
{
    WaypointRoutePlan p;
    p.id = id;
    p.name = name;
    p.updatedAt = updatedAt;
    return p;
}

// The time goes into the name as well, so versions from 100 and 200 differ in content ("zone 100",
// "zone 200"), while two versions with the same time are identical.
ExclusionZone zone(const QString &id, qint64 updatedAt, const QString &listId = u"default"_s)
{
    ExclusionZone z;
    z.id = id;
    z.name = u"zone "_s + QString::number(updatedAt);
    z.listId = listId;
    z.points = {{0, 0}, {0, 1}, {1, 1}};
    z.updatedAt = updatedAt;
    return z;
}

// createdAt serves both as the sort key and as the time compared with a deletion. The single blank
// waypoint keeps the route from being empty.
ActiveNavigationRoute route(const QString &id, qint64 createdAt, const QString &name = u"route"_s)
{
    ActiveNavigationRoute r;
    r.id = id;
    r.name = name;
    r.createdAt = createdAt;
    r.waypoints = {NavigationRouteWaypoint{}};
    return r;
}

WaypointsSyncDocument document(std::vector<SavedWaypoint> waypoints, TombstoneMap deleted = {})
{
    WaypointsSyncDocument d;
    d.library.waypoints = std::move(waypoints);
    d.deleted = std::move(deleted);
    return d;
}

// Keeps the order of the elements, so comparing the result checks positions as well as membership.
std::vector<QString> ids(const auto &elements)
{
    std::vector<QString> out;
    for (const auto &element : elements)
        out.push_back(element.id);
    return out;
}

// Stops at the first marked waypoint and so cannot notice a second one; a test that needs exactly
// one must count them itself.
std::optional<QString> activeId(const WaypointLibrary &library)
{
    for (const SavedWaypoint &w : library.waypoints) {
        if (w.active)
            return w.id;
    }
    return std::nullopt;
}

TEST(NavSyncMergeTest, TombstonesKeepTheNewestTimePerId)
{
    // For "a" the larger of 5 and 9 stays; "b" stands in one map only and is taken over with its
    // 3.
    const TombstoneMap merged = NavSyncMerge::merge({{{u"a"_s, 5}}, {{u"a"_s, 9}, {u"b"_s, 3}}});
    EXPECT_EQ(merged, (TombstoneMap{{u"a"_s, 9}, {u"b"_s, 3}}));
    // A negative time is raised to 0, even when there is only one map and nothing to compare it
    // with.
    EXPECT_EQ(NavSyncMerge::merge({{{u"a"_s, -4}}}), (TombstoneMap{{u"a"_s, 0}}));
}

TEST(NavSyncMergeTest, ADeletionBeatsAnEditOfAnElementWithoutChangeTime)
{
    // A waypoint has no time to set against the deletion at 100, so the local edit of "a" is lost.
    // The tombstone must stay in the result, or a device still holding "a" would bring it back at
    // its next merge.
    const auto local = document({waypoint(u"a"_s, u"edited"_s), waypoint(u"b"_s)});
    const auto remote = document({waypoint(u"b"_s)}, {{u"a"_s, 100}});
    const WaypointsSyncDocument merged = NavSyncMerge::waypoints(local, remote);
    EXPECT_EQ(ids(merged.library.waypoints), std::vector<QString>{u"b"_s});
    EXPECT_EQ(merged.deleted.at(u"a"_s), 100);
}

TEST(NavSyncMergeTest, AWaypointEditedOnBothSidesKeepsTheLocalVersion)
{
    // Without a base the merge cannot tell who edited "a", so the local version stays. The remote
    // side lists "z" first, yet it ends up last: local elements keep their places and remote-only
    // ones follow.
    const auto merged = NavSyncMerge::waypoints(document({waypoint(u"a"_s, u"mine"_s)}),
                                                document({waypoint(u"z"_s), waypoint(u"a"_s, u"theirs"_s)}));
    EXPECT_EQ(ids(merged.library.waypoints), (std::vector<QString>{u"a"_s, u"z"_s}));
    EXPECT_EQ(merged.library.waypoints[0].name, u"mine"_s);
}

struct NewerCase
{
    std::string name;
    qint64 local;
    qint64 remote;
    // The expected updatedAt. The test also derives the expected name from it: equal to local
    // means the local version, so a tie counts as local.
    qint64 kept;
    friend void PrintTo(const NewerCase &c, std::ostream *os) { *os << c.name; }
};

class NewerWinsTest : public ::testing::TestWithParam<NewerCase>
{
};

TEST_P(NewerWinsTest, PlansAndZonesKeepTheNewerAtTheLocalPosition)
{
    WaypointsSyncDocument local;
    // The second plan and zone are the same on both sides but stand in reverse order remotely,
    // which shows that a newer remote version is put in the local place instead of bringing its
    // own position along.
    local.library.routes = std::vector{plan(u"p"_s, GetParam().local, u"local"_s), plan(u"q"_s, 1)};
    local.library.zones = std::vector{zone(u"z"_s, GetParam().local), zone(u"y"_s, 1)};
    WaypointsSyncDocument remote;
    remote.library.routes = std::vector{plan(u"q"_s, 1), plan(u"p"_s, GetParam().remote, u"remote"_s)};
    remote.library.zones = std::vector{zone(u"y"_s, 1), zone(u"z"_s, GetParam().remote)};

    const WaypointLibrary merged = NavSyncMerge::waypoints(local, remote).library;
    ASSERT_EQ(ids(*merged.routes), (std::vector<QString>{u"p"_s, u"q"_s}));
    EXPECT_EQ(merged.routes->front().updatedAt, GetParam().kept);
    // With 100 against 200 the kept time is not the local one, so "remote" is expected; with 100
    // on both sides it is "local". Only the plan can show who won a tie, since two zones of equal
    // time are identical.
    EXPECT_EQ(merged.routes->front().name, GetParam().kept == GetParam().local ? u"local"_s : u"remote"_s);
    ASSERT_EQ(ids(*merged.zones), (std::vector<QString>{u"z"_s, u"y"_s}));
    EXPECT_EQ(merged.zones->front().updatedAt, GetParam().kept);
}

INSTANTIATE_TEST_SUITE_P(Rows, NewerWinsTest,
                         ::testing::Values(NewerCase{"RemoteNewer", 100, 200, 200},
                                           NewerCase{"LocalNewer", 300, 200, 300},
                                           NewerCase{"EqualKeepsLocal", 100, 100, 100}),
                         [](const auto &info) { return info.param.name; });

struct ReAddCase
{
    std::string name;
    qint64 changedAt;
    qint64 deletedAt;
    bool survives;
    friend void PrintTo(const ReAddCase &c, std::ostream *os) { *os << c.name; }
};

class TombstoneAgeTest : public ::testing::TestWithParam<ReAddCase>
{
};

// A deletion made after (or at) an element's last change removes it; an element changed
// after its deletion (re-added under the same id, or edited on the other side) stays, from
// whichever side the tombstone and the element come.
TEST_P(TombstoneAgeTest, PlansZonesAndRoutesWeighTheirChangeAgainstTheDeletion)
{
    const ReAddCase &c = GetParam();
    const TombstoneMap deleted{{u"x"_s, c.deletedAt}};
    // The outcome must depend on the two times alone, so each row runs with the element on either
    // side.
    for (const bool elementIsLocal : {true, false}) {
        WaypointsSyncDocument withElement;
        withElement.library.routes = std::vector{plan(u"x"_s, c.changedAt)};
        withElement.library.zones = std::vector{zone(u"x"_s, c.changedAt)};
        WaypointsSyncDocument withTombstone;
        withTombstone.deleted = deleted;
        const auto merged = elementIsLocal ? NavSyncMerge::waypoints(withElement, withTombstone)
                                           : NavSyncMerge::waypoints(withTombstone, withElement);
        // The optional must hold a value even when the deletion empties it, because it is
        // dereferenced here.
        EXPECT_EQ(merged.library.routes->size(), c.survives ? 1u : 0u) << "element local: " << elementIsLocal;
        EXPECT_EQ(merged.library.zones->size(), c.survives ? 1u : 0u) << "element local: " << elementIsLocal;
        // The tombstone stays with its own time even when the element outlives it, as with 300
        // against 200.
        EXPECT_EQ(merged.deleted, deleted);

        // A navigation route has no updatedAt here, so its creation time takes the part of the
        // last change.
        const NavigationRoutesSyncDocument routes{{route(u"x"_s, c.changedAt)}, {}};
        const NavigationRoutesSyncDocument routeTombstone{{}, deleted};
        const auto mergedRoutes = elementIsLocal ? NavSyncMerge::routes(routes, routeTombstone)
                                                 : NavSyncMerge::routes(routeTombstone, routes);
        EXPECT_EQ(mergedRoutes.routes.size(), c.survives ? 1u : 0u) << "element local: " << elementIsLocal;
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, TombstoneAgeTest,
                         ::testing::Values(ReAddCase{"DeletedAfterChange", 100, 200, false},
                                           ReAddCase{"DeletedAtChange", 200, 200, false},
                                           ReAddCase{"ChangedAfterDeletion", 300, 200, true}),
                         [](const auto &info) { return info.param.name; });

TEST(NavSyncMergeTest, AnOlderCopyDoesNotComeBackBesideANewerReAdd)
{
    WaypointsSyncDocument local; // re-added after the deletion
    local.library.routes = std::vector{plan(u"x"_s, 300, u"new"_s)};
    local.deleted = {{u"x"_s, 200}};
    WaypointsSyncDocument remote; // still holds the copy from before the deletion
    remote.library.routes = std::vector{plan(u"x"_s, 100, u"old"_s)};
    // The copy from 300 is newer than both the tombstone (200) and the old copy (100), so it alone
    // remains. Merging in both directions shows that the two devices reach the same result.
    const auto mergedHere = NavSyncMerge::waypoints(local, remote);
    const auto mergedThere = NavSyncMerge::waypoints(remote, local);
    for (const auto &merged : {mergedHere, mergedThere}) {
        ASSERT_EQ(merged.library.routes->size(), 1u);
        EXPECT_EQ(merged.library.routes->front().name, u"new"_s);
    }
}

TEST(NavSyncMergeTest, ElementsOfUnknownListsMoveToDefault)
{
    WaypointsSyncDocument local;
    local.library.lists.push_back({u"l"_s, u"L"_s, true});
    local.library.waypoints = {waypoint(u"a"_s, u"a"_s, false, u"l"_s)};
    // Covers a list that neither side has, while the waypoint's list "l" exists locally and is
    // removed by the remote tombstone.
    local.library.zones = std::vector{zone(u"z"_s, 1, u"nowhere"_s)};
    WaypointsSyncDocument remote;
    remote.deleted = {{u"l"_s, 5}};
    const WaypointLibrary merged = NavSyncMerge::waypoints(local, remote).library;
    EXPECT_EQ(ids(merged.lists), std::vector<QString>{u"default"_s});
    EXPECT_EQ(merged.waypoints[0].listId, u"default"_s);
    EXPECT_EQ(merged.zones->front().listId, u"default"_s);
}

TEST(NavSyncMergeTest, MissingOrDeletedDefaultListsAreRestoredFirst)
{
    WaypointsSyncDocument local;
    // Assigning the whole vector drops the default list, unlike the push_back in the test above,
    // so the merge has to put it back.
    local.library.lists = {{u"l"_s, u"L"_s, true}};
    local.library.zoneLists = std::vector<ZoneList>{{u"k"_s, u"K"_s, true}};
    WaypointsSyncDocument remote;
    remote.library.lists = {{u"m"_s, u"M"_s, true}};
    // One side without zone lists must not cost the other side its own, nor the default list.
    remote.library.zoneLists.reset();
    WaypointLibrary merged = NavSyncMerge::waypoints(local, remote).library;
    EXPECT_EQ(merged.lists, (std::vector<WaypointList>{WaypointLibrary::defaultList(), {u"l"_s, u"L"_s, true},
                                                       {u"m"_s, u"M"_s, true}}));
    EXPECT_EQ(ids(*merged.zoneLists), (std::vector<QString>{u"default"_s, u"k"_s}));

    WaypointsSyncDocument renamed;
    renamed.library.lists = {{u"l"_s, u"L"_s, true}, {u"default"_s, u"Renamed"_s, false}};
    WaypointsSyncDocument deleting;
    // Deleting the default list cannot remove it, but it does discard the local version: the name
    // "Renamed" and its false flag give way to defaultList(), which moves from second to first
    // place.
    deleting.deleted = {{u"default"_s, 1}};
    merged = NavSyncMerge::waypoints(renamed, deleting).library;
    EXPECT_EQ(merged.lists, (std::vector<WaypointList>{WaypointLibrary::defaultList(), {u"l"_s, u"L"_s, true}}));
}

struct ActiveCase
{
    std::string name;
    std::vector<SavedWaypoint> local;
    std::vector<SavedWaypoint> remote;
    TombstoneMap remoteDeleted;
    std::optional<QString> active;
    friend void PrintTo(const ActiveCase &c, std::ostream *os) { *os << c.name; }
};

class ActiveWaypointTest : public ::testing::TestWithParam<ActiveCase>
{
};

TEST_P(ActiveWaypointTest, ChoosesOneActiveWaypoint)
{
    const auto merged = NavSyncMerge::waypoints(document(GetParam().local),
                                                document(GetParam().remote, GetParam().remoteDeleted));
    EXPECT_EQ(activeId(merged.library), GetParam().active);
    // activeId() would hide a second mark, so the marks are counted separately; zero is allowed,
    // as some rows expect none.
    const auto count = std::count_if(merged.library.waypoints.begin(), merged.library.waypoints.end(),
                                     [](const SavedWaypoint &w) { return w.active; });
    EXPECT_LE(count, 1);
}

// Fills the name argument so that the rows can reach the active flag behind it; being equal
// everywhere, it plays no part in the outcome.
const QString kW = u"w"_s;

// In the fallback row the tombstone removes "a" and leaves "c", then "b"; "c" carries no mark, so
// the remote mark on "b" counts. In the shared row the local version of "a" is kept whole,
// including its unset mark, so no waypoint is active although the remote side had one.
INSTANTIATE_TEST_SUITE_P(
    Rows, ActiveWaypointTest,
    ::testing::Values(
        ActiveCase{"LocalActiveWins", {waypoint(u"a"_s, kW, true)}, {waypoint(u"b"_s, kW, true)}, {}, u"a"_s},
        ActiveCase{"LocalActiveDeletedFallsBackToMergedOrder",
                   {waypoint(u"a"_s, kW, true), waypoint(u"c"_s)},
                   {waypoint(u"b"_s, kW, true)},
                   {{u"a"_s, 1}},
                   u"b"_s},
        ActiveCase{"LocalActiveDeletedNoneLeft", {waypoint(u"a"_s, kW, true)}, {waypoint(u"b"_s)}, {{u"a"_s, 1}},
                   std::nullopt},
        ActiveCase{"RemoteMarkOnSharedWaypointLosesToLocalVersion",
                   {waypoint(u"a"_s)},
                   {waypoint(u"a"_s, kW, true)},
                   {},
                   std::nullopt},
        ActiveCase{"RemoteOnlyActiveWaypointBecomesActive", {waypoint(u"a"_s)}, {waypoint(u"b"_s, kW, true)}, {},
                   u"b"_s}),
    [](const auto &info) { return info.param.name; });

TEST(NavSyncMergeTest, RoutesKeepTheFortyNewestLocalFirstOnTies)
{
    NavigationRoutesSyncDocument local;
    NavigationRoutesSyncDocument remote;
    // Local routes get the even times 0 to 58 and remote ones the odd times 1 to 59. Of these 60
    // the newest 40 run from 59 (r29) down to 20 (l10), so the cut falls across both sides.
    for (int i = 0; i < 30; ++i) {
        local.routes.push_back(route(u"l"_s + QString::number(i), 2 * i));
        remote.routes.push_back(route(u"r"_s + QString::number(i), 2 * i + 1));
    }
    const auto merged = NavSyncMerge::routes(local, remote);
    ASSERT_EQ(merged.routes.size(), 40u);
    EXPECT_EQ(merged.routes.front().id, u"r29"_s);
    EXPECT_EQ(merged.routes.back().createdAt, 20);

    const auto tie = NavSyncMerge::routes({{route(u"l"_s, 7)}, {}}, {{route(u"r"_s, 7)}, {}});
    EXPECT_EQ(ids(tie.routes), (std::vector<QString>{u"l"_s, u"r"_s}));
    // The remote route has the later time, 9 against 7, but the local version stays: unlike plans
    // and zones, routes present on both sides are not decided by their time.
    const auto shared =
        NavSyncMerge::routes({{route(u"x"_s, 7, u"mine"_s)}, {}}, {{route(u"x"_s, 9, u"theirs"_s)}, {}});
    ASSERT_EQ(shared.routes.size(), 1u);
    EXPECT_EQ(shared.routes[0].name, u"mine"_s);
}

// The three-way merge of one element that stands in the base, by what each side did to its name:
// the server's version comes in only where this device left the element as it was.
struct ThreeWayCase
{
    std::string name;
    std::optional<QString> base; // none: the element is not in the base
    QString local;
    QString remote;
    QString kept;
    friend void PrintTo(const ThreeWayCase &c, std::ostream *os) { *os << c.name; }
};

class ThreeWayTest : public ::testing::TestWithParam<ThreeWayCase> {};

TEST_P(ThreeWayTest, TakesTheServersEditOnlyOverAnUntouchedLocalCopy)
{
    const ThreeWayCase &c = GetParam();
    // Both branches pass a base. A row without a base name gets an empty document, which means a
    // known base that lacks the element, not a merge without a base.
    const std::optional<WaypointsSyncDocument> base =
        c.base ? std::optional(document({waypoint(u"a"_s, *c.base)})) : std::optional(document({}));
    const WaypointsSyncDocument merged =
        NavSyncMerge::waypoints(document({waypoint(u"a"_s, c.local)}), document({waypoint(u"a"_s, c.remote)}), base);
    ASSERT_EQ(ids(merged.library.waypoints), std::vector<QString>{u"a"_s});
    EXPECT_EQ(merged.library.waypoints[0].name, c.kept);

    // The same rule is checked on routes. The time is 5 in every version, so it cannot influence
    // the choice.
    NavigationRoutesSyncDocument baseRoutes;
    if (c.base)
        baseRoutes.routes = {route(u"r"_s, 5, *c.base)};
    const NavigationRoutesSyncDocument routes = NavSyncMerge::routes({{route(u"r"_s, 5, c.local)}, {}},
                                                                     {{route(u"r"_s, 5, c.remote)}, {}}, baseRoutes);
    ASSERT_EQ(ids(routes.routes), std::vector<QString>{u"r"_s});
    EXPECT_EQ(routes.routes[0].name, c.kept);
}

// The remote name wins only if the local one equals the base: old, old, theirs gives theirs, but
// old, mine, theirs gives mine. An element missing from the base cannot be shown to be untouched,
// so the local copy stays.
INSTANTIATE_TEST_SUITE_P(
    Rows, ThreeWayTest,
    ::testing::Values(ThreeWayCase{"OnlyTheServerChangedIt", u"old"_s, u"old"_s, u"theirs"_s, u"theirs"_s},
                      ThreeWayCase{"OnlyThisDeviceChangedIt", u"old"_s, u"mine"_s, u"old"_s, u"mine"_s},
                      ThreeWayCase{"BothChangedItTheLocalEditStays", u"old"_s, u"mine"_s, u"theirs"_s, u"mine"_s},
                      ThreeWayCase{"NotInTheBaseTheLocalCopyStays", std::nullopt, u"mine"_s, u"theirs"_s, u"mine"_s}),
    [](const auto &info) { return info.param.name; });

} // namespace
