#pragma once

#include "Navigation/NavPoint.h"
#include "Navigation/NavTracePoint.h"
#include "Shared/BoatState.h"

#include <QtCore/QString>
#include <QtCore/QStringView>

#include <optional>
#include <vector>

/**
 * The program's one sphere: great-circle navigation on a sphere of radius 3440.065 NM (ranges
 * in nautical miles, angles in degrees true), the same functions on the metre sphere of the
 * anchor watch and the track, and texts for the map tools and cards. Pure: no state, any thread.
 */
namespace NavMath {

inline constexpr double kEarthRadiusNm = 3440.065;
/** Twice the radius: the range is this factor times the central half-angle. */
inline constexpr double kHaversineFactorNm = 6880.13;
/** The mean earth radius in metres, the sphere of the anchor watch's and the track's distances. */
inline constexpr double kEarthRadiusM = 6'371'008.8;

/** Distance and initial bearing from one position to another. */
struct RangeBearing
{
    double distanceNm = 0;
    /** Degrees in [0, 360); 0 between identical points. */
    double bearing = 0;
};

/** The two laylines towards a mark for a true wind direction, degrees in [0, 360). */
struct Laylines
{
    /** The wind direction plus the offset. */
    double port = 0;
    /** The wind direction minus the offset. */
    double starboard = 0;
    /** 45 when the mark lies upwind (at most 90° off the wind), 135 when it lies downwind. */
    double offset = 0;
};

/** Where a point stands against the great circle through a leg, nautical miles. */
struct TrackOffsets
{
    /** Distance off the great circle, positive to the right of the leg (from → to), left negative. */
    double crossTrackNm = 0;
    /** Distance from the leg's start to the foot of the perpendicular, negative behind the start. */
    double alongTrackNm = 0;
};

/** One arrow drawn from the boat, identified by its source: a list holds at most one of each. */
struct Vector
{
    enum class Source { Ground, Compass };

    Source source = Source::Ground;
    /** French caption. */
    QString label;
    /** Degrees in [0, 360). */
    double bearing = 0;
    /** Knots; absent when no usable speed exists. */
    std::optional<double> speed;
    /** "SOG" or "STW": which speed `speed` holds; absent together with it. */
    std::optional<QString> speedSource;
    /** "#rrggbb". */
    QString color;

    /** "ground" or "compass", the identity of the vector. */
    [[nodiscard]] QString id() const;

    friend bool operator==(const Vector &, const Vector &) = default;
};

/** The raw text of a vector source ("ground", "compass"). */
[[nodiscard]] QString sourceText(Vector::Source source);

/**
 * Distance and initial bearing along the great circle; none when either position is not
 * usable (NavPoint::isUsable). From a pole the bearing is taken relative to the pole's
 * meridian; between antipodes every bearing leads there and one of them is given.
 */
[[nodiscard]] std::optional<RangeBearing> rangeAndBearing(NavPoint from, NavPoint to);
/** Great-circle distance in nautical miles; none when either position is not usable. */
[[nodiscard]] std::optional<double> distanceNm(NavPoint from, NavPoint to);

/**
 * The great-circle distance by the haversine on a sphere of `radius`, in the radius's unit.
 * The fast form of hot loops and the watch rules: positions are not checked, and near the
 * antipode it loses digits that rangeAndBearing keeps.
 */
[[nodiscard]] double haversine(double lat1, double lon1, double lat2, double lon2, double radius);
/** The initial great-circle bearing from the first position to the second, degrees in [0, 360); no check. */
[[nodiscard]] double initialBearing(double lat1, double lon1, double lat2, double lon2);
/**
 * The point reached from `lat`, `lon` along `bearing` (degrees) after `distance` on a sphere of
 * `radius` (the same unit); the longitude is not wrapped. No check.
 */
[[nodiscard]] NavPoint travel(double lat, double lon, double bearing, double distance, double radius);

/** No boat sails faster than this (knots): a quicker step between two fixes is the position jumping. */
inline constexpr double kJumpKnots = 40;
/**
 * Whether `nm` covered in `seconds` is a jump of the position rather than distance sailed:
 * farther than `minNm` at more than kJumpKnots, or with no time between. A shorter step is
 * the fix's own noise, whatever its speed.
 */
[[nodiscard]] bool isJumpStep(double nm, double seconds, double minNm);

/**
 * The cross-track and along-track distances of `point` against the great circle from `from`
 * towards `to` (the whole circle, not only the leg between them); none when a position is not
 * usable. Between identical `from` and `to` the circle runs north.
 */
[[nodiscard]] std::optional<TrackOffsets> trackOffsets(NavPoint from, NavPoint to, NavPoint point);

/**
 * The point reached from `start` along `bearing` (degrees) after `distanceNm`; the longitude
 * is not wrapped (it lies within 180° of the start's). None for an unusable start or a
 * non-finite bearing or distance.
 */
[[nodiscard]] std::optional<NavPoint> destination(NavPoint start, double bearing, double distanceNm);

/** The French compass point of a bearing on 16 points, or 8 for any other count; "—" when non-finite. */
[[nodiscard]] QString compassPoint(double bearing, int points);

/** The laylines from the boat towards the mark; none without a finite wind direction or usable positions. */
[[nodiscard]] std::optional<Laylines> laylines(NavPoint from, NavPoint mark, std::optional<double> windDirection);

/**
 * The motion arrows of the boat: "ground" gives the course-over-ground arrow only, "compass"
 * the heading arrow only, any other text both (ground first). An arrow whose direction is
 * missing, non-finite or outside [0, 360] is left out.
 */
[[nodiscard]] std::vector<Vector> vectors(const BoatState &boat, QStringView preference);

/**
 * The track cut into drawable pieces wherever the time step exceeds the gap (2.5 times the
 * median step of the first 200 steps, at least 45 s); points with a non-finite position
 * are left out. Single-point pieces are kept.
 */
[[nodiscard]] std::vector<std::vector<NavPoint>> splitTrack(const std::vector<NavTracePoint> &points);

} // namespace NavMath
