/*
 * Checks how JSON text becomes a waypoint library and its records: which faults are repaired,
 * which drop one entry, which reject the whole text, and what is written back. Small helpers wrap
 * a fragment in the least document that decodes, so a case shows just the member under test. The
 * parametrised suites put a row's input into such a frame and compare the outcome with the row's
 * expectation. The plain tests cover rules that need several records at once, such as repeated ids
 * or waypoints that point to a list. No mutable state is shared, so the tests can run in any
 * order.
 */
#include "Shared/WaypointLibrary.h"

#include "Core/JSONDecode.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace Qt::StringLiterals;

namespace {

// T stands only in the return type, so callers must name it. A JSONDecodeError passes straight
// through, which the EXPECT_THROW checks depend on.
template<typename T>
T readRecord(const QByteArray &json)
{
    return JSONDecode::record<T>(json);
}

WaypointLibrary decodeLibrary(const QByteArray &json)
{
    return readRecord<WaypointLibrary>(json);
}

// The fragment goes in unquoted and unescaped, so it can be any JSON value, even the bare 42 of
// one row. Both required arrays are present, which leaves the waypoint as the sole possible cause
// of a failure.
WaypointLibrary withWaypoint(const QByteArray &waypoint)
{
    return decodeLibrary(R"({"lists":[],"waypoints":[)" + waypoint + "]}");
}

// Leaves active, symbol, listId and visible at the struct's own defaults. Rows that compare with
// it therefore also prove that the decoder falls back to those same defaults.
SavedWaypoint waypointAt(const QString &id, double lat, double lng)
{
    SavedWaypoint w;
    w.id = id;
    w.name = u"Point"_s;
    w.lat = lat;
    w.lng = lng;
    return w;
}

TEST(WaypointLibraryTest, EmptyArraysDecodeToTheEmptyLibraryAndWriteAllFiveKeys)
{
    const WaypointLibrary library = decodeLibrary(R"({"waypoints":[],"lists":[]})");
    // A default-built library is not bare: it already holds one waypoint list and one zone list,
    // and decoding empty arrays must add the same two.
    EXPECT_EQ(library, WaypointLibrary());
    ASSERT_EQ(library.lists.size(), 1u);
    EXPECT_EQ(library.lists[0], (WaypointList{u"default"_s, u"Mes waypoints"_s, true}));
    // The input has no zoneLists member, yet the optional must be set. Asserted first because the
    // next line dereferences it.
    ASSERT_TRUE(library.zoneLists);
    EXPECT_EQ(*library.zoneLists, std::vector<ZoneList>{(ZoneList{u"default"_s, u"Mes zones"_s, true})});
    // Comparing an optional with a plain vector fails when the optional is unset, so this shows
    // that routes is present and empty although the input never named it.
    EXPECT_EQ(library.routes, std::vector<WaypointRoutePlan>{});
    EXPECT_EQ(library.zones, std::vector<ExclusionZone>{});

    const JSONValue json = library.toJSON();
    ASSERT_TRUE(json.asObject());
    EXPECT_EQ(json.asObject()->size(), 5u);
    EXPECT_EQ(json[u"routes"]->asArray()->size(), 0u);
}

// Just these two members are mandatory, and an object in place of the array counts as unreadable.
// The last line gives the other three a number, a null and a text, and decoding must still
// succeed.
TEST(WaypointLibraryTest, FailsOnlyWithoutReadableWaypointsOrLists)
{
    EXPECT_THROW(decodeLibrary(R"({"waypoints":[]})"), JSONDecodeError);
    EXPECT_THROW(decodeLibrary(R"({"waypoints":[],"lists":{}})"), JSONDecodeError);
    EXPECT_THROW(decodeLibrary(R"({"lists":[]})"), JSONDecodeError);
    EXPECT_THROW(decodeLibrary("[]"), JSONDecodeError);
    EXPECT_NO_THROW(decodeLibrary(R"({"waypoints":[],"lists":[],"routes":3,"zones":null,"zoneLists":"x"})"));
}

TEST(WaypointLibraryTest, AbsentCollectionsAreLeftOutWhenWritten)
{
    // The collections start out set, so each must be reset to become absent. Unset leaves the key
    // out, whereas an empty collection is written as an empty array; two of the five keys remain.
    WaypointLibrary library;
    library.routes.reset();
    library.zones.reset();
    library.zoneLists.reset();
    const JSONValue json = library.toJSON();
    EXPECT_EQ(json.asObject()->size(), 2u);
    EXPECT_EQ(json[u"zones"], nullptr);
}

struct WaypointCase
{
    std::string name;
    QByteArray json;
    // An empty optional expects a successful decode with no waypoint in it, not an exception.
    std::optional<SavedWaypoint> expected; // none: the waypoint is dropped
    // GoogleTest finds this friend by argument-dependent lookup and prints the row's name in place
    // of the struct's raw bytes.
    friend void PrintTo(const WaypointCase &c, std::ostream *os) { *os << c.name; }
};

class WaypointDecodeTest : public ::testing::TestWithParam<WaypointCase>
{
};

TEST_P(WaypointDecodeTest, DecodesOrDrops)
{
    const WaypointLibrary library = withWaypoint(GetParam().json);
    if (!GetParam().expected) {
        EXPECT_TRUE(library.waypoints.empty());
        return;
    }
    // Must be an ASSERT: indexing an empty vector on the next line would be undefined behaviour.
    ASSERT_EQ(library.waypoints.size(), 1u);
    EXPECT_EQ(library.waypoints[0], *GetParam().expected);
}

// Sets what waypointAt leaves alone, except listId: the matching row names "default", which a new
// waypoint has already.
SavedWaypoint full()
{
    SavedWaypoint w = waypointAt(u"a"_s, 47.5, -3.25);
    w.active = true;
    w.symbol = WaypointSymbol::Harbor;
    w.visible = false;
    return w;
}

SavedWaypoint withSymbol(SavedWaypoint w, WaypointSymbol symbol)
{
    w.symbol = symbol;
    return w;
}

// The id, name and coordinates decide whether a waypoint survives; a missing or mistyped value
// elsewhere falls back to its default. The limits themselves are valid, so latitude 90 stays and
// 90.0001 goes, and a coordinate is dropped, not clamped. The lambda at the end turns the row name
// into part of the test name, so names must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Rows, WaypointDecodeTest,
    ::testing::Values(
        WaypointCase{"AllFields",
                     R"({"id":"a","name":"Point","lat":47.5,"lng":-3.25,"active":true,"symbol":"harbor",
                         "listId":"default","visible":false})",
                     full()},
        WaypointCase{"BoundsAreInclusive", R"({"id":"a","name":"Point","lat":90,"lng":-180})",
                     waypointAt(u"a"_s, 90, -180)},
        WaypointCase{"LatitudePastNinetyIsDropped", R"({"id":"a","name":"Point","lat":90.0001,"lng":0})",
                     std::nullopt},
        WaypointCase{"LongitudePastOneEightyIsDropped", R"({"id":"a","name":"Point","lat":0,"lng":180.5})",
                     std::nullopt},
        WaypointCase{"LongitudeAsTextIsDropped", R"({"id":"a","name":"Point","lat":0,"lng":"1"})", std::nullopt},
        WaypointCase{"MissingNameIsDropped", R"({"id":"a","lat":0,"lng":0})", std::nullopt},
        WaypointCase{"NotAnObjectIsDropped", R"(42)", std::nullopt},
        WaypointCase{"MissingDefaultsApply", R"({"id":"a","name":"Point","lat":1,"lng":2})", waypointAt(u"a"_s, 1, 2)},
        WaypointCase{"MistypedDefaultsApply",
                     R"({"id":"a","name":"Point","lat":1,"lng":2,"active":"yes","listId":7,"visible":null})",
                     waypointAt(u"a"_s, 1, 2)},
        WaypointCase{"UnknownSymbolIsPin", R"({"id":"a","name":"Point","lat":1,"lng":2,"symbol":"kraken"})",
                     waypointAt(u"a"_s, 1, 2)},
        WaypointCase{"NumericSymbolIsPin", R"({"id":"a","name":"Point","lat":1,"lng":2,"symbol":3})",
                     waypointAt(u"a"_s, 1, 2)},
        WaypointCase{"KnownSymbol", R"({"id":"a","name":"Point","lat":1,"lng":2,"symbol":"star"})",
                     withSymbol(waypointAt(u"a"_s, 1, 2), WaypointSymbol::Star)}),
    [](const auto &info) { return info.param.name; });

