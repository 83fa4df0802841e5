#include "Navigation/NavMath.h"

#include "Core/Angle.h"

#include <QtCore/QCoreApplication>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <utility>

namespace {

constexpr double kNavRadiansPerDegree = std::numbers::pi / 180;
constexpr double kNavDegreesPerRadian = 180 / std::numbers::pi;
const QString kNavPlaceholder = QStringLiteral("—");

bool navIsFinite(std::optional<double> value)
{
    return value && std::isfinite(*value);
}

/** A direction that names a vector: present, finite and within [0, 360]. */
bool navIsDirection(std::optional<double> value)
{
    return navIsFinite(value) && *value >= 0 && *value <= 360;
}

/** A speed that a vector may carry: present, finite and not negative. */
bool navIsSpeed(std::optional<double> value)
{
    return navIsFinite(value) && *value >= 0;
}

qint64 navStepMs(qint64 from, qint64 to)
{
    qint64 step = 0;
    if (__builtin_sub_overflow(to, from, &step))
        return to > from ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
    return step;
}

qint64 navTrackGapMs(const std::vector<NavTracePoint> &points)
{
    constexpr qint64 kMinGapMs = 45'000;
    constexpr qint64 kMaxStepMs = 3'600'000;
    constexpr size_t kSampledSteps = 200;
    std::vector<qint64> steps;
    for (size_t i = 1; i < points.size() && steps.size() < kSampledSteps; ++i) {
        const qint64 step = navStepMs(points[i - 1].ts, points[i].ts);
        if (step >= 1 && step <= kMaxStepMs)
            steps.push_back(step);
    }
    if (steps.empty())
        return kMinGapMs;
    std::sort(steps.begin(), steps.end());
    const auto median = double(steps[steps.size() / 2]);
    return std::max(qint64(std::trunc(median * 2.5)), kMinGapMs);
}

} // namespace

QString NavMath::Vector::id() const
{
    return sourceText(source);
}

QString NavMath::sourceText(Vector::Source source)
{
    return source == Vector::Source::Ground ? QStringLiteral("ground") : QStringLiteral("compass");
}

namespace {

/** The direction to the target (east and north components) and the central angle, in radians. */
struct NavGreatCircle
{
    double east;
    double north;
    double central;
};

NavGreatCircle navGreatCircle(NavPoint from, NavPoint to)
{
    const double phi1 = from.lat * kNavRadiansPerDegree;
    const double phi2 = to.lat * kNavRadiansPerDegree;
    // Differences are taken in degrees first: exact for nearby values, so short legs keep
    // their precision. Folding each longitude first (exact, and a no-op within ±360) keeps
    // far-out meridians from overflowing the difference.
    const double dPhi = (to.lat - from.lat) * kNavRadiansPerDegree;
    const double dLambda = (std::fmod(to.lon, 360.0) - std::fmod(from.lon, 360.0)) * kNavRadiansPerDegree;
    const double sinPhi1 = std::sin(phi1), cosPhi1 = std::cos(phi1);
    const double sinPhi2 = std::sin(phi2), cosPhi2 = std::cos(phi2);
    const double sinHalfLambda = std::sin(dLambda / 2);
    // cos φ1 sin φ2 − sin φ1 cos φ2 cos Δλ written without the cancellation of nearby points,
    // and the central angle from atan2 of the sine and cosine, which stays exact near the
    // antipode, where the half-angle (haversine) form loses half its digits.
    const double east = cosPhi2 * std::sin(dLambda);
    const double north = std::sin(dPhi) + 2 * sinPhi1 * cosPhi2 * sinHalfLambda * sinHalfLambda;
    const double along = sinPhi1 * sinPhi2 + cosPhi1 * cosPhi2 * std::cos(dLambda);
    // Both components are at most 1 in size: no overflow for hypot to guard against.
    return {east, north, std::atan2(std::sqrt(east * east + north * north), along)};
}

} // namespace

std::optional<NavMath::RangeBearing> NavMath::rangeAndBearing(NavPoint from, NavPoint to)
{
    if (!from.isUsable() || !to.isUsable())
        return std::nullopt;
    const NavGreatCircle arc = navGreatCircle(from, to);
    return RangeBearing{kHaversineFactorNm * (arc.central / 2),
                        Angle::normalized(std::atan2(arc.east, arc.north) * kNavDegreesPerRadian)};
}

