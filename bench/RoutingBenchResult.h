/*
 * Computes its data from loop indexes alone, so that repeated calls give equal results and timings
 * can be compared between runs. routingBenchResult() builds everything anew on each call, 10,000
 * formatted point times included, which is work to keep out of a timed loop.
 * routingBenchServices() answers with empty, default or fixed values.
 */
#pragma once
// The routing benchmarks' result: two routes of 5,000 points, a minute apart, with wind, current,
// engine stretches and tacks, and 300 fronts of 120 points; and a routing store's services that
// ask nothing of the world.
#include "Core/Clock.h"
#include "Routing/Wire/RtISO8601.h"
#include "Routing/Store/RoutingModel.h"

inline constexpr int kRoutingBenchPointsPerRoute = 5'000;
inline constexpr int kRoutingBenchFronts = 300;

inline RoutingResult routingBenchResult()
{
    RoutingResult result;
    const qint64 start = RtISO8601::epochMs(QStringLiteral("2026-05-01T08:00:00.000Z")).value_or(0);
    for (int r = 0; r < 2; ++r) {
        RtOptimizedRoute route;
        route.id = QStringLiteral("route-%1").arg(r);
        route.profile = r == 0 ? RtRouteProfile::sailing : RtRouteProfile::fastest;
        route.points.reserve(kRoutingBenchPointsPerRoute);
        for (int i = 0; i < kRoutingBenchPointsPerRoute; ++i) {
            RtRoutePoint point;
            point.lat = 43 + i * 1e-4 + r * 0.01;
            point.lon = 5 + i * 2e-4;
            point.time = RtISO8601::string(start + qint64(i) * 60'000);
            point.twsKn = 8 + i % 20;
            point.twdFromDeg = i % 360;
            point.currentKn = 0.4;
            // Changes every 400 points: off for 0 to 399, on for 400 to 799, and so on, six engine
            // stretches per route.
            point.engine = (i / 400) % 2 == 1;
            if (i % 97 == 0)
                point.manoeuvre = QStringLiteral("tack");
            route.points.push_back(point);
        }
        route.departure = route.points.front().time;
        route.arrival = route.points.back().time;
        result.routes.push_back(std::move(route));
    }
    for (int f = 0; f < kRoutingBenchFronts; ++f) {
        RtRouteIsochrone front;
        // Half an hour apart: the last front is at 149.5 h, the routes' last point at 83 h 19 min.
        // In int the product would overflow from f = 1194.
        front.time = RtISO8601::string(start + qint64(f) * 1'800'000);
        // Longitude comes first in each pair, then latitude.
        for (int j = 0; j < 120; ++j)
            front.points.push_back({5 + f * 0.003 + j * 1e-3, 43 + j * 1e-3});
        result.isochrones.push_back(std::move(front));
    }
    return result;
}

inline RoutingModel::Services routingBenchServices()
{
    // Filled by position: a field added, removed or moved in RoutingModel::Services shifts every
    // entry after it.
    return RoutingModel::Services{
        Clock::shared(),
        {},
        [] { return WaypointLibrary(); },
        {},
        {},
        {},
        {},
        {},
        [] { return BoatState(); },
        [] { return std::optional<TelemetryPoint>(); },
        [] { return QStringLiteral("0123abcd-0000-4000-8000-000000000000"); },
        [] { return false; },
        [] { return std::optional<QString>(); },
        [] { return std::optional<QString>(); },
        {},
        {},
        {},
        {},
        {},
        {},
        {},
        {},
        {},
        {},
        {},
        {},
        {},
        {},
    };
}