TEST(WaypointLibraryTest, RepeatedIdsKeepTheFirstAndOneActiveWaypointStays)
{
    const WaypointLibrary library = decodeLibrary(R"({"lists":[],"waypoints":[
        {"id":"a","name":"first","lat":0,"lng":0},
        {"id":"a","name":"second","lat":0,"lng":0,"active":true},
        {"id":"b","name":"b","lat":0,"lng":0,"active":true},
        {"id":"c","name":"c","lat":0,"lng":0,"active":true},
        {"id":"d","name":"d","lat":0,"lng":0,"active":true}]})");
    // Five entries go in and four remain, because the second "a" is dropped whole.
    ASSERT_EQ(library.waypoints.size(), 4u);
    EXPECT_EQ(library.waypoints[0].name, u"first"_s);
    // The dropped twin was active, but its flag neither passes to the kept "a" nor uses up the one
    // active place. That place goes to "b", the first active waypoint left, and "c" and "d" are
    // switched off.
    EXPECT_FALSE(library.waypoints[0].active);
    EXPECT_TRUE(library.waypoints[1].active);
    EXPECT_FALSE(library.waypoints[2].active);
    EXPECT_FALSE(library.waypoints[3].active);
}

// List "l2" lacks its visible member, so it is dropped and waypoint "a" would point to nothing; it
// must move to the default list instead of being lost. Waypoint "b" shows that a reference to a
// readable list stays.
TEST(WaypointLibraryTest, WaypointOfAnUnreadableListMovesToDefault)
{
    const WaypointLibrary library = decodeLibrary(R"({
        "lists":[{"id":"l1","name":"Bretagne","visible":true},{"id":"l2","name":"Broken"}],
        "waypoints":[{"id":"a","name":"a","lat":0,"lng":0,"listId":"l2"},
                     {"id":"b","name":"b","lat":0,"lng":0,"listId":"l1"}]})");
    // Two again after the loss of "l2": the input has no default list, so one is put in front of
    // "l1".
    ASSERT_EQ(library.lists.size(), 2u);
    EXPECT_EQ(library.lists[0].id, u"default"_s);
    EXPECT_EQ(library.waypoints[0].listId, u"default"_s);
    EXPECT_EQ(library.waypoints[1].listId, u"l1"_s);
}

