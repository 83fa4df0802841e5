/*
 * Checks that RoutingService::compact bounds the size of a result, keeps the ends of what it thins
 * and copies the rest. Helpers build routes and fronts whose coordinates and times encode their
 * own index, so a check can tell exactly which entries survived. The parameterized test first
 * applies the limits shared by the rows, 1200 points per route, 120 fronts and 100 positions per
 * line, and then runs the row's own check. A final test compares a small, richly filled result
 * field by field through equality.
 */
#include "Routing/RoutingCompaction.h"

#include "RoutingTestPrint.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

/** A route whose point i lies at latitude i / 1000, so that a kept point tells its index. */
RtOptimizedRoute compactionRoute(int count)
{
    RtOptimizedRoute route;
    route.id = u"R"_s;
    for (int i = 0; i < count; ++i) {
        RtRoutePoint point;
        point.lat = i / 1000.0;
        route.points.push_back(point);
    }
    return route;
}

/** `count` fronts timed "0", "1" …, each a polyline of `positions` [i, front] pairs, with wind vectors. */
std::vector<RtRouteIsochrone> compactionFronts(int count, int positions)
{
    std::vector<RtRouteIsochrone> fronts;
    for (int f = 0; f < count; ++f) {
        RtRouteIsochrone front;
        front.time = QString::number(f);
        for (int i = 0; i < positions; ++i)
            front.points.push_back({double(i), double(f)});
        // compact() has to drop the vectors, so each front starts with one. Without it the check
        // that they are gone would pass on any input.
        front.vectors = std::vector<RtIsochroneVector>{{1, 2, 14, 270, std::nullopt, std::nullopt}};
        fronts.push_back(front);
    }
    return fronts;
}

// Reverses compactionRoute. Multiplying i / 1000.0 by 1000 can land just below the whole number,
// where plain truncation would give i - 1, hence the rounding.
std::vector<int> pointIndices(const RtOptimizedRoute &route)
{
    std::vector<int> indices;
    for (const RtRoutePoint &point : route.points)
        indices.push_back(int(std::lround(point.lat * 1000)));
    return indices;
}

// Suits just the fronts whose time is a plain number, since toInt gives 0 for a real timestamp.
std::vector<int> frontIndices(const std::vector<RtRouteIsochrone> &fronts)
{
    std::vector<int> indices;
    for (const RtRouteIsochrone &front : fronts)
        indices.push_back(front.time.toInt());
    return indices;
}

// Lists 0 to count - 1 without `missing`. A value outside that range, such as -1, removes nothing
// and stands for an input kept whole.
std::vector<int> allBut(int count, int missing)
{
    std::vector<int> indices;
    for (int i = 0; i < count; ++i) {
        if (i != missing)
            indices.push_back(i);
    }
    return indices;
}

struct CompactionCase
{
    const char *name;
    RoutingResult result;
    // Runs after the shared limits and looks at what is particular to the row, such as which
    // indices remain.
    std::function<void(const RoutingResult &)> check;
};

void PrintTo(const CompactionCase &row, std::ostream *os) { *os << row.name; }

class RoutingCompaction : public ::testing::TestWithParam<CompactionCase>
{
};

TEST_P(RoutingCompaction, BoundsTheSavedResult)
{
    const RoutingResult compacted = RoutingService::compact(GetParam().result);
    for (const RtOptimizedRoute &route : compacted.routes) {
        EXPECT_LE(route.points.size(), 1200U);
        // The fronts must not be stored twice: those of the first route move up to the result, and
        // the routes keep none.
        EXPECT_FALSE(route.isochrones);
    }
    EXPECT_LE(compacted.isochrones.size(), 120U);
    for (const RtRouteIsochrone &front : compacted.isochrones) {
        EXPECT_LE(front.points.size(), 100U);
        EXPECT_FALSE(front.vectors);
        // Absent segments are replaced by an empty list, so the loop body is skipped for them.
        for (const auto &segment : front.segments.value_or(std::vector<std::vector<std::vector<double>>>{}))
            EXPECT_LE(segment.size(), 100U);
    }
    GetParam().check(compacted);
}

RoutingResult withRoutes(std::vector<RtOptimizedRoute> routes, std::vector<RtRouteIsochrone> fronts = {})
{
    RoutingResult result;
    result.routes = std::move(routes);
    result.isochrones = std::move(fronts);
    return result;
}

