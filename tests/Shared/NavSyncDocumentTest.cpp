/*
 * Feeds small hand-written JSON texts to the decoder for the waypoint and route sync documents,
 * then checks what is kept, dropped or refused. A bad tombstone or route entry is left out and the
 * rest still decodes, while a missing or mistyped required member makes the whole decode throw.
 * The later tests go the other way, pinning the encoded text and the comparison that the merge
 * code offers on top of it.
 */
#include "Shared/NavSyncMerge.h"
#include "Shared/NavigationRoutesSyncDocument.h"
#include "Shared/WaypointsSyncDocument.h"

#include "Core/JSONDecode.h"

#include <gtest/gtest.h>

#include <string>

using namespace Qt::StringLiterals;

namespace {

template<typename T>
T read(const QByteArray &json)
{
    return JSONDecode::record<T>(json);
}

// Both arrays have to be present even when empty: a library without "lists" is refused further
// down.
const QByteArray kLibrary = R"({"waypoints":[],"lists":[]})";

// The index becomes the id, so routeJSON(3, 7) yields id "r3" with createdAt 7 and a single
// waypoint.
QByteArray routeJSON(int index, qint64 createdAt)
{
    return R"({"id":"r)" + QByteArray::number(index) + R"(","name":"n","createdAt":)" + QByteArray::number(createdAt) +
           R"(,"waypoints":[{"lat":1,"lng":2}]})";
}

struct DeletedCase
{
    std::string name;
    QByteArray deleted; // the member's text, or empty for no member
    TombstoneMap expected;
    // GoogleTest finds this by argument-dependent lookup and prints the row's name in failures
    // instead of the raw struct.
    friend void PrintTo(const DeletedCase &c, std::ostream *os) { *os << c.name; }
};

class DeletedDecodeTest : public ::testing::TestWithParam<DeletedCase>
{
};

TEST_P(DeletedDecodeTest, ReadsUsableTombstonesOnly)
{
    // The leading comma lets the member follow the required one: "null" becomes ,"deleted":null
    // while empty text adds nothing, leaving valid JSON either way.
    const QByteArray member = GetParam().deleted.isEmpty() ? QByteArray() : R"(,"deleted":)" + GetParam().deleted;
    EXPECT_EQ(read<WaypointsSyncDocument>(R"({"library":)" + kLibrary + member + "}").deleted,
              GetParam().expected);
    EXPECT_EQ(read<NavigationRoutesSyncDocument>(R"({"routes":[])" + member + "}").deleted,
              GetParam().expected);
}

// Numbers are adjusted where possible (12.9 to 12, -5 to 0), but 1e30 does not fit a qint64 and is
// dropped like a non-number. Row names become test names, so they must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Rows, DeletedDecodeTest,
    ::testing::Values(DeletedCase{"Missing", "", {}}, DeletedCase{"Null", "null", {}},
                      DeletedCase{"NotAnObject", "[1,2]", {}},
                      DeletedCase{"Integers", R"({"a":1700000000123,"b":0})", {{u"a"_s, 1700000000123}, {u"b"_s, 0}}},
                      DeletedCase{"FractionTruncated", R"({"a":12.9})", {{u"a"_s, 12}}},
                      DeletedCase{"NegativeBecomesZero", R"({"a":-5})", {{u"a"_s, 0}}},
                      DeletedCase{"UnusableValuesDropped",
                                  R"({"t":"12","b":true,"n":null,"o":{},"l":[1],"big":1e30,"ok":3})", {{u"ok"_s, 3}}}),
    [](const auto &info) { return info.param.name; });