TEST(WaypointLibraryTest, WaypointListsKeepRepeatsAndNamesAsRead)
{
    const WaypointLibrary library = decodeLibrary(R"({"waypoints":[],"lists":[
        {"id":"default","name":"  ","visible":false},{"id":"x","name":"  x  ","visible":true},
        {"id":"x","name":"again","visible":true}]})");
    // Three and not four, since the entry with id "default" counts as the default list even with a
    // blank name and hidden. The second "x" stays too: waypoint lists are neither trimmed nor
    // deduplicated, unlike the zone lists tested further down.
    ASSERT_EQ(library.lists.size(), 3u);
    EXPECT_EQ(library.lists[0].name, u"  "_s);
    EXPECT_EQ(library.lists[1].name, u"  x  "_s);
}

struct RadiusCase
{
    std::string name;
    // Spliced in behind the name member, so it has to start with a comma or be empty.
    QByteArray members;
    std::optional<double> radiusNm; // none: a hard point without kind
    friend void PrintTo(const RadiusCase &c, std::ostream *os) { *os << c.name; }
};

class PlanPointKindTest : public ::testing::TestWithParam<RadiusCase>
{
};

TEST_P(PlanPointKindTest, ReadsKindAndRadius)
{
    const auto point =
        readRecord<RoutePlanPoint>(R"({"lat":1,"lon":2,"name":"p")" + GetParam().members + "}");
    // Kind and radius come and go together: a point has both or neither. A hard point is stored as
    // the absence of a kind, so the text "hard" never shows up in the record.
    EXPECT_EQ(point.kind.has_value(), GetParam().radiusNm.has_value());
    EXPECT_EQ(point.radiusNm, GetParam().radiusNm);
    if (point.kind) {
        EXPECT_EQ(*point.kind, u"soft"_s);
    }
}

