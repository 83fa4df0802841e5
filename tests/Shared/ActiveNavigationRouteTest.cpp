/*
 * Checks how a navigation route is read from JSON, written back and compared. Short texts are
 * decoded through two helpers, one for complete records and one that supplies the required id,
 * name and date so a test can state the members it is about. The cases separate damage that makes
 * the whole route fail, told with the path of the bad member, from damage in optional parts, which
 * are then left absent or given a default. The last tests write a route, read it again and hold
 * equality and hash to agree.
 */
#include "Shared/ActiveNavigationRoute.h"

#include "Core/JSONDecode.h"

#include <gtest/gtest.h>

#include <string>

using namespace Qt::StringLiterals;

namespace {

template<typename T>
T readRoute(const QByteArray &json)
{
    return JSONDecode::record<T>(json);
}

// A waypoint valid by itself, reused wherever a route needs at least one point.
const QByteArray kPoint = R"({"lat":47,"lng":-3,"name":"A","eta":"2024-06-01T10:00:00Z","headingDeg":90,"sogKn":6})";
// Some tests damage this text by replacing exact pieces of it. A change in its spelling would make
// those replacements find nothing and leave the summary valid.
const QByteArray kSummary = R"({"distanceNm":12.5,"durationH":2,"sailPercent":80,"motorPercent":20,
    "averageTwsKn":14,"maxTwsKn":20,"maxGustKn":25,"maxWaveM":1.5,"tackCount":3,
    "pointOfSail":[{"key":"reach","label":"Travers","hours":1,"percent":50}],"windBands":[],"sailUsage":[]})";

// The members are put straight after createdAt, so the text given must begin with a comma.
ActiveNavigationRoute decodeRoute(const QByteArray &members)
{
    return readRoute<ActiveNavigationRoute>(R"({"id":"r","name":"Route","createdAt":1000)" + members + "}");
}

TEST(NavigationRouteWaypointTest, OnlyPositionIsRequiredAndDefaultsAreWrittenBack)
{
    const auto point = readRoute<NavigationRouteWaypoint>(R"({"lat":1,"lng":2})");
    EXPECT_TRUE(point.name.isEmpty());
    EXPECT_TRUE(point.eta.isEmpty());
    EXPECT_EQ(point.headingDeg, 0);
    // Absent is not zero here: the three optional members hold no value at all.
    EXPECT_FALSE(point.capDeg || point.engine || point.sail);
    // Held in a variable because the next line refers into it; a temporary would be gone before
    // the loop.
    const JSONValue json = point.toJSON();
    const JSONValue::Object &written = *json.asObject();
    std::vector<QString> keys;
    for (const auto &[key, value] : written)
        keys.push_back(key);
    // The defaults are written, the absent optional members aren't. The list is in alphabetical
    // order, the order in which the object yields its keys.
    EXPECT_EQ(keys, (std::vector<QString>{u"eta"_s, u"headingDeg"_s, u"lat"_s, u"lng"_s, u"name"_s, u"sogKn"_s}));
}

TEST(NavigationRouteWaypointTest, UnreadableDetailsFallBackWithoutFailing)
{
    // Values of the wrong type aren't converted: the text "12" gives no heading and the number 1
    // is no boolean. A bad sogKn falls back to 0, while the readable twsKn beside it is kept.
    const auto point = readRoute<NavigationRouteWaypoint>(
        R"({"lat":1,"lng":2,"name":5,"capDeg":"12","engine":1,"sogKn":"x","twsKn":14,"manoeuvre":"virement","sail":null})");
    EXPECT_TRUE(point.name.isEmpty());
    EXPECT_FALSE(point.capDeg);
    EXPECT_FALSE(point.engine);
    EXPECT_EQ(point.sogKn, 0);
    EXPECT_EQ(point.twsKn, 14);
    EXPECT_EQ(point.manoeuvre, u"virement"_s);
    // A waypoint's longitude must be called lng; with lon the required member is missing and the
    // read fails.
    EXPECT_THROW(readRoute<NavigationRouteWaypoint>(R"({"lat":1,"lon":2})"), JSONDecodeError);
}

// One route that must be refused, with the path the error has to name. An empty reason means that
// the wording isn't checked.
struct FailCase
{
    std::string name;
    QByteArray json;
    QString path;
    QString reason; // empty: any reason
    // GoogleTest finds this by its name and prints the case name in place of the raw bytes of the
    // struct.
    friend void PrintTo(const FailCase &c, std::ostream *os) { *os << c.name; }
};

class RouteFailureTest : public ::testing::TestWithParam<FailCase>
{
};

