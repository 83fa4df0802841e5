#include "Navigation/NavMath.h"

#include "Core/Angle.h"

#include <GeographicLib/Geodesic.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <locale>
#include <numbers>
#include <random>
#include <sstream>

// The spherical functions against GeographicLib's geodesics on a sphere of the same radius
// (flattening 0), over seeded random positions weighted towards the hard places: the poles,
// the antimeridian, antipodal and identical or nearly identical points.

namespace {

constexpr double kOracleDistanceToleranceNm = 1e-9;
constexpr double kOracleAngleToleranceDeg = 1e-7;
constexpr int kOracleCases = 20'000;
/** Below this range (NM) bearings are compared by the sideways offset they make. */
constexpr double kOracleShortNm = 0.01;

const GeographicLib::Geodesic &oracleSphere()
{
    static const GeographicLib::Geodesic kSphere(NavMath::kEarthRadiusNm, 0);
    return kSphere;
}

struct OracleInverse
{
    double distanceNm;
    double bearing;
};

OracleInverse oracleInverse(NavPoint from, NavPoint to)
{
    double s12 = 0, azi1 = 0, azi2 = 0;
    oracleSphere().Inverse(from.lat, from.lon, to.lat, to.lon, s12, azi1, azi2);
    return {s12, azi1};
}

double oracleGapNm(NavPoint a, NavPoint b)
{
    return oracleInverse(a, b).distanceNm;
}

/** Seeded positions of every kind the functions must get right. */
class OracleGenerator
{
public:
    explicit OracleGenerator(std::uint64_t seed)
        : m_random(seed)
    {
    }

    double uniform(double low, double high) { return std::uniform_real_distribution<double>(low, high)(m_random); }
    int pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(m_random); }

    /** Uniform on the sphere. */
    NavPoint anywhere()
    {
        return {std::asin(uniform(-1, 1)) * 180 / std::numbers::pi, uniform(-180, 180)};
    }

    /** An offset of 1e-10 to 1e-2 degrees, either sign. */
    double tiny() { return (pick(2) ? 1 : -1) * std::pow(10.0, uniform(-10, -2)); }

    NavPoint pole() { return {pick(2) ? 90.0 : -90.0, uniform(-180, 180)}; }

    NavPoint nearAntimeridian() { return {std::asin(uniform(-1, 1)) * 180 / std::numbers::pi, (pick(2) ? 180 : -180) - (pick(2) ? 1 : -1) * uniform(0, 1)}; }

    static NavPoint antipode(NavPoint p) { return {-p.lat, p.lon > 0 ? p.lon - 180 : p.lon + 180}; }

    NavPoint clampedNear(NavPoint p)
    {
        return {std::clamp(p.lat + tiny(), -90.0, 90.0), p.lon + tiny()};
    }

    /** A pair of positions of one of the kinds above. */
    std::pair<NavPoint, NavPoint> pair(int index)
    {
        const NavPoint a = anywhere();
        switch (index % 10) {
        case 0: return {pole(), anywhere()};
        case 1: return {anywhere(), pole()};
        case 2: return {nearAntimeridian(), nearAntimeridian()};
        case 3: return {a, antipode(a)};
        case 4: return {a, clampedNear(antipode(a))};
        case 5: return {a, a};
        case 6: return {a, clampedNear(a)};
        case 7: return {{0, uniform(-180, 180)}, {0, uniform(-180, 180)}};
        default: return {a, anywhere()};
        }
    }

private:
    std::mt19937_64 m_random;
};

std::string oracleNumber(double value)
{
    std::ostringstream os;
    os.imbue(std::locale::classic());
    os << std::scientific << std::setprecision(2) << value;
    return os.str();
}

std::string oracleDescribe(NavPoint a, NavPoint b)
{
    std::ostringstream os;
    os.precision(17);
    os << "(" << a.lat << ", " << a.lon << ") -> (" << b.lat << ", " << b.lon << ")";
    return os.str();
}