// A soft radius ends up between 0.2 and 3.0 in steps of a tenth: 0.05 rises to 0.2, 7 falls to
// 3.0, 0.21 rounds down to 0.2 and the tie 0.25 goes up to 0.3. Without a readable number it is
// the minimum. The comparison is exact, so a result of 3 * 0.1, which is 0.30000000000000004,
// would fail where 3 / 10.0 passes.
INSTANTIATE_TEST_SUITE_P(Rows, PlanPointKindTest,
                         ::testing::Values(RadiusCase{"NoKind", "", std::nullopt},
                                           RadiusCase{"HardIgnoresRadius", R"(,"kind":"hard","radiusNm":1.5)",
                                                      std::nullopt},
                                           RadiusCase{"KindIsCaseSensitive", R"(,"kind":"Soft","radiusNm":1.5)",
                                                      std::nullopt},
                                           RadiusCase{"KindNotText", R"(,"kind":1)", std::nullopt},
                                           RadiusCase{"SoftBelowMinimum", R"(,"kind":"soft","radiusNm":0.05)", 0.2},
                                           RadiusCase{"SoftHalfRoundsUp", R"(,"kind":"soft","radiusNm":0.25)", 0.3},
                                           RadiusCase{"SoftNearMaximum", R"(,"kind":"soft","radiusNm":2.96)", 3.0},
                                           RadiusCase{"SoftAboveMaximum", R"(,"kind":"soft","radiusNm":7)", 3.0},
                                           RadiusCase{"SoftRoundsDown", R"(,"kind":"soft","radiusNm":0.21)", 0.2},
                                           RadiusCase{"SoftMissingRadius", R"(,"kind":"soft")", 0.2},
                                           RadiusCase{"SoftTextRadius", R"(,"kind":"soft","radiusNm":"1")", 0.2}),
                         [](const auto &info) { return info.param.name; });

TEST(WaypointLibraryTest, RoutePlansDropBadDestinationsAndKeepGoodPoints)
{
    const WaypointLibrary library = decodeLibrary(R"({"waypoints":[],"lists":[],"routes":[
        {"id":"bad","name":"n","waypoints":[],"destination":{"lat":120,"lon":0,"name":"d"}},
        {"id":"p","name":"n","origin":{"lat":120,"lon":0,"name":"o"},
         "waypoints":[{"lat":1,"lon":1,"name":"ok"},{"lat":1,"lon":1}],
         "destination":{"lat":2,"lon":2,"name":"d"},"updatedAt":5},
        {"id":"p","name":"repeat","waypoints":[],"destination":{"lat":2,"lon":2,"name":"d"}},
        {"id":"noArray","name":"n","destination":{"lat":2,"lon":2,"name":"d"}}]})");
    // One of four routes is left: "bad" has a destination at latitude 120, the second "p" repeats
    // an id, and "noArray" has no waypoints member. An empty waypoints array would have been fine.
    ASSERT_EQ(library.routes->size(), 1u);
    const WaypointRoutePlan &plan = library.routes->front();
    EXPECT_EQ(plan.id, u"p"_s);
    // A bad origin costs the route just its origin, while a bad destination costs the whole route.
    // In the same way the point without a name is dropped and its neighbour stays.
    EXPECT_FALSE(plan.origin);
    ASSERT_EQ(plan.waypoints.size(), 1u);
    EXPECT_EQ(plan.waypoints[0].name, u"ok"_s);
    EXPECT_EQ(plan.updatedAt, 5);
}