std::optional<double> NavMath::distanceNm(NavPoint from, NavPoint to)
{
    if (!from.isUsable() || !to.isUsable())
        return std::nullopt;
    return kHaversineFactorNm * (navGreatCircle(from, to).central / 2);
}

std::optional<NavMath::TrackOffsets> NavMath::trackOffsets(NavPoint from, NavPoint to, NavPoint point)
{
    const auto leg = rangeAndBearing(from, to);
    const auto off = rangeAndBearing(from, point);
    if (!leg || !off)
        return std::nullopt;
    // The right spherical triangle from, point, foot: sin xt = sin d · sin θ and
    // tan at = tan d · cos θ, with d the arc to the point and θ its angle off the leg.
    const double d = off->distanceNm / kEarthRadiusNm;
    const double theta = (off->bearing - leg->bearing) * kNavRadiansPerDegree;
    const double cross = std::asin(std::clamp(std::sin(d) * std::sin(theta), -1.0, 1.0));
    const double along = std::atan2(std::sin(d) * std::cos(theta), std::cos(d));
    return TrackOffsets{cross * kEarthRadiusNm, along * kEarthRadiusNm};
}

std::optional<NavPoint> NavMath::destination(NavPoint start, double bearingDeg, double distanceNm)
{
    if (!start.isUsable() || !std::isfinite(bearingDeg) || !std::isfinite(distanceNm))
        return std::nullopt;
    const double phi1 = start.lat * kNavRadiansPerDegree;
    const double theta = bearingDeg * kNavRadiansPerDegree;
    const double delta = distanceNm / kEarthRadiusNm;
    const double sinPhi1 = std::sin(phi1), cosPhi1 = std::cos(phi1);
    const double sinDelta = std::sin(delta), cosDelta = std::cos(delta);
    const double sinTheta = std::sin(theta), cosTheta = std::cos(theta);
    // The arrival as a unit vector in the frame of the start's meridian. Its latitude from
    // atan2 stays exact near the poles, where asin loses digits; its longitude is the
    // usual atan2 with the factor cos φ1 divided out of both arguments, so that a start on
    // a pole keeps the pole's meridian as the origin of bearings.
    const double z = sinPhi1 * cosDelta + cosPhi1 * sinDelta * cosTheta;
    const double x = cosPhi1 * cosDelta - sinPhi1 * sinDelta * cosTheta;
    const double y = sinDelta * sinTheta;
    return NavPoint{std::atan2(z, std::hypot(x, y)) * kNavDegreesPerRadian,
                    start.lon + std::atan2(y, x) * kNavDegreesPerRadian};
}

double NavMath::haversine(double lat1, double lon1, double lat2, double lon2, double radius)
{
    const double phi1 = lat1 * kNavRadiansPerDegree;
    const double phi2 = lat2 * kNavRadiansPerDegree;
    const double sinHalfPhi = std::sin((phi2 - phi1) / 2);
    const double sinHalfLambda = std::sin((lon2 - lon1) * kNavRadiansPerDegree / 2);
    const double a = sinHalfPhi * sinHalfPhi + std::cos(phi1) * std::cos(phi2) * (sinHalfLambda * sinHalfLambda);
    return 2 * radius * std::asin(std::min(std::sqrt(a), 1.0));
}

double NavMath::initialBearing(double lat1, double lon1, double lat2, double lon2)
{
    const double phi1 = lat1 * kNavRadiansPerDegree;
    const double phi2 = lat2 * kNavRadiansPerDegree;
    const double dLambda = (lon2 - lon1) * kNavRadiansPerDegree;
    const double y = std::sin(dLambda) * std::cos(phi2);
    const double x = std::cos(phi1) * std::sin(phi2) - std::sin(phi1) * std::cos(phi2) * std::cos(dLambda);
    return Angle::normalized(std::atan2(y, x) / kNavRadiansPerDegree + 360.0);
}

