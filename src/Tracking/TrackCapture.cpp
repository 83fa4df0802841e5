/*
 * Converts positions between the tracker's, the NMEA link's and the queue's forms, and decides
 * which are kept and how far each step counts. The functions hold no state: callers pass in the
 * previous point, the last kept time and the current time.
 */
#include "Tracking/TrackCapture.h"

#include "Navigation/NavMath.h"

#include "NMEA/Net/NMEAFix.h"

#include <algorithm>
#include <cmath>
#include <numbers>

RelayPoint TrackCapture::makePoint(const TrackLocation &location)
{
    return RelayPoint::make(
        location.timestampMs, location.latitude, location.longitude,
        location.speed >= 0 ? std::optional(location.speed * kKnotsPerMetrePerSecond) : std::nullopt,
        location.course >= 0 ? std::optional(location.course) : std::nullopt,
        location.verticalAccuracy > 0 ? std::optional(location.altitude) : std::nullopt,
        hdopFor(location.horizontalAccuracy));
}

TrackLocation TrackCapture::makeLocation(const NMEAFix &fix)
{
    TrackLocation location;
    location.timestampMs = fix.timestamp.epochMs;
    location.latitude = fix.latitude;
    location.longitude = fix.longitude;
    // Without a fix the accuracy is 60 m, past the 50 m where quality() reaches 0. A dilution of
    // 1.2 gives 6 m, 0.3 is raised to 2 m and 20 is held to 50 m.
    if (!fix.fix)
        location.horizontalAccuracy = 60.0;
    else if (fix.hdop)
        location.horizontalAccuracy = std::min(std::max(*fix.hdop * 5, 2.0), 50.0);
    else
        location.horizontalAccuracy = 6.0;
    location.verticalAccuracy = -1;
    location.course = fix.cog && *fix.cog >= 0 ? *fix.cog : -1;
    location.speed = fix.sog && *fix.sog >= 0 ? *fix.sog / kKnotsPerMetrePerSecond : -1;
    return location;
}

std::optional<double> TrackCapture::hdopFor(double horizontalAccuracy)
{
    if (!std::isfinite(horizontalAccuracy) || horizontalAccuracy < 0)
        return std::nullopt;
    return std::min(std::max(horizontalAccuracy / 5, 0.0), 100.0);
}

double TrackCapture::quality(double horizontalAccuracy)
{
    if (!std::isfinite(horizontalAccuracy) || horizontalAccuracy < 0)
        return 0;
    if (horizontalAccuracy <= 5)
        return 1;
    if (horizontalAccuracy >= 50)
        return 0;
    // Halfway, at 27.5 m, this gives 22.5 / 45 = 0.5.
    return (50 - horizontalAccuracy) / 45;
}

double TrackCapture::distanceMetres(const TrackLocation &from, const TrackLocation &to)
{
    return NavMath::haversine(from.latitude, from.longitude, to.latitude, to.longitude, NavMath::kEarthRadiusM);
}

double TrackCapture::sailedNm(const std::optional<TrackLocation> &previous, const TrackLocation &next)
{
    if (!previous)
        return 0;
    const double metres = distanceMetres(*previous, next);
    return std::isfinite(metres) && metres < kLongestStepMetres ? metres / kMetresPerNauticalMile : 0;
}

double TrackCapture::minimumGapSeconds(double sampleIntervalSec)
{
    // NaN is replaced first because std::max(NaN, 1.0) returns NaN, and no forward gap would then
    // be due.
    return std::max(std::isnan(sampleIntervalSec) ? 1.0 : sampleIntervalSec, 1.0) - 0.25;
}

bool TrackCapture::isDue(std::optional<qint64> lastMs, qint64 timestampMs, double sampleIntervalSec)
{
    if (!lastMs)
        return true;
    const double gap = double(timestampMs - *lastMs) / 1000.0;
    // At an interval of 1 s a stamp 0.8 s later is kept (0.75 needed), one 5 s earlier is dropped,
    // and one 60 s earlier is kept.
    return gap >= minimumGapSeconds(sampleIntervalSec) || gap <= -kClockSetBackSeconds;
}

bool TrackCapture::isUsable(const TrackLocation &location, qint64 nowMs)
{
    const double accuracy = location.horizontalAccuracy;
    if (std::isnan(accuracy) || accuracy < 0 || accuracy > kCoarsestAccuracy)
        return false;
    return double(nowMs - location.timestampMs) / 1000.0 <= kOldestFixSeconds;
}
