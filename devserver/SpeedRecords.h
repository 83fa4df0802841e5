#pragma once

#include "devserver/Json.h"

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <optional>
#include <string>
#include <vector>

class Database;

/**
 * A vessel's validated speed-over-ground records: the best of all time, of the last 24 hours
 * and of each UTC day sailed. A speed counts only when it is sustained: over kWindowPoints
 * consecutive points, none more than kLargestGapMs after the one before, each with a plausible
 * speed (finite, 0 to kMostPlausibleKn), the window's speed being the lowest of its points, so
 * that one point's spike never makes a record. A day, and a record, needs at least kLeastKn:
 * below it a boat at rest only shows GPS noise. Speeds in knots, times in epoch milliseconds.
 */
namespace SpeedRecords {

inline constexpr int kWindowPoints = 3;
inline constexpr std::int64_t kLargestGapMs = 15'000;
inline constexpr double kMostPlausibleKn = 50;
inline constexpr double kLeastKn = 0.5;
inline constexpr std::int64_t kLast24HoursMs = 24 * 3'600'000;

struct Record
{
    double sog = 0;
    std::int64_t ts = 0;
    std::string day; ///< "YYYY-MM-DD", UTC
};

struct Summary
{
    std::optional<Record> allTime;
    std::optional<Record> last24Hours;
    std::vector<Record> daily; ///< oldest day first
};

/** Takes a history's points in time order, one at a time, keeping only what the records need. */
class Tracker
{
public:
    explicit Tracker(std::int64_t nowMs) : m_nowMs(nowMs) {}

    /** A point; one without a plausible speed, or not after the last one, ends the current run. */
    void add(std::int64_t ts, std::optional<double> sog);
    [[nodiscard]] const Summary &summary() const { return m_summary; }

private:
    void keep(std::int64_t ts, double sog);

    std::int64_t m_nowMs;
    std::optional<std::int64_t> m_lastTs;
    /** The UTC day (days since 1970) of the last of `daily`: its name is written once a day. */
    std::int64_t m_lastDay = 0;
    /** The current run's last points, oldest first: time and speed. */
    std::vector<std::pair<std::int64_t, double>> m_run;
    Summary m_summary;
};

/** The UTC calendar day of an instant, "YYYY-MM-DD". */
[[nodiscard]] std::string utcDay(std::int64_t ms);

/**
 * The records of a vessel's history up to `nowMs`: its uploads (with its logbook points when
 * `withLogbook`) of all time and, when `simulatedFromMs` is given, the simulated voyage from
 * then on, outside the spans its own tracker reports, as the history endpoint answers it.
 * Walked a page at a time from the uploads' index: never the whole history in memory, and
 * never a point's text read. `goOn` is asked before each page: once it says no (the client
 * left) the walk stops and Abandoned is thrown.
 */
[[nodiscard]] Summary compute(Database &db, const std::string &vesselId, std::int64_t nowMs,
                              std::optional<std::int64_t> simulatedFromMs, bool withLogbook,
                              const std::function<bool()> &goOn = {});

/** What compute() throws when its `goOn` said to stop. */
struct Abandoned : std::runtime_error
{
    Abandoned() : std::runtime_error("speed records abandoned") {}
};

/** The reply: {vesselId, allTime?, last24Hours?, daily}. */
[[nodiscard]] Json::Value toJson(const std::string &vesselId, const Summary &summary);

} // namespace SpeedRecords
