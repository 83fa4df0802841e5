#pragma once

#include "Tracking/RelayPoint.h"

#include <optional>

struct NMEAFix;

/**
 * One position as the tracker sees it, from this computer's location service or from the
 * boat's NMEA link: wall time in Unix epoch milliseconds, degrees, metres, degrees true and
 * metres per second. An accuracy, course or speed that is not known is negative.
 */
struct TrackLocation
{
    qint64 timestampMs = 0;
    double latitude = 0;
    double longitude = 0;
    double altitude = 0;
    double horizontalAccuracy = -1;
    double verticalAccuracy = -1;
    double course = -1;
    double speed = -1;

    friend bool operator==(const TrackLocation &, const TrackLocation &) = default;
};

/** How positions become track points: conversions, thinning and the distance rule. Pure. */
namespace TrackCapture {

inline constexpr double kKnotsPerMetrePerSecond = 1.94384449;
inline constexpr double kMetresPerNauticalMile = 1852.0;
/** A step between two kept points this long or longer is a jump, not sailed distance. */
inline constexpr double kLongestStepMetres = 3704.0;
/** Coarser fixes than this (metres) are not used. */
inline constexpr double kCoarsestAccuracy = 100.0;
/** Older fixes than this (seconds) are not used. */
inline constexpr double kOldestFixSeconds = 30.0;
/**
 * A position stamped this much (seconds) or more before the last kept one comes from a wall
 * clock set back: the cadence starts again from it rather than wait for the old time.
 */
inline constexpr double kClockSetBackSeconds = 60.0;

/** The point a location makes: knots from m/s, no altitude without a vertical accuracy. */
[[nodiscard]] RelayPoint makePoint(const TrackLocation &location);
/** The location an NMEA fix stands for; its accuracy comes from the dilution and the fix flag. */
[[nodiscard]] TrackLocation makeLocation(const NMEAFix &fix);
/** A dilution figure from a horizontal accuracy: accuracy / 5 within [0, 100]; none when unknown. */
[[nodiscard]] std::optional<double> hdopFor(double horizontalAccuracy);
/** 1 at 5 m or better, 0 at 50 m or worse or unknown, linear in between. */
[[nodiscard]] double quality(double horizontalAccuracy);
/** Great-circle distance in metres. */
[[nodiscard]] double distanceMetres(const TrackLocation &from, const TrackLocation &to);
/** Nautical miles a step adds to the session: nothing for a jump of 2 NM or more, or without a previous point. */
[[nodiscard]] double sailedNm(const std::optional<TrackLocation> &previous, const TrackLocation &next);
/** Seconds two kept points are at least apart for a sample interval: max(interval, 1) - 0.25. */
[[nodiscard]] double minimumGapSeconds(double sampleIntervalSec);
/**
 * Whether a position stamped `timestampMs` is kept after one kept at `lastMs`: slightly earlier
 * stamps never are, one from a clock set back (kClockSetBackSeconds or more earlier) is.
 */
[[nodiscard]] bool isDue(std::optional<qint64> lastMs, qint64 timestampMs, double sampleIntervalSec);
/** Whether a location of this computer is fine and recent enough to use at `nowMs`. */
[[nodiscard]] bool isUsable(const TrackLocation &location, qint64 nowMs);

} // namespace TrackCapture