// An empty `fronts` still sets the optional, which differs from a route that has no list. The row
// at the exact limit relies on it: the empty list replaces the result's three fronts.
RtOptimizedRoute withOwnFronts(RtOptimizedRoute route, std::vector<RtRouteIsochrone> fronts)
{
    route.isochrones = std::move(fronts);
    return route;
}

// With no lengths the front gets a list that is set but empty, not an unset one. compact() is
// expected to turn it into unset.
RtRouteIsochrone segmented(std::vector<int> lengths)
{
    RtRouteIsochrone front;
    front.time = u"0"_s;
    std::vector<std::vector<std::vector<double>>> segments;
    for (const int length : lengths) {
        std::vector<std::vector<double>> segment;
        for (int i = 0; i < length; ++i)
            segment.push_back({double(i), 0});
        segments.push_back(segment);
    }
    front.segments = segments;
    return front;
}

// The sizes sit at, just over and far over the limits, because an error of one in the thinning
// shows at the border, while the far ones show that both ends survive.
INSTANTIATE_TEST_SUITE_P(
    Results, RoutingCompaction,
    ::testing::Values(
        CompactionCase{"LongRouteAndManyFronts", withRoutes({compactionRoute(5000)}, compactionFronts(300, 250)),
                       [](const RoutingResult &compacted) {
                           ASSERT_EQ(compacted.routes[0].points.size(), 1200U);
                           EXPECT_EQ(pointIndices(compacted.routes[0]).front(), 0);
                           // The last point of a route is its arrival, so thinning 5000 points to
                           // 1200 must still end on index 4999.
                           EXPECT_EQ(pointIndices(compacted.routes[0]).back(), 4999);
                           ASSERT_EQ(compacted.isochrones.size(), 120U);
                           EXPECT_EQ(compacted.isochrones.back().time, u"299"_s);
                           EXPECT_EQ(compacted.isochrones[0].points.size(), 100U);
                           // The first number is the position's index and the second its front, so
                           // this is the last of 250 positions in front 0.
                           EXPECT_EQ(compacted.isochrones[0].points.back(), (std::vector<double>{249, 0}));
                       }},
        CompactionCase{"ExactlyTheLimitKeepsEveryPoint",
                       withRoutes({withOwnFronts(compactionRoute(1200), {})}, compactionFronts(3, 4)),
                       [](const RoutingResult &compacted) {
                           EXPECT_EQ(pointIndices(compacted.routes[0]), allBut(1200, -1));
                           EXPECT_TRUE(compacted.isochrones.empty()); // the route's own empty list wins
                       }},
        CompactionCase{"OneOverTheLimitLosesTheMiddle", withRoutes({compactionRoute(1201)}, compactionFronts(121, 101)),
                       [](const RoutingResult &compacted) {
                           // The lost index fits even spacing with rounding. Slot 599 falls at 599
                           // * 1200 / 1199 = 599.4996 and gives 599, while slot 600 falls at
                           // 600.5004 and gives 601, so 600 is skipped.
                           EXPECT_EQ(pointIndices(compacted.routes[0]), allBut(1201, 600));
                           EXPECT_EQ(frontIndices(compacted.isochrones), allBut(121, 60));
                           ASSERT_EQ(compacted.isochrones[0].points.size(), 100U);
                           // By the same spacing slot 50 of 100 falls at 50 * 100 / 99 = 50.505
                           // and rounds to 51, which drops position 50.
                           EXPECT_EQ(compacted.isochrones[0].points[50], (std::vector<double>{51, 0}));
                       }},
        CompactionCase{"FirstRouteFrontsReplaceTheResults",
                       withRoutes({withOwnFronts(compactionRoute(2), compactionFronts(200, 2)),
                                   withOwnFronts(compactionRoute(3), compactionFronts(1, 2))},
                                  compactionFronts(5, 2)),
                       [](const RoutingResult &compacted) {
                           // The three sources have 200, 1 and 5 fronts. A count of 120 can come
                           // just from the first route's 200, so neither the second route nor the
                           // result supplied them.
                           EXPECT_EQ(compacted.isochrones.size(), 120U);
                           EXPECT_EQ(compacted.routes.size(), 2U);
                           EXPECT_EQ(compacted.routes[1].points.size(), 3U);
                       }},
        CompactionCase{"NoRoutesKeepsTheResultsFronts", withRoutes({}, compactionFronts(130, 2)),
                       [](const RoutingResult &compacted) {
                           EXPECT_EQ(compacted.isochrones.size(), 120U);
                           EXPECT_EQ(compacted.isochrones.front().time, u"0"_s);
                           EXPECT_EQ(compacted.isochrones.back().time, u"129"_s);
                       }},
        CompactionCase{"Segments", withRoutes({}, {segmented({}), segmented({40, 101, 1, 5000})}),
                       [](const RoutingResult &compacted) {
                           // An empty list of segments comes back as unset.
                           EXPECT_FALSE(compacted.isochrones[0].segments);
                           const auto &segments = compacted.isochrones[1].segments.value();
                           ASSERT_EQ(segments.size(), 4U);
                           EXPECT_EQ(segments[0].size(), 40U);
                           // The limit holds for each segment by itself and isn't shared: lengths
                           // 40, 101, 1 and 5000 become 40, 100, 1 and 100.
                           EXPECT_EQ(segments[1].size(), 100U);
                           EXPECT_EQ(segments[1][50], (std::vector<double>{51, 0}));
                           EXPECT_EQ(segments[2].size(), 1U);
                           EXPECT_EQ(segments[3].back(), (std::vector<double>{4999, 0}));
                       }},
        CompactionCase{"OnePointRoute", withRoutes({compactionRoute(1)}),
                       [](const RoutingResult &compacted) { EXPECT_EQ(pointIndices(compacted.routes[0]), allBut(1, -1)); }}));