TEST_P(RouteFailureTest, FailsWithItsPath)
{
    try {
        (void)readRoute<ActiveNavigationRoute>(GetParam().json);
        // Reached when the read succeeds, which is a failure for these rows; FAIL returns at once.
        FAIL() << "decoded";
    } catch (const JSONDecodeError &error) {
        EXPECT_EQ(error.path(), GetParam().path);
        if (!GetParam().reason.isEmpty()) {
            EXPECT_EQ(error.reason(), GetParam().reason);
        }
    }
}

// The paths point at the exact member, down to the index in a list, as in waypoints[0].lng. 1e19
// is a valid JSON number but exceeds the largest signed 64-bit value, about 9.22e18, so it is
// refused rather than wrapped.
INSTANTIATE_TEST_SUITE_P(
    Rows, RouteFailureTest,
    ::testing::Values(
        FailCase{"EmptyPoints", R"({"id":"r","name":"n","createdAt":1,"waypoints":[]})", u"waypoints"_s, u"empty"_s},
        FailCase{"MissingPoints", R"({"id":"r","name":"n","createdAt":1})", u"waypoints"_s, {}},
        FailCase{"PointWithLon", R"({"id":"r","name":"n","createdAt":1,"waypoints":[{"lat":1,"lon":2}]})",
                 u"waypoints[0].lng"_s, {}},
        FailCase{"CreatedAtAsText", R"({"id":"r","name":"n","createdAt":"1","waypoints":[)" + kPoint + "]}",
                 u"createdAt"_s, {}},
        FailCase{"CreatedAtBeyondSixtyFourBits", R"({"id":"r","name":"n","createdAt":1e19,"waypoints":[)" + kPoint + "]}",
                 u"createdAt"_s, {}},
        FailCase{"MissingName", R"({"id":"r","createdAt":1,"waypoints":[)" + kPoint + "]}", u"name"_s, {}}),
    [](const auto &info) { return info.param.name; });

TEST(ActiveNavigationRouteTest, EndsFallBackOnTheFirstAndLastPoints)
{
    // The origin is there but its latitude is text, so the first point (47, -3, A) takes its
    // place; the destination is missing and comes from the last point.
    const auto route = decodeRoute(R"(,"waypoints":[)" + kPoint + R"(,{"lat":48,"lng":-4,"name":"B"}],
        "origin":{"lat":"x","lon":0,"name":"bad"})");
    EXPECT_EQ(route.origin, (RouteLocation{47, -3, u"A"_s}));
    EXPECT_EQ(route.destination, (RouteLocation{48, -4, u"B"_s}));

    const auto single = decodeRoute(R"(,"waypoints":[)" + kPoint + "]");
    // One point is both the first and the last.
    EXPECT_EQ(single.origin, single.destination);

    // A readable end wins over the point. The ends spell their longitude lon, the waypoints lng.
    const auto given = decodeRoute(R"(,"waypoints":[)" + kPoint + R"(],"destination":{"lat":1,"lon":2,"name":"D"})");
    EXPECT_EQ(given.destination, (RouteLocation{1, 2, u"D"_s}));
}

struct CreatedAtCase
{
    std::string name;
    QByteArray value;
    qint64 expected;
    friend void PrintTo(const CreatedAtCase &c, std::ostream *os) { *os << c.name; }
};

class CreatedAtTest : public ::testing::TestWithParam<CreatedAtCase>
{
};

// The fraction is cut, not floored: -3.7 gives -3 where flooring would give -4.
TEST_P(CreatedAtTest, TruncatesTowardZero)
{
    const auto route = readRoute<ActiveNavigationRoute>(R"({"id":"r","name":"n","createdAt":)" +
                                                                 GetParam().value + R"(,"waypoints":[)" + kPoint + "]}");
    EXPECT_EQ(route.createdAt, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Rows, CreatedAtTest,
                         ::testing::Values(CreatedAtCase{"Integer", "1717236000000", 1717236000000},
                                           CreatedAtCase{"Fraction", "12.9", 12},
                                           CreatedAtCase{"NegativeFraction", "-3.7", -3}),
                         [](const auto &info) { return info.param.name; });

TEST(ActiveNavigationRouteTest, DamagedDetailsAreLeftAbsent)
{
    // Each copy differs from the valid summary in one place, so the cause of its refusal is
    // certain.
    QByteArray noSailUsage = kSummary;
    noSailUsage.replace(R"(,"sailUsage":[])", "");
    QByteArray fractionalTacks = kSummary;
    fractionalTacks.replace(R"("tackCount":3)", R"("tackCount":3.5)");
    const QByteArray points = R"(,"waypoints":[)" + kPoint + "]";

    EXPECT_TRUE(decodeRoute(points + R"(,"summary":)" + kSummary).summary);
    EXPECT_FALSE(decodeRoute(points + R"(,"summary":)" + noSailUsage).summary);
    // A count of 3.5 isn't rounded: it costs the whole summary, though the route itself is still
    // read.
    EXPECT_FALSE(decodeRoute(points + R"(,"summary":)" + fractionalTacks).summary);
    EXPECT_FALSE(decodeRoute(points + R"(,"summary":null)").summary);

    // A null kind reads as absent, and is then left out when the point is written.
    const auto passage = decodeRoute(points + R"(,"passagePoints":[{"lat":1,"lon":2,"name":"a","kind":null},
                                                                   {"lat":1,"lon":2,"name":"b","kind":"soft","radiusNm":1}])");
    ASSERT_TRUE(passage.passagePoints);
    EXPECT_FALSE(passage.passagePoints->at(0).kind);
    EXPECT_EQ(passage.passagePoints->at(1).radiusNm, 1.0);
    EXPECT_FALSE(passage.passagePoints->at(0).toJSON().asObject()->contains(u"kind"_s));
    // The second point has no name. One bad point drops the whole list, so a passage is never
    // shown with a point missing.
    EXPECT_FALSE(decodeRoute(points + R"(,"passagePoints":[{"lat":1,"lon":2,"name":"a"},{"lat":1,"lon":2}])")
                     .passagePoints);
    // An optional radius may be missing, but one given as text spoils the list as well.
    EXPECT_FALSE(decodeRoute(points + R"(,"passagePoints":[{"lat":1,"lon":2,"name":"a","radiusNm":"1"}])")
                     .passagePoints);
}

