#pragma once

#include "devserver/Json.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class Database;

/**
 * The points a vessel's tracker uploaded, as the telemetry endpoints serve them: merged into
 * its history, its latest point and its live stream. A stored point is served with only the
 * members a telemetry point has, each of its type, so what a tracker sent can never make a
 * history unreadable. One point per time: a later upload of the same time wins. Where asked
 * (`withLogbook`, the demo vessel's history), the points its logbook recorded count as uploads
 * too, an upload of the same time winning over them.
 */
namespace IngestedTrack {

/**
 * Leaves out of an upload every instrument value outside what it can physically be (a speed
 * below zero, a direction past 360°, a depth below the deepest sea...), in the point and in
 * its `nmea` extras; the point and its other values stay. Speeds in knots, angles in degrees,
 * depth and altitude in metres.
 */
void dropImpossibleValues(Json::Value &point);

/**
 * Stores an upload of the vessel (an object with an integral "ts"), as it is, received at
 * `receivedMs`; its served speed goes beside it for the walks that need only that.
 */
void store(Database &db, const std::string &vesselId, const Json::Value &point, std::int64_t receivedMs);

/** One time of a vessel's track with its point's speed over ground, when it has one. */
struct Speed
{
    std::int64_t ts = 0;
    std::optional<double> sog;
};
/**
 * Hands `take` each time of [`fromMs`, `toMs`] where the vessel has a point, oldest first,
 * with that point's speed, one per time as the history serves them, reading a page of the
 * index at a time. Asks `goOn` (when given) before each page and stops when it says no;
 * returns whether the whole window was walked.
 */
bool forEachSpeed(Database &db, const std::string &vesselId, std::int64_t fromMs, std::int64_t toMs, bool withLogbook,
                  const std::function<void(const Speed &)> &take, const std::function<bool()> &goOn = {});

/** The vessel's uploaded points with `fromMs` <= ts <= `toMs`, oldest first, at most `limit`. */
[[nodiscard]] std::vector<Json::Value> between(Database &db, const std::string &vesselId, std::int64_t fromMs,
                                               std::int64_t toMs, std::int64_t limit, bool withLogbook = false);
/**
 * Merges the uploaded points of [`fromMs`, `toMs`] into a page of simulated points (sorted by
 * "ts"), keeping at most `pageSize`; an uploaded point replaces a simulated one of the same
 * time. Returns whether points were left out, so that the page needs a cursor.
 */
bool mergeInto(Json::Value &page, Database &db, const std::string &vesselId, std::int64_t fromMs, std::int64_t toMs,
               std::int64_t pageSize, bool withLogbook = false);
/** Merges the uploaded points into an unpaged history: at most one per `stepMs` window. */
void mergeStepped(Json::Value &points, Database &db, const std::string &vesselId, std::int64_t fromMs,
                  std::int64_t toMs, std::int64_t stepMs, bool withLogbook = false);
/**
 * The start of the window of `stepMs` (above 0), counted from `originMs`, that holds `ms` (not
 * before `originMs`): exact over the whole 64-bit range, whatever the distance between them.
 */
[[nodiscard]] std::int64_t windowStart(std::int64_t originMs, std::int64_t ms, std::int64_t stepMs);
/** `fromMs` moved on by `byMs`, held at `limitMs` (not before `fromMs`): exact over the whole 64-bit range. */
[[nodiscard]] std::int64_t advancedWithin(std::int64_t fromMs, std::uint64_t byMs, std::int64_t limitMs);
/** How long an upload stands for the vessel's position on either side of its time. */
inline constexpr std::int64_t kTrackedMarginMs = 10 * 60'000;
/** Times from one to the other, both included. */
using Span = std::pair<std::int64_t, std::int64_t>;
/**
 * The spans of [`fromMs`, `toMs`] within kTrackedMarginMs of one of the vessel's uploads,
 * oldest first, apart from each other: where its tracker reports and no simulation may.
 */
[[nodiscard]] std::vector<Span> trackedSpans(Database &db, const std::string &vesselId, std::int64_t fromMs,
                                             std::int64_t toMs, bool withLogbook = false);
/** The time of the vessel's oldest upload within [`fromMs`, `toMs`], nullopt without one. */
[[nodiscard]] std::optional<std::int64_t> firstTimeWithin(Database &db, const std::string &vesselId, std::int64_t fromMs,
                                                          std::int64_t toMs, bool withLogbook = false);
/** The newest uploaded point dated no later than `nowMs`, or null: a point from the future never stands for the vessel. */
[[nodiscard]] Json::Value newest(Database &db, const std::string &vesselId, std::int64_t nowMs);
/** The id of the newest stored upload row, 0 without any: where a live stream starts. */
[[nodiscard]] std::int64_t lastRowId(Database &db);
/** Points stored for the vessel after row `afterRowId`, in arrival order; moves `afterRowId` on. */
[[nodiscard]] std::vector<Json::Value> arrivedSince(Database &db, const std::string &vesselId, std::int64_t &afterRowId);

} // namespace IngestedTrack