struct TimeCase
{
    std::string name;
    QByteArray member;
    qint64 expected;
    friend void PrintTo(const TimeCase &c, std::ostream *os) { *os << c.name; }
};

class UpdatedAtTest : public ::testing::TestWithParam<TimeCase>
{
};

// The same member is read through a zone and a route plan, so both records have to keep one rule
// for times.
TEST_P(UpdatedAtTest, ReadsTruncatedTowardZero)
{
    // Three vertices are the least a zone decodes with; fewer would throw before the time could be
    // compared.
    const QByteArray points = R"("points":[{"lat":0,"lng":0},{"lat":0,"lng":1},{"lat":1,"lng":1}])";
    const auto zone = readRecord<ExclusionZone>(R"({"id":"z",)" + points + GetParam().member + "}");
    EXPECT_EQ(zone.updatedAt, GetParam().expected);
    const auto plan = readRecord<WaypointRoutePlan>(
        R"({"id":"p","name":"n","waypoints":[],"destination":{"lat":0,"lon":0,"name":"d"})" + GetParam().member + "}");
    EXPECT_EQ(plan.updatedAt, GetParam().expected);
}

// The first value needs more than 32 bits. Truncation shows at -3.7, which gives -3 where rounding
// down would give -4. The value 1e30 lies far outside qint64, and converting such a double is
// undefined in C++, so it has to be caught beforehand and read as 0.
INSTANTIATE_TEST_SUITE_P(Rows, UpdatedAtTest,
                         ::testing::Values(TimeCase{"Integer", R"(,"updatedAt":1700000000123)", 1700000000123},
                                           TimeCase{"Fraction", R"(,"updatedAt":12.9)", 12},
                                           TimeCase{"NegativeFraction", R"(,"updatedAt":-3.7)", -3},
                                           TimeCase{"Missing", "", 0},
                                           TimeCase{"Null", R"(,"updatedAt":null)", 0},
                                           TimeCase{"Text", R"(,"updatedAt":"12")", 0},
                                           TimeCase{"BeyondSixtyFourBits", R"(,"updatedAt":1e30)", 0}),
                         [](const auto &info) { return info.param.name; });

// The points come without their brackets, and more must be empty or start with a comma. Nothing is
// escaped, so an id with a quote in it would break the JSON.
QByteArray zoneJSON(const QByteArray &id, const QByteArray &points, const QByteArray &more = {})
{
    return R"({"id":")" + id + R"(","points":[)" + points + "]" + more + "}";
}

QByteArray square()
{
    return R"({"lat":0,"lng":0},{"lat":0,"lng":2},{"lat":2,"lng":2},{"lat":2,"lng":0})";
}

