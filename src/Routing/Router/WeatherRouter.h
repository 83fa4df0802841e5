#pragma once

#include "Core/JSONValue.h"
#include "Routing/Router/RouterLand.h"
#include "Routing/Router/RouterWeather.h"
#include "Routing/Wire/RoutingResult.h"
#include "Routing/Wire/RtBestStart.h"

#include <QtCore/QString>

#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <variant>

/** Why a routing gave no route: the engine's failure code and a French sentence. */
struct RouterFailure
{
    /** "INVALID_REQUEST", "NO_FEASIBLE_ROUTE", "EXCLUDED_ZONE", "INVALID_ZONE", "FORECAST_HORIZON"… */
    QString code;
    QString message;
    JSONValue diagnostics = JSONValue(JSONValue::Object());
    /** The reference the routing's result would have had ("rt-…", "bs-…"), for support. */
    QString requestId;

    friend bool operator==(const RouterFailure &, const RouterFailure &) = default;
};

/** What a routing runs on besides its request. */
struct RouterContext
{
    /** Wind and gust; waves and current too, used as the request's options say. */
    const RouterWeather *weather = nullptr;
    /**
     * The land to keep off, by the request's `coastBufferNm`; none routes over open water
     * everywhere.
     */
    const RouterLand *land = nullptr;
    /** The run time of the weather model, written as the result's `forecast.modelRunAt`. */
    std::optional<QString> modelRunAt;
    /** Set by another thread to stop the search. */
    const std::atomic<bool> *cancel = nullptr;
    /** Past this instant the search stops. */
    std::optional<std::chrono::steady_clock::time_point> deadline;
    /**
     * The most points one route's search may keep (about 170 bytes each), so that a long route
     * at a short interval cannot exhaust memory; past it the search stops as at its deadline.
     */
    size_t maxPoints = 1'000'000;
    /**
     * Told by the best-start sweep each time one more departure is done, with how many are
     * done and how many there are; called on the sweep's threads, one call at a time.
     */
    std::function<void(size_t done, size_t total)> progress;
};

/**
 * The isochrone router over open water. Pure apart from reading the clock for its deadline:
 * any thread, several at once.
 *
 * Every `isochroneIntervalMinutes` each point of the front tries headings every 2° and the
 * exact best-VMG headings on both tacks; its speed is the polar's (× the request's efficiency),
 * less 4 % per metre of waves above 1 m (at most 40 %), and the current is added to the boat's
 * vector. A step reads the weather at its middle instant; where wind or current change across
 * it, each heading reads them at its own start, middle and end (speed by Simpson's rule, a
 * heading the wind shifts into the no-go zone not held). "fastest" motors at the boat's
 * `motorSpeedKn` where the speed under sail is below `engineStartSpeedKn` and the engine is
 * allowed; under sail only angles within the constraints' and the sails' ranges are sailed.
 * Steps in wind, gust or waves over the limits, or crossing an exclusion zone, are refused; a
 * step blocked by land or a zone is tried at half its length, a quarter…, down to two minutes.
 * Tacks, gybes and sail changes cost their penalty in time (up to an hour, carried over into
 * the next step when longer than one). The front keeps, in each degree of bearing from the
 * leg's start, the point of the earliest arrival foreseen (its time plus the time to go at the
 * polar's best, a beat's or run's penalty included), of two within a minute the one with fewer
 * manoeuvres; with land about also the point farthest out. Against the coast a sector's points
 * that neither foresee an earlier arrival nor reach farther out (by a hundredth of a step) than
 * its points of the fronts before are dropped. A point arrives when it lays the
 * target within the step, straight or on one tack or gybe. Passage points are passed in order
 * within their radius. The coast is kept at `coastBufferNm`, narrowing near the start and the
 * arrival by a tenth of the miles from them. A leg that comes no closer to its target in 48
 * hours of fronts is shut in, and finds no route; ROUTE_COAST_MARGIN_BLOCKED when it would find
 * one closer to the coast.
 * The analysis counts the hours by point of sail (under engine "engine"), wind band and speed
 * band, on the band tables of RoutingVocabulary. The comfort score is the share of the passage,
 * 0 to 100, spent neither close-hauled (under 60°) in 15 kn or more nor in waves over 2 m; the
 * risk score how near, 0 to 100 %, the route's strongest wind, gust and waves come to the
 * request's limits.
 * Stopped by its cancel token or deadline it gives the best partial route, with
 * `diagnostics.runtimeLimited` true.
 */
namespace WeatherRouter {

/** The most fronts one leg may take: a month at one a minute is far more than any passage. */
inline constexpr int kMaxFronts = 45'000;
/** The most corners of one exclusion zone. */
inline constexpr size_t kMaxZonePoints = 2'000;

[[nodiscard]] std::variant<RoutingResult, RouterFailure> route(const RoutingRequest &request,
                                                               const RouterContext &context);

/**
 * The sweep of a window's departures (RtBestStartSweep::departures, at most kMaxDepartures, then
 * `truncated`), each routed with the request's first profile on sweepWorkers() workers. The context is shared: its cancel token and deadline stop the whole sweep, and the
 * departures not routed by then are "skipped". The best is the shortest complete passage, or
 * with "arrive_by" the latest departure that arrives in time (`onTime`). Candidates come in the
 * window's order whatever the number of workers.
 */
/**
 * The workers a sweep of `departures` runs on: `threads`, or for 0 one per core less one, left
 * to the rest of the program; never more than the departures, at least one.
 */
[[nodiscard]] size_t sweepWorkers(size_t departures, unsigned threads = 0);

[[nodiscard]] std::variant<RtBestStartResult, RouterFailure> bestStart(const RoutingRequest &request,
                                                                       const RtBestStartQuery &query,
                                                                       const RouterContext &context, unsigned threads = 0);

} // namespace WeatherRouter