TEST(NavSyncDocumentTest, ManyTombstonesKeepTheNewestFiveHundred)
{
    QByteArray deleted = "{";
    // Times run from 1000 to 1500, one entry over the limit, so id0 is the single oldest and the
    // one to go.
    for (int i = 0; i < 501; ++i)
        deleted += QByteArray(i ? "," : "") + R"("id)" + QByteArray::number(i) + R"(":)" + QByteArray::number(1000 + i);
    deleted += "}";
    const auto document =
        read<WaypointsSyncDocument>(R"({"library":)" + kLibrary + R"(,"deleted":)" + deleted + "}");
    EXPECT_EQ(document.deleted.size(), 500u);
    EXPECT_FALSE(document.deleted.count(u"id0"_s));
}

TEST(NavSyncDocumentTest, ADocumentNeedsItsRequiredMember)
{
    EXPECT_THROW(read<WaypointsSyncDocument>(R"({"deleted":{}})"), JSONDecodeError);
    EXPECT_THROW(read<WaypointsSyncDocument>(R"({"library":{"waypoints":[]}})"), JSONDecodeError);
    EXPECT_THROW(read<WaypointsSyncDocument>("null"), JSONDecodeError);
    EXPECT_THROW(read<NavigationRoutesSyncDocument>(R"({"deleted":{}})"), JSONDecodeError);
    EXPECT_THROW(read<NavigationRoutesSyncDocument>(R"({"routes":{}})"), JSONDecodeError);
    EXPECT_THROW(read<NavigationRoutesSyncDocument>("[]"), JSONDecodeError);
}

TEST(NavSyncDocumentTest, RoutesSkipUnreadableOnesAndKeepTheFirstForty)
{
    QByteArray routes;
    // Creation times rise with the index, so keeping r0 to r39 shows that decoding cuts by
    // position, not by newest time.
    for (int i = 0; i < 45; ++i)
        routes += routeJSON(i, i) + ",";
    routes += R"({"id":"broken"})";
    const auto document = read<NavigationRoutesSyncDocument>(R"({"routes":[)" + routes + "]}");
    ASSERT_EQ(document.routes.size(), 40u);
    EXPECT_EQ(document.routes.front().id, u"r0"_s);
    EXPECT_EQ(document.routes.back().id, u"r39"_s);
}

TEST(NavSyncDocumentTest, BothKeysAreAlwaysWritten)
{
    const QByteArray waypoints = WaypointsSyncDocument{}.toJSON().data();
    EXPECT_TRUE(waypoints.contains(R"("deleted":{})"));
    EXPECT_TRUE(waypoints.contains(R"("library":{)"));
    EXPECT_EQ(NavigationRoutesSyncDocument{}.toJSON().data(), R"({"deleted":{},"routes":[]})");
    const NavigationRoutesSyncDocument withTime{{}, {{u"a"_s, 1700000000123}}};
    EXPECT_EQ(withTime.toJSON().data(), R"({"deleted":{"a":1700000000123},"routes":[]})");
}

TEST(NavSyncDocumentTest, SameComparesEncodingsNotInsertionOrder)
{
    TombstoneMap first;
    first[u"b"_s] = 2;
    first[u"a"_s] = 1;
    TombstoneMap second;
    second[u"a"_s] = 1;
    second[u"b"_s] = 2;
    EXPECT_TRUE(NavSyncMerge::same(WaypointsSyncDocument{{}, first}, WaypointsSyncDocument{{}, second}));

    SavedWaypoint a;
    a.id = u"a"_s;
    SavedWaypoint b;
    b.id = u"b"_s;
    WaypointsSyncDocument ab;
    ab.library.waypoints = {a, b};
    WaypointsSyncDocument ba;
    ba.library.waypoints = {b, a};
    EXPECT_FALSE(NavSyncMerge::same(ab, ba));

    // The merge always fills in these three optional members, so even merging this document with
    // itself gives a different encoding.
    WaypointsSyncDocument absent;
    absent.library.routes.reset();
    absent.library.zones.reset();
    absent.library.zoneLists.reset();
    EXPECT_FALSE(NavSyncMerge::same(NavSyncMerge::waypoints(absent, absent), absent));
}

} // namespace