TEST(ExclusionZoneTest, KeepsValidVerticesAndNeedsThree)
{
    const auto zone = readRecord<ExclusionZone>(
        zoneJSON("z", R"({"lat":84,"lng":0},{"lat":86,"lng":0},{"lat":10,"lng":0},{"lat":20,"lng":181},
                        {"lat":20,"lng":0},{"lat":"x","lng":0})"));
    // Of six vertices, latitude 86, longitude 181 and the text latitude are dropped, leaving 84,
    // 10 and 20. Zones thus have a tighter latitude limit than waypoints, which reach 90. The
    // survivors close up in order, so 10 moves to index 1.
    ASSERT_EQ(zone.points.size(), 3u);
    EXPECT_EQ(zone.points[1], (ZonePoint{10, 0}));
    // Three vertices go in, but one is invalid; the count is taken after the bad ones are gone,
    // and two are too few.
    EXPECT_THROW(readRecord<ExclusionZone>(zoneJSON("z", R"({"lat":0,"lng":0},{"lat":86,"lng":0},{"lat":1,"lng":0})")),
                 JSONDecodeError);

    // The longitudes 0 to 149 are all valid and number the vertices, so a last longitude of 99
    // proves that the first hundred were kept and the rest cut off.
    QByteArray many;
    for (int i = 0; i < 150; ++i)
        many += QByteArray(i ? "," : "") + QByteArray(R"({"lat":1,"lng":)") + QByteArray::number(i) + "}";
    const auto big = readRecord<ExclusionZone>(zoneJSON("z", many));
    ASSERT_EQ(big.points.size(), 100u);
    EXPECT_EQ(big.points.back().lng, 99);
}

struct ZoneTextCase
{
    std::string name;
    QString nameIn;
    QString commentIn;
    QString nameOut;
    QString commentOut;
    friend void PrintTo(const ZoneTextCase &c, std::ostream *os) { *os << c.name; }
};

class ZoneTextTest : public ::testing::TestWithParam<ZoneTextCase>
{
};

TEST_P(ZoneTextTest, TrimsAndCuts)
{
    // Built as a value and then written out, so that the line breaks and tabs in the names are
    // escaped; raw control characters are not allowed inside a JSON string.
    const JSONValue json = JSONValue::object({{u"id", u"z"_s},
                                              {u"name", GetParam().nameIn},
                                              {u"comment", GetParam().commentIn},
                                              {u"points", *JSONValue::from("[" + square() + "]")}});
    const auto zone = readRecord<ExclusionZone>(json.data());
    EXPECT_EQ(zone.name, GetParam().nameOut);
    EXPECT_EQ(zone.comment, GetParam().commentOut);
}

const QString kDecomposedE = u"e\u0301"_s; // one user-perceived character, two code units

// Names are trimmed, cut to 80 characters and replaced by a fixed text when blank. Comments keep
// their spaces and are cut at 1000. The last row holds 90 characters in 180 code units: 80
// characters must remain, where a cut at 80 code units would leave 40.
INSTANTIATE_TEST_SUITE_P(
    Rows, ZoneTextTest,
    ::testing::Values(ZoneTextCase{"Blank", u" \n\t "_s, u""_s, u"Zone d’exclusion"_s, u""_s},
                      ZoneTextCase{"Spaces", u"  Raz de Sein \n"_s, u"  note  "_s, u"Raz de Sein"_s, u"  note  "_s},
                      ZoneTextCase{"LongName", QString(100, u'n'), QString(1500, u' '), QString(80, u'n'),
                                   QString(1000, u' ')},
                      ZoneTextCase{"CountsCharactersNotCodeUnits", kDecomposedE.repeated(90), u""_s,
                                   kDecomposedE.repeated(80), u""_s}),
    [](const auto &info) { return info.param.name; });

TEST(WaypointLibraryTest, ZonesAreDeduplicatedRepairedAndBoundedToThirty)
{
    QByteArray zones;
    for (int i = 0; i < 40; ++i)
        zones += QByteArray(i ? "," : "") + zoneJSON("z" + QByteArray::number(i), square(), R"(,"listId":"gone")");
    const WaypointLibrary library = decodeLibrary(R"({"waypoints":[],"lists":[],"zones":[)" + zones + "]}");
    // Forty distinct ids are cut to the first thirty, z0 to z29. Their list "gone" does not exist,
    // so they move to the default list as waypoints do.
    ASSERT_EQ(library.zones->size(), 30u);
    EXPECT_EQ(library.zones->back().id, u"z29"_s);
    EXPECT_EQ(library.zones->front().listId, u"default"_s);

    // From i = 25 on the ids start over, so 25 to 39 repeat z0 to z14 and 25 distinct zones
    // remain.
    QByteArray repeated;
    for (int i = 0; i < 40; ++i)
        repeated += QByteArray(i ? "," : "") + zoneJSON("z" + QByteArray::number(i < 25 ? i : i - 25), square());
    EXPECT_EQ(decodeLibrary(R"({"waypoints":[],"lists":[],"zones":[)" + repeated + "]}").zones->size(), 25u);
}

TEST(WaypointLibraryTest, ZoneListsAreRepairedAndGetTheDefaultFirst)
{
    const WaypointLibrary library = decodeLibrary(R"({"waypoints":[],"lists":[
        {"id":"w","name":")" + QByteArray(70, 'w') + R"(","visible":true}],
        "zoneLists":[{"id":"a","name":"  \n ","visible":true},{"id":"b","name":")" + QByteArray(70, 'b') +
                                                  R"(","visible":false},{"id":"a","name":"again","visible":true}],
        "zones":[)" + zoneJSON("z", square(), R"(,"listId":"b")") + "]}");
    // The missing default list comes first, a blank name becomes "Liste", 70 letters are cut to
    // 60, and the second "a" is dropped.
    const std::vector<ZoneList> expected{WaypointLibrary::defaultZoneList(), {u"a"_s, u"Liste"_s, true},
                                         {u"b"_s, QString(60, u'b'), false}};
    EXPECT_EQ(*library.zoneLists, expected);
    EXPECT_EQ(library.zones->front().listId, u"b"_s);
    // The length limit is for zone lists alone: a waypoint list keeps all 70 letters. Index 1,
    // because the default list was put in front here too.
    EXPECT_EQ(library.lists[1].name, QString(70, u'w'));
}

