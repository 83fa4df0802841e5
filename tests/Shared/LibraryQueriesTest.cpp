/*
 * Builds small WaypointLibrary values in memory and checks what their queries return: activating a
 * waypoint, removing a list, collecting ids, telling whether there is anything to sync, and
 * filtering by visibility. The helpers below make elements whose name equals their id, so expected
 * results can be written as plain lists of ids. The table-driven tests pair a case struct with a
 * fixture and name each row after the case. The queries return a new value, so a test can compare
 * the result with the library it started from.
 */
#include "Shared/WaypointLibrary.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

using namespace Qt::StringLiterals;

namespace {

SavedWaypoint wp(const QString &id, const QString &listId = u"default"_s, bool visible = true, bool active = false)
{
    SavedWaypoint w;
    w.id = id;
    w.name = id;
    w.listId = listId;
    w.visible = visible;
    w.active = active;
    return w;
}

ExclusionZone exclusionZone(const QString &id, const QString &listId = u"default"_s, bool visible = true)
{
    ExclusionZone z;
    z.id = id;
    z.name = id;
    z.listId = listId;
    z.visible = visible;
    z.points = {{0, 0}, {0, 1}, {1, 1}};
    return z;
}

WaypointRoutePlan routePlan(const QString &id)
{
    WaypointRoutePlan p;
    p.id = id;
    p.name = id;
    return p;
}

// Keeps the order of the elements, so a comparison of two results checks their order as well as
// their membership.
std::vector<QString> elementIds(const auto &elements)
{
    std::vector<QString> out;
    for (const auto &element : elements)
        out.push_back(element.id);
    return out;
}

std::vector<QString> activeIds(const WaypointLibrary &library)
{
    std::vector<QString> out;
    for (const SavedWaypoint &w : library.waypoints) {
        if (w.active)
            out.push_back(w.id);
    }
    return out;
}

// One row: the id given to activating(), and the ids that may be active afterwards. An empty id
// asks for no active waypoint at all.
struct ActivatingCase
{
    std::string name;
    std::optional<QString> id;
    std::vector<QString> active;
    // GoogleTest finds this friend by argument-dependent lookup and prints the row's name in
    // failure messages instead of the raw bytes of the struct.
    friend void PrintTo(const ActivatingCase &c, std::ostream *os) { *os << c.name; }
};

class ActivatingTest : public ::testing::TestWithParam<ActivatingCase>
{
};

TEST_P(ActivatingTest, LeavesOnlyThatWaypointActive)
{
    WaypointLibrary library;
    // "b" starts active, so the rows also prove that the previous active waypoint is cleared and
    // not just that the new one is set.
    library.waypoints = {wp(u"a"_s), wp(u"b"_s, u"default"_s, true, true), wp(u"c"_s)};
    library.routes.reset();
    const WaypointLibrary result = library.activating(GetParam().id);
    EXPECT_EQ(activeIds(result), GetParam().active);
    EXPECT_FALSE(result.routes); // an absent collection stays absent
    EXPECT_EQ(elementIds(result.waypoints), elementIds(library.waypoints));
}

// An unknown id behaves like no id: with "zz" nothing matches, "b" is still cleared, and the
// active list ends up empty.
INSTANTIATE_TEST_SUITE_P(Rows, ActivatingTest,
                         ::testing::Values(ActivatingCase{"NoId", std::nullopt, {}},
                                           ActivatingCase{"UnknownId", u"zz"_s, {}},
                                           ActivatingCase{"OtherWaypoint", u"c"_s, {u"c"_s}},
                                           ActivatingCase{"AlreadyActive", u"b"_s, {u"b"_s}}),
                         [](const auto &info) { return info.param.name; });

TEST(LibraryQueriesTest, ActivatingTheActiveWaypointChangesNothing)
{
    WaypointLibrary library;
    library.waypoints = {wp(u"a"_s), wp(u"b"_s, u"default"_s, true, true)};
    // Compares whole libraries, so a change to any field that takes part in their equality fails
    // here.
    EXPECT_EQ(library.activating(u"b"_s), library);
}

TEST(LibraryQueriesTest, RemovingListMovesItsWaypointsToDefault)
{
    WaypointLibrary library;
    library.lists.push_back({u"l"_s, u"L"_s, true});
    // "a" is hidden, to show that a move keeps visibility, and "c" names a list that does not
    // exist.
    library.waypoints = {wp(u"a"_s, u"l"_s, false), wp(u"b"_s, u"l"_s), wp(u"c"_s, u"orphan"_s)};
    // Dereferenced without a check because a newly built library already holds a zone list
    // collection. Waypoint lists and zone lists are separate sets, so both can use the id "l".
    library.zoneLists->push_back({u"l"_s, u"Zones L"_s, true});

    // Removing "default" is a no-op, and even the orphan "c" keeps its list id.
    EXPECT_EQ(library.removingList(u"default"_s), library);

    const WaypointLibrary removed = library.removingList(u"l"_s);
    EXPECT_EQ(elementIds(removed.lists), std::vector<QString>{u"default"_s});
    EXPECT_EQ(removed.waypoints[0].listId, u"default"_s);
    EXPECT_FALSE(removed.waypoints[0].visible);
    EXPECT_EQ(removed.waypoints[1].listId, u"default"_s);
    EXPECT_EQ(removed.zoneLists, library.zoneLists); // a zone list of the same id stays

    // The id matches no list, so the lists stay as they were, yet the waypoint that names it still
    // moves to "default".
    const WaypointLibrary orphan = library.removingList(u"orphan"_s);
    EXPECT_EQ(orphan.lists, library.lists);
    EXPECT_EQ(orphan.waypoints[2].listId, u"default"_s);
}

TEST(LibraryQueriesTest, AllIdsCountsEachIdOnce)
{
    WaypointLibrary library;
    library.waypoints = {wp(u"w"_s)};
    library.routes = std::vector{routePlan(u"p"_s)};
    library.zones = std::vector{exclusionZone(u"z"_s)};
    // "default" is expected although no list is added here: a new library brings it along. The
    // order does not matter in a QSet.
    EXPECT_EQ(library.allIds(), (QSet<QString>{u"w"_s, u"p"_s, u"z"_s, u"default"_s}));
}

// One row: an edit applied to a new library, and whether the result still counts as empty.
struct EmptyCase
{
    std::string name;
    std::function<void(WaypointLibrary &)> edit;
    bool empty;
    friend void PrintTo(const EmptyCase &c, std::ostream *os) { *os << c.name; }
};

class EmptyForSyncTest : public ::testing::TestWithParam<EmptyCase>
{
};

TEST_P(EmptyForSyncTest, Tells)
{
    WaypointLibrary library;
    GetParam().edit(library);
    EXPECT_EQ(library.isEmptyForSync(), GetParam().empty);
}

// The "default" list never counts as content, even renamed, hidden or missing, and extra zone
// lists do not count either. One waypoint, plan, zone or extra waypoint list is enough to make the
// library non-empty.
INSTANTIATE_TEST_SUITE_P(
    Rows, EmptyForSyncTest,
    ::testing::Values(EmptyCase{"EmptyLibrary", [](WaypointLibrary &) {}, true},
                      EmptyCase{"RenamedHiddenDefault",
                                [](WaypointLibrary &l) { l.lists = {{u"default"_s, u"Autre"_s, false}}; }, true},
                      EmptyCase{"NoListsAtAll", [](WaypointLibrary &l) { l.lists.clear(); }, true},
                      EmptyCase{"OnlyExtraZoneLists",
                                [](WaypointLibrary &l) { l.zoneLists->push_back({u"x"_s, u"X"_s, true}); }, true},
                      EmptyCase{"AbsentCollections",
                                [](WaypointLibrary &l) {
                                    l.routes.reset();
                                    l.zones.reset();
                                },
                                true},
                      EmptyCase{"OneWaypoint", [](WaypointLibrary &l) { l.waypoints = {wp(u"a"_s)}; }, false},
                      EmptyCase{"OnePlan", [](WaypointLibrary &l) { l.routes = std::vector{routePlan(u"p"_s)}; }, false},
                      EmptyCase{"OneZone", [](WaypointLibrary &l) { l.zones = std::vector{exclusionZone(u"z"_s)}; }, false},
                      EmptyCase{"ExtraWaypointList",
                                [](WaypointLibrary &l) { l.lists.push_back({u"l"_s, u"L"_s, true}); }, false}),
    [](const auto &info) { return info.param.name; });

TEST(LibraryQueriesTest, BindingZonesSkipHiddenZonesAndHiddenLists)
{
    WaypointLibrary library;
    library.zoneLists = std::vector<ZoneList>{{u"default"_s, u"Mes zones"_s, true}, {u"off"_s, u"Off"_s, false}};
    // A zone whose list is unknown still binds: "orphan" passes, while "inHidden" fails through
    // its list and "hidden" through its own flag.
    library.zones = std::vector{exclusionZone(u"inHidden"_s, u"off"_s), exclusionZone(u"hidden"_s, u"default"_s, false),
                                exclusionZone(u"orphan"_s, u"nowhere"_s), exclusionZone(u"shown"_s)};
    EXPECT_EQ(elementIds(library.bindingZones()), (std::vector<QString>{u"orphan"_s, u"shown"_s}));
    library.zones.reset();
    EXPECT_TRUE(library.bindingZones().empty());
}

TEST(LibraryQueriesTest, VisibleWaypointsNeedAVisibleList)
{
    WaypointLibrary library;
    library.lists = {{u"default"_s, u"Mes waypoints"_s, true}, {u"off"_s, u"Off"_s, false},
                     {u"twice"_s, u"A"_s, false}, {u"twice"_s, u"B"_s, true}};
    // Here an unknown list hides the waypoint, the opposite of the rule for zones. The id "twice"
    // belongs to one hidden and one visible list, and a single visible one is enough for "shared"
    // to pass.
    library.waypoints = {wp(u"inHidden"_s, u"off"_s), wp(u"hidden"_s, u"default"_s, false),
                         wp(u"orphan"_s, u"nowhere"_s), wp(u"shown"_s), wp(u"shared"_s, u"twice"_s)};
    EXPECT_EQ(elementIds(library.visibleWaypoints()), (std::vector<QString>{u"shown"_s, u"shared"_s}));
}

struct CenterCase
{
    std::string name;
    std::vector<ZonePoint> points;
    ZonePoint center;
    friend void PrintTo(const CenterCase &c, std::ostream *os) { *os << c.name; }
};

class ZoneCenterTest : public ::testing::TestWithParam<CenterCase>
{
};

TEST_P(ZoneCenterTest, IsTheMeanOfTheVertices)
{
    ExclusionZone z;
    z.points = GetParam().points;
    EXPECT_EQ(z.center(), GetParam().center);
}

// The centre is the plain average of the coordinates, repeated vertices included: (0+0+3+0)/4 =
// 0.75 and (0+0+0+4)/4 = 1. Longitudes are not wrapped, so 179 and -179 average to 0. Without
// vertices the result is {0, 0} and not a division by zero.
INSTANTIATE_TEST_SUITE_P(Rows, ZoneCenterTest,
                         ::testing::Values(CenterCase{"Square", {{0, 0}, {0, 2}, {2, 2}, {2, 0}}, {1, 1}},
                                           CenterCase{"RepeatedVertexWeighsTwice", {{0, 0}, {0, 0}, {3, 0}, {0, 4}},
                                                      {0.75, 1}},
                                           CenterCase{"AcrossTheAntimeridian", {{0, 179}, {2, -179}}, {1, 0}},
                                           CenterCase{"NoVertices", {}, {0, 0}}),
                         [](const auto &info) { return info.param.name; });

} // namespace
