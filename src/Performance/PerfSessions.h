#pragma once

#include "Performance/PerfReadings.h"

#include <QtCore/QString>

#include <optional>
#include <span>
#include <vector>

/** One sailing session cut from a vessel's series of readings. */
struct PerfSessionSlice
{
    QString id; // "session-", "period-" or "live"
    double start = 0; // ms, the first reading
    double end = 0; // ms, the last reading
    std::vector<PerfPoint> points; // in time order

    friend bool operator==(const PerfSessionSlice &, const PerfSessionSlice &) = default;
};

size_t qHash(const PerfSessionSlice &value, size_t seed = 0);

/**
 * The analysis of sailing sessions: pure functions over values, any thread, never failing.
 * Times are milliseconds since 1970 held as doubles; speeds knots; angles degrees.
 */
namespace PerfAnalysis {

/** The speed from which a reading counts as moving (kn). */
inline constexpr double movingSog = 1.5;

/** SOG present, finite and at least 1.5 kn. */
[[nodiscard]] bool isMoving(const PerfPoint &point);

/**
 * The readings the sample analysis starts from: finite time and position, stably sorted by
 * time, the first of several readings at one time only.
 */
[[nodiscard]] std::vector<PerfPoint> orderedPoints(std::span<const PerfPoint> points);

/**
 * The sessions of a series: a new one after a pause longer than `gapMinutes` or when the boat
 * moves again after that long without moving; each starts at its first moving reading, ends
 * at its last moving one (`trimIdleTail`) or its last reading, and needs `minMovingMinutes`
 * of moving intervals. Readings without a finite time are ignored; readings at one time are
 * all kept.
 */
[[nodiscard]] std::vector<PerfSessionSlice> splitSessions(std::span<const PerfPoint> points, double gapMinutes,
                                                          double minMovingMinutes, bool trimIdleTail);

/** One slice "period-…" over the slices in list order (no re-sorting); none for an empty list. */
[[nodiscard]] std::optional<PerfSessionSlice> combineSessionSlices(std::span<const PerfSessionSlice> slices);

} // namespace PerfAnalysis