TEST(WaypointLibraryTest, RoundTripKeepsEveryFieldAndDropsUnknownKeys)
{
    // Carries an unknown key at the top and inside every kind of record. The waypoint's active
    // flag, symbol and list differ from the defaults, since a field the writer forgot would come
    // back as its default and go unnoticed otherwise.
    const QByteArray json = R"({"future":1,"waypoints":[
        {"id":"a","name":"Glénan","lat":47.7,"lng":-4,"active":true,"symbol":"anchor","listId":"l","visible":false,"x":1}],
        "lists":[{"id":"default","name":"Mes waypoints","visible":true},{"id":"l","name":"L","visible":false,"x":2}],
        "routes":[{"id":"p","name":"P","origin":{"lat":1,"lon":2,"name":"o","x":3},
                   "waypoints":[{"lat":1,"lon":1,"name":"s","kind":"soft","radiusNm":1.2}],
                   "destination":{"lat":2,"lon":2,"name":"d"},"updatedAt":42,"x":4}],
        "zones":[{"id":"z","name":"Z","comment":"c","visible":false,"listId":"default","updatedAt":7,
                  "points":[{"lat":0,"lng":0,"x":5},{"lat":0,"lng":1},{"lat":1,"lng":1}],"x":6}],
        "zoneLists":[{"id":"default","name":"Mes zones","visible":true,"x":7}]})";
    const WaypointLibrary library = decodeLibrary(json);
    EXPECT_EQ(decodeLibrary(library.toJSON().data()), library);
    // Searched with its quotes, so that just a key or text of exactly x matches, not the letter
    // inside a word.
    EXPECT_FALSE(library.toJSON().data().contains("\"x\""));
    EXPECT_FALSE(library.toJSON().data().contains("future"));
    EXPECT_EQ(qHash(decodeLibrary(library.toJSON().data())), qHash(library));
}

// 0.0 and -0.0 are equal as numbers but differ in their bits. Equal values must hash alike or a
// QHash lookup would miss them, so the hash cannot be taken from the raw bytes.
TEST(WaypointLibraryTest, EqualityIsNumericAndHashAgrees)
{
    SavedWaypoint a = waypointAt(u"a"_s, 0.0, 1);
    SavedWaypoint b = waypointAt(u"a"_s, -0.0, 1);
    EXPECT_EQ(a, b);
    EXPECT_EQ(qHash(a), qHash(b));
    b.name = u"other"_s;
    EXPECT_NE(a, b);
    // An absent collection is not the same as an empty one, in keeping with what is written out
    // for each.
    WaypointLibrary absent;
    absent.routes.reset();
    EXPECT_NE(absent, WaypointLibrary());
}

} // namespace