// The input is far below the limits, so nothing is thinned, and a field that compact() failed to
// carry over would show as a difference.
TEST(RoutingCompaction, CopiesEverythingElse)
{
    const auto route = JSONDecode::record<RtOptimizedRoute>(QByteArray(R"({
        "id": "A", "profile": "fastest", "departure": "2024-07-05T08:00:00Z", "arrival": "2024-07-06T08:00:00Z",
        "durationH": 24, "distanceNm": 140.5, "engineH": 2, "maxTwsKn": 22, "maxGustKn": 30, "maxWaveM": 2.5,
        "averageSogKn": 5.8, "comfortScore": 0.7, "riskScore": 0.2, "tackCount": 3, "gybeCount": 1,
        "points": [{"lat": 1, "lon": 2, "time": "2024-07-05T08:00:00Z"}], "explanation": ["Vent portant"],
        "analysis": {"sailH": 22, "motorH": 2, "sailPercent": 91.7},
        "incomplete": true, "incompleteReason": "meteo", "remainingDistanceNm": 12,
        "weatherAvailableUntil": "2024-07-06T00:00:00Z", "weatherRunAt": "2024-07-05T00:00:00Z",
        "weatherModelRunAt": "2024-07-05T00:00:00Z",
        "waypointPassage": {"lat": 1, "lon": 2, "radiusNm": 0.5, "closestApproachNm": 0.1, "time": "2024-07-05T09:00:00Z"},
        "waypointPassages": [], "weatherModel": "ecmwf_ifs025",
        "isochrones": [{"time": "2024-07-05T09:00:00Z", "points": [[2, 1]]}]
    })"));
    RoutingResult result;
    result.requestId = u"req"_s;
    result.forecast = JSONValue::from(QByteArray(R"({"modelRunAt": 1})")).value();
    result.diagnostics = JSONValue::from(QByteArray(R"({"cells": 12})")).value();
    result.warnings = {u"Vent fort"_s};
    result.resolvedEndpoints = RoutingResult::ResolvedEndpoints{{1, 2}, {3, 4}};
    result.routes = {route};

    // Starts as a copy of the input, so the two changes below are the whole expected effect: the
    // route's own fronts go, and the same front appears in the result, which had none.
    RoutingResult expected = result;
    expected.routes[0].isochrones.reset();
    expected.isochrones = {RtRouteIsochrone{u"2024-07-05T09:00:00Z"_s, {{2, 1}}, std::nullopt, std::nullopt}};
    EXPECT_EQ(RoutingService::compact(result), expected);
}

} // namespace