TEST(NavMathOracleTest, RangeAndBearingAgreeWithGeographicLib)
{
    OracleGenerator generator(20261217);
    double worstDistance = 0, worstBearing = 0, worstSideways = 0;
    int bearingsCompared = 0;
    for (int i = 0; i < kOracleCases; ++i) {
        const auto [from, to] = generator.pair(i);
        const auto ours = NavMath::rangeAndBearing(from, to);
        ASSERT_TRUE(ours) << oracleDescribe(from, to);
        const OracleInverse oracle = oracleInverse(from, to);
        const double distanceError = std::abs(ours->distanceNm - oracle.distanceNm);
        worstDistance = std::max(worstDistance, distanceError);
        ASSERT_LE(distanceError, kOracleDistanceToleranceNm) << oracleDescribe(from, to);
        ASSERT_GE(ours->bearing, 0);
        ASSERT_LT(ours->bearing, 360);
        if (from == to) {
            ASSERT_EQ(ours->bearing, 0) << oracleDescribe(from, to);
            continue;
        }
        // Between antipodes every bearing is right: the one given must lead there.
        const double fromAntipodeNm = NavMath::kEarthRadiusNm * std::numbers::pi - oracle.distanceNm;
        if (fromAntipodeNm < 1e-3) {
            const auto arrival = NavMath::destination(from, ours->bearing, ours->distanceNm);
            ASSERT_TRUE(arrival);
            ASSERT_LE(oracleGapNm(*arrival, to), 1e-6) << oracleDescribe(from, to);
            continue;
        }
        const double bearingError = std::abs(Angle::difference(oracle.bearing, ours->bearing));
        if (oracle.distanceNm < kOracleShortNm) {
            // The oracle's azimuth is exact only to its round-off in position over the
            // distance: between points centimetres apart that is 1e-7° and more. There the
            // test holds both to the sideways offset the bearing error makes at the target.
            const double sidewaysNm = bearingError * std::numbers::pi / 180 * oracle.distanceNm;
            worstSideways = std::max(worstSideways, sidewaysNm);
            ASSERT_LE(sidewaysNm, kOracleDistanceToleranceNm) << oracleDescribe(from, to);
            continue;
        }
        worstBearing = std::max(worstBearing, bearingError);
        ++bearingsCompared;
        ASSERT_LE(bearingError, kOracleAngleToleranceDeg)
            << oracleDescribe(from, to) << ": " << ours->bearing << " against " << oracle.bearing;
    }
    RecordProperty("cases", kOracleCases);
    RecordProperty("bearingsCompared", bearingsCompared);
    RecordProperty("worstDistanceErrorNm", oracleNumber(worstDistance));
    RecordProperty("worstBearingErrorDeg", oracleNumber(worstBearing));
    RecordProperty("worstSidewaysErrorNm", oracleNumber(worstSideways));
}

TEST(NavMathOracleTest, DestinationAgreesWithGeographicLib)
{
    OracleGenerator generator(4417);
    const double halfTurnNm = NavMath::kEarthRadiusNm * std::numbers::pi;
    double worstLat = 0, worstLon = 0, worstGap = 0;
    for (int i = 0; i < kOracleCases; ++i) {
        const NavPoint start = i % 5 == 0 ? generator.pole() : i % 5 == 1 ? generator.nearAntimeridian()
                                                                           : generator.anywhere();
        const double bearing = generator.uniform(-360, 720);
        double distance = 0;
        switch (i % 7) {
        case 0: distance = 0; break;
        case 1: distance = std::abs(generator.tiny()); break;
        case 2: distance = halfTurnNm; break;
        case 3: distance = halfTurnNm + generator.tiny(); break;
        default: distance = generator.uniform(0, 2 * halfTurnNm); break;
        }
        const auto ours = NavMath::destination(start, bearing, distance);
        ASSERT_TRUE(ours);
        double lat = 0, lon = 0;
        oracleSphere().Direct(start.lat, start.lon, bearing, distance, lat, lon);
        const double latError = std::abs(ours->lat - lat);
        // A longitude error counts for its length on the parallel: none at a pole.
        const double lonError = std::abs(Angle::difference(lon, ours->lon)) * std::cos(lat * std::numbers::pi / 180);
        const double gap = oracleGapNm(*ours, {lat, lon});
        worstLat = std::max(worstLat, latError);
        worstLon = std::max(worstLon, lonError);
        worstGap = std::max(worstGap, gap);
        const std::string where = oracleDescribe(start, {lat, lon});
        ASSERT_LE(latError, kOracleAngleToleranceDeg) << where;
        ASSERT_LE(lonError, kOracleAngleToleranceDeg) << where;
        ASSERT_LE(gap, kOracleDistanceToleranceNm) << where;
        ASSERT_LE(std::abs(ours->lon - start.lon), 180 + 1e-9) << where; // not wrapped: within a half turn
    }
    RecordProperty("cases", kOracleCases);
    RecordProperty("worstLatitudeErrorDeg", oracleNumber(worstLat));
    RecordProperty("worstLongitudeErrorDeg", oracleNumber(worstLon));
    RecordProperty("worstGapNm", oracleNumber(worstGap));
}

TEST(NavMathOracleTest, DestinationReturnsAlongTheRange)
{
    // Going the measured distance along the measured bearing arrives where the range was taken to.
    OracleGenerator generator(99);
    for (int i = 0; i < kOracleCases / 4; ++i) {
        const auto [from, to] = generator.pair(i);
        const auto range = NavMath::rangeAndBearing(from, to);
        ASSERT_TRUE(range);
        const auto arrival = NavMath::destination(from, range->bearing, range->distanceNm);
        ASSERT_TRUE(arrival);
        ASSERT_LE(oracleGapNm(*arrival, to), 1e-6) << oracleDescribe(from, to);
    }
}

} // namespace