TEST(ActiveNavigationRouteTest, SettingsAreKeptAsReadIncludingNull)
{
    const QByteArray points = R"(,"waypoints":[)" + kPoint + "]";
    const auto none = decodeRoute(points);
    EXPECT_FALSE(none.settings);
    EXPECT_FALSE(none.toJSON().asObject()->contains(u"settings"_s));

    // A null that was given is a value, distinct from no settings at all, and is written back as
    // null.
    const auto null = decodeRoute(points + R"(,"settings":null)");
    ASSERT_TRUE(null.settings);
    EXPECT_TRUE(null.settings->isNull());
    ASSERT_NE(null.toJSON()[u"settings"], nullptr);
    EXPECT_TRUE(null.toJSON()[u"settings"]->isNull());

    const auto object = decodeRoute(points + R"(,"settings":{"models":["gfs"],"coastBufferNm":0.5})");
    // Compared as JSON values, so the order of the keys plays no part.
    EXPECT_EQ(*object.settings, *JSONValue::from(R"({"coastBufferNm":0.5,"models":["gfs"]})"));
}

TEST(ActiveNavigationRouteTest, RoundTripKeepsEveryFieldAndDropsUnknownKeys)
{
    // The unknown keys stand at two levels, "future" in the route and "x" in a waypoint; neither
    // may come back in the written text.
    const auto route = decodeRoute(R"(,"future":true,"waypoints":[)" + kPoint +
                                   R"(,{"lat":48,"lng":-4,"capDeg":10,"engine":true,"sail":"J1","x":1}],
        "summary":)" + kSummary + R"(,"passagePoints":[{"lat":1,"lon":2,"name":"a"}],"settings":{"a":1})");
    const QByteArray written = route.toJSON().data();
    EXPECT_FALSE(written.contains("future"));
    EXPECT_FALSE(written.contains("\"x\""));
    const auto again = readRoute<ActiveNavigationRoute>(written);
    EXPECT_EQ(again, route);
    // Equal routes must hash alike, or a QHash or QSet would take them for two.
    EXPECT_EQ(qHash(again), qHash(route));
}

TEST(ActiveNavigationRouteTest, EqualityCoversEveryFieldWithCanonicalTextsAndSignedZero)
{
    const auto route = decodeRoute(R"(,"waypoints":[{"lat":0,"lng":1,"name":"Bénodet"}])");
    ActiveNavigationRoute other = route;
    // An e followed by a combining accent, against the single character in the original: other
    // code units, the same text.
    other.waypoints[0].name = u"Be\u0301nodet"_s; // decomposed accent
    // -0.0 equals 0.0 but has other bits, so a hash taken from the raw bits would break the
    // agreement with equality.
    other.waypoints[0].lat = -0.0;
    EXPECT_EQ(other, route);
    EXPECT_EQ(qHash(other), qHash(route));

    other.name = u"Renamed"_s;
    EXPECT_NE(other, route);
    // Back to the original before each change, so that one difference alone explains the
    // inequality.
    other = route;
    other.waypoints[0].waveM = 1;
    EXPECT_NE(other, route);
    other = route;
    // A null value held in settings against no settings: the two must stay apart.
    other.settings = JSONValue();
    EXPECT_NE(other, route);
}

} // namespace