NavPoint NavMath::travel(double lat, double lon, double bearingDeg, double distance, double radius)
{
    const double delta = distance / radius;
    const double theta = bearingDeg * kNavRadiansPerDegree;
    const double phi1 = lat * kNavRadiansPerDegree;
    const double phi2 = std::asin(std::sin(phi1) * std::cos(delta) + std::cos(phi1) * std::sin(delta) * std::cos(theta));
    const double lambda2 = lon * kNavRadiansPerDegree
                           + std::atan2(std::sin(theta) * std::sin(delta) * std::cos(phi1),
                                        std::cos(delta) - std::sin(phi1) * std::sin(phi2));
    return {phi2 / kNavRadiansPerDegree, lambda2 / kNavRadiansPerDegree};
}

QString NavMath::compassPoint(double bearingDeg, int points)
{
    static const std::array<const char *, 16> kSixteen{"N", "NNE", "NE", "ENE", "E", "ESE", "SE", "SSE",
                                                       "S", "SSO", "SO", "OSO", "O", "ONO", "NO", "NNO"};
    static const std::array<const char *, 8> kEight{"N", "NE", "E", "SE", "S", "SO", "O", "NO"};
    if (!std::isfinite(bearingDeg))
        return kNavPlaceholder;
    const bool sixteen = points == 16;
    const int size = sixteen ? 16 : 8;
    const int index = int(std::round(Angle::normalized(bearingDeg) / (360.0 / size))) % size;
    return QString::fromLatin1(sixteen ? kSixteen[size_t(index)] : kEight[size_t(index)]);
}

std::optional<NavMath::Laylines> NavMath::laylines(NavPoint from, NavPoint mark, std::optional<double> windDirection)
{
    if (!navIsFinite(windDirection))
        return std::nullopt;
    const auto range = rangeAndBearing(from, mark);
    if (!range)
        return std::nullopt;
    const double wind = *windDirection;
    const double offAngle = std::abs(Angle::difference(wind, range->bearing));
    const double offset = offAngle > 90 ? 135 : 45;
    return Laylines{Angle::normalized(wind + offset), Angle::normalized(wind - offset), offset};
}

std::vector<NavMath::Vector> NavMath::vectors(const BoatState &boat, QStringView preference)
{
    std::vector<Vector> result;
    const bool ground = preference != u"compass";
    const bool compass = preference != u"ground";
    if (ground && navIsDirection(boat.cog)) {
        Vector v{Vector::Source::Ground, QCoreApplication::translate("NavMath", "Route fond"), Angle::normalized(*boat.cog),
                 std::nullopt, std::nullopt, QStringLiteral("#d39541")};
        if (navIsSpeed(boat.sog)) {
            v.speed = boat.sog;
            v.speedSource = QStringLiteral("SOG");
        }
        result.push_back(std::move(v));
    }
    if (compass && navIsDirection(boat.heading)) {
        Vector v{Vector::Source::Compass, QCoreApplication::translate("NavMath", "Cap compas"),
                 Angle::normalized(*boat.heading), std::nullopt, std::nullopt, QStringLiteral("#06b6d4")};
        if (navIsSpeed(boat.stw)) {
            v.speed = boat.stw;
            v.speedSource = QStringLiteral("STW");
        } else if (navIsSpeed(boat.sog)) {
            v.speed = boat.sog;
            v.speedSource = QStringLiteral("SOG");
        }
        result.push_back(std::move(v));
    }
    return result;
}

std::vector<std::vector<NavPoint>> NavMath::splitTrack(const std::vector<NavTracePoint> &points)
{
    const qint64 gap = navTrackGapMs(points);
    std::vector<std::vector<NavPoint>> segments;
    std::vector<NavPoint> current;
    std::optional<qint64> previousTs;
    for (const NavTracePoint &point : points) {
        const NavPoint position{point.lat, point.lon};
        if (!position.isUsable())
            continue;
        if (previousTs && navStepMs(*previousTs, point.ts) > gap && !current.empty())
            segments.push_back(std::exchange(current, {}));
        previousTs = point.ts;
        current.push_back(position);
    }
    if (!current.empty())
        segments.push_back(std::move(current));
    return segments;
}

bool NavMath::isJumpStep(double nm, double seconds, double minNm)
{
    if (!(nm > minNm))
        return false;
    return !(seconds > 0) || nm / (seconds / 3600.0) > kJumpKnots;
}
