/*
 * Checks where RouteProgress::compute places a boat along a planned route: distance off the route,
 * distance to go, planned time at that spot, delay and expected arrival. Small equatorial routes
 * with round numbers fix the rules for ends, ties and clamping. Random ocean routes are then
 * compared with a separate calculation on unit vectors, and short harbour legs with a flat-plane
 * one. In each case compute finds the nearest point over the legs, and its other figures follow
 * from that point. The end of the file covers refused input and the French wording of a delay.
 */
#include "Waypoints/RouteProgress.h"

#include <QtCore/QTimeZone>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <optional>
#include <random>
#include <string>
#include <vector>

// Hand-worked fixtures on the equator, where a great-circle leg is its longitude span and one
// degree is 3440.065 × π / 180 = 60.04046073261873 NM.

namespace {

constexpr double kProgressDegreeNm = 60.04046073261873;
constexpr double kProgressNaN = std::numeric_limits<double>::quiet_NaN();

QDateTime progressTime(int hour, int minute, int second = 0)
{
    return QDateTime(QDate(2024, 5, 1), QTime(hour, minute, second), QTimeZone::utc());
}

NavigationRouteWaypoint progressPoint(double lat, double lng, const QDateTime &eta)
{
    NavigationRouteWaypoint p;
    p.lat = lat;
    p.lng = lng;
    // Written to the whole second, which loses nothing, since progressTime has no finer part.
    p.eta = eta.toString(Qt::ISODate);
    return p;
}

/** Three points along the equator, at 0°, 1° and 2° east, an hour apart from noon. */
std::vector<NavigationRouteWaypoint> equatorRoute()
{
    return {progressPoint(0, 0, progressTime(12, 0)), progressPoint(0, 1, progressTime(13, 0)),
            progressPoint(0, 2, progressTime(14, 0))};
}

TEST(RouteProgressTest, BoatBesideTheFirstLeg)
{
    // The boat is 0.1° north of the middle of the first leg. To go are the other half of that leg
    // and the whole second one, 1.5° in all, and the planned time is halfway from 12:00 to 13:00.
    // At 12:40 the boat is therefore 10 minutes late; a positive delay means late.
    const auto p = RouteProgress::compute(equatorRoute(), {0.1, 0.5}, 6, progressTime(12, 40));
    ASSERT_TRUE(p);
    EXPECT_NEAR(p->crossTrackNm, 0.1 * kProgressDegreeNm, 1e-9);
    EXPECT_NEAR(p->remainingNm, 1.5 * kProgressDegreeNm, 1e-9);
    EXPECT_EQ(p->plannedAtBoat, progressTime(12, 30));
    EXPECT_NEAR(p->delayMin, 10, 1e-9);
    EXPECT_EQ(p->plannedArrival, progressTime(14, 0));
    ASSERT_TRUE(p->arrivalAtSog);
    // 90.0606911 NM at 6 kn: 54,036.415 s after 12:40.
    EXPECT_EQ(*p->arrivalAtSog, progressTime(12, 40).addMSecs(54'036'415));
    EXPECT_EQ(p->nextIndex, 1);
}

TEST(RouteProgressTest, BoatOnAMiddlePointTakesTheEndOfTheFirstLeg)
{
    // Both legs are at distance zero here, and the tie goes to the earlier one. The next point is
    // nevertheless 2, because the boat has already reached the end of that leg.
    const auto p = RouteProgress::compute(equatorRoute(), {0, 1}, std::nullopt, progressTime(12, 50));
    ASSERT_TRUE(p);
    EXPECT_EQ(p->crossTrackNm, 0);
    EXPECT_EQ(p->plannedAtBoat, progressTime(13, 0)); // leg 0 at its end, not leg 1 at its start
    EXPECT_NEAR(p->delayMin, -10, 1e-9);
    EXPECT_NEAR(p->remainingNm, kProgressDegreeNm, 1e-9);
    EXPECT_EQ(p->nextIndex, 2);
    EXPECT_FALSE(p->arrivalAtSog);
}

TEST(RouteProgressTest, BoatPastTheLastPoint)
{
    // The nearest point is clamped to the end of the route, so the degree overshot counts as
    // distance off the route and not as distance to go. The next index stays on the last point,
    // and with nothing left to sail the arrival is the present time.
    const auto p = RouteProgress::compute(equatorRoute(), {0, 3}, 5, progressTime(14, 0));
    ASSERT_TRUE(p);
    EXPECT_NEAR(p->crossTrackNm, kProgressDegreeNm, 1e-9);
    EXPECT_EQ(p->remainingNm, 0);
    EXPECT_EQ(p->nextIndex, 2);
    EXPECT_EQ(p->arrivalAtSog, progressTime(14, 0));
}

TEST(RouteProgressTest, LegAcrossTheAntimeridianIsMeasuredTheShortWay)
{
    const std::vector<NavigationRouteWaypoint> route{progressPoint(10, 179.5, progressTime(0, 0)),
                                                     progressPoint(10, -179.5, progressTime(1, 0))};
    const auto p = RouteProgress::compute(route, {10, 179.9}, std::nullopt, progressTime(0, 30));
    ASSERT_TRUE(p);
    // The boat is on the leg's parallel, not 24 NM off it; the great circle of a 59 NM leg at
    // 10°N bulges L² tan φ / 8R = 0.022 NM north of the parallel at its middle.
    EXPECT_NEAR(p->crossTrackNm, 0.02, 0.005);
    // 179.5 to 179.9 is 0.4 of a one-degree leg, so 24 of its 60 minutes. The small margin allows
    // for rounding to milliseconds.
    EXPECT_LT(std::abs(p->plannedAtBoat.msecsTo(progressTime(0, 24))), 2);
    EXPECT_EQ(p->nextIndex, 1);
}

// A diagonal ocean leg at mid-latitude, 441.6 NM from 45°N 10°W to 50°N 2°W in ten hours,
// worked with unit vectors: the boat at 47.8°N 5.5°W lies 8.7446 NM off the great circle,
// 56.774 % of the way along. (A plane in degrees puts it 0.55 NM off.)
TEST(RouteProgressTest, DiagonalLegAtMidLatitudeIsMeasuredOnTheGreatCircle)
{
    const std::vector<NavigationRouteWaypoint> route{progressPoint(45, -10, progressTime(12, 0)),
                                                     progressPoint(50, -2, progressTime(22, 0))};
    const auto p = RouteProgress::compute(route, {47.8, -5.5}, 6, progressTime(18, 0));
    ASSERT_TRUE(p);
    EXPECT_NEAR(p->crossTrackNm, 8.744638615, 1e-6);
    EXPECT_NEAR(p->remainingNm, 190.890917326, 1e-6);
    // 0.5677440732 of ten hours after noon: 17:40:38.787.
    EXPECT_LT(std::abs(p->plannedAtBoat.msecsTo(progressTime(17, 40, 38).addMSecs(787))), 2);
    // Both terms are seconds after 17:00: now is 18:00 and the plan says 17:40:38.787, which
    // leaves 1161.213 s or about 19.35 minutes late.
    EXPECT_NEAR(p->delayMin, (3600 - 2438.787) / 60, 1e-4);
    EXPECT_EQ(p->nextIndex, 1);
}

/** A position as a unit vector; the oracle below works on the sphere without bearings. */
using ProgressVector = std::array<double, 3>;

// Takes degrees. The x axis points to 0°N 0°E, y to 0°N 90°E and z to the north pole, so no
// longitude needs wrapping once a position is in this form.
ProgressVector progressVector(double lat, double lon)
{
    const double phi = lat * std::numbers::pi / 180;
    const double lambda = lon * std::numbers::pi / 180;
    return {std::cos(phi) * std::cos(lambda), std::cos(phi) * std::sin(lambda), std::sin(phi)};
}

double progressDot(const ProgressVector &a, const ProgressVector &b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

ProgressVector progressCross(const ProgressVector &a, const ProgressVector &b)
{
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

/** The central angle between two unit vectors, radians. */
double progressArc(const ProgressVector &a, const ProgressVector &b)
{
    const ProgressVector c = progressCross(a, b);
    // atan2 of the cross product's length and the dot product stays accurate for tiny angles,
    // where acos of a dot product close to 1 loses most of its digits.
    return std::atan2(std::sqrt(progressDot(c, c)), progressDot(a, b));
}

/** The oracle's nearest point of one leg: distance (NM), distance from there to the leg's end (NM). */
std::pair<double, double> progressOracleLeg(const ProgressVector &a, const ProgressVector &b, const ProgressVector &p)
{
    constexpr double radius = 3440.065;
    // The unit normal of the plane holding the leg's great circle. The two ends must differ and
    // must not be opposite each other on the globe, or the length is zero and the division fails.
    ProgressVector n = progressCross(a, b);
    const double length = std::sqrt(progressDot(n, n));
    for (double &x : n)
        x /= length;
    // The sine of the boat's angle off the great circle, signed by side. For a leg from 0°E to 1°E
    // on the equator and a boat at 0.1°N 0.5°E, n is the z axis and off is sin 0.1°, giving 6.004
    // NM off and 30.02 NM to the end.
    const double off = progressDot(p, n);
    // Removing the part along the normal drops the boat onto the plane of the leg; scaling back to
    // length one puts the foot on the sphere.
    ProgressVector foot{p[0] - off * n[0], p[1] - off * n[1], p[2] - off * n[2]};
    const double size = std::sqrt(progressDot(foot, foot));
    for (double &x : foot)
        x /= size;
    // Going from a to the foot must turn the same way as going from a to b. A negative sign means
    // the foot lies behind the start; the next line tests the other end in the same manner.
    const bool beforeStart = progressDot(progressCross(a, foot), n) < 0;
    const bool pastEnd = progressDot(progressCross(foot, b), n) < 0;
    // Off either end, the nearest point is that end itself: the whole leg remains before the
    // start, and nothing of it past the end.
    if (beforeStart)
        return {progressArc(p, a) * radius, progressArc(a, b) * radius};
    if (pastEnd)
        return {progressArc(p, b) * radius, 0};
    return {std::asin(std::abs(off)) * radius, progressArc(foot, b) * radius};
}

// Random ocean routes of 100-600 NM legs, seeded: the cross-track distance, the leg chosen and
// the distance to go all match an oracle on unit vectors.
TEST(RouteProgressTest, OceanRoutesMatchTheSphere)
{
    // The fixed seed repeats the routes from run to run. Another standard library may draw
    // different ones, as it is free to implement the distributions its own way, but the expected
    // figures are worked out from whatever was drawn.
    std::mt19937 random(20240501);
    std::uniform_real_distribution<double> latitude(-55, 55);
    std::uniform_real_distribution<double> longitude(-40, 40);
    std::uniform_real_distribution<double> step(-6, 6);
    for (int route = 0; route < 400; ++route) {
        std::vector<NavigationRouteWaypoint> points{progressPoint(latitude(random), longitude(random), progressTime(0, 0))};
        std::vector<ProgressVector> vectors{progressVector(points[0].lat, points[0].lng)};
        while (points.size() < 5) {
            const double lat = points.back().lat + step(random);
            const double lng = points.back().lng + step(random);
            const ProgressVector v = progressVector(lat, lng);
            const double nm = progressArc(vectors.back(), v) * 3440.065;
            // A rejected step leaves both lists untouched and is drawn again from the same last
            // point, so points and vectors stay the same length and match index by index.
            if (nm < 100 || nm > 600 || std::abs(lat) > 65)
                continue;
            points.push_back(progressPoint(lat, lng, progressTime(int(points.size()), 0)));
            vectors.push_back(v);
        }
        // Within 3° of the middle point in latitude and longitude, so that the nearest leg varies
        // and both inside and end cases can occur.
        const NavPoint boat{points[2].lat + step(random) / 2, points[2].lng + step(random) / 2};
        const ProgressVector b = progressVector(boat.lat, boat.lon);
        double best = std::numeric_limits<double>::infinity();
        double remaining = 0;
        for (size_t k = 0; k + 1 < vectors.size(); ++k) {
            const auto [nm, toEnd] = progressOracleLeg(vectors[k], vectors[k + 1], b);
            // The strict comparison keeps the earlier leg on a tie, the same rule the middle-point
            // test expects of compute.
            if (nm < best) {
                best = nm;
                remaining = toEnd;
                // The rest of the chosen leg is already counted, so the sum starts with the leg
                // after it.
                for (size_t j = k + 1; j + 1 < vectors.size(); ++j)
                    remaining += progressArc(vectors[j], vectors[j + 1]) * 3440.065;
            }
        }
        const auto p = RouteProgress::compute(points, boat, std::nullopt, progressTime(2, 0));
        ASSERT_TRUE(p);
        EXPECT_NEAR(p->crossTrackNm, best, 1e-6) << "route " << route;
        EXPECT_NEAR(p->remainingNm, remaining, 1e-6) << "route " << route;
    }
}

/** The nearest point of one leg as a plane in degrees finds it (longitudes scaled at the boat). */
std::pair<double, double> progressFlatLeg(NavPoint a, NavPoint b, NavPoint boat)
{
    // One degree of longitude shrinks with the cosine of the latitude. The differences are not
    // wrapped, so the three points must not lie across the antimeridian; the test below starts
    // from longitudes within ±170°.
    const double scale = std::cos(boat.lat * std::numbers::pi / 180);
    const double ax = (a.lon - boat.lon) * scale, ay = a.lat - boat.lat;
    const double dx = (b.lon - a.lon) * scale, dy = b.lat - a.lat;
    // The boat is the origin, so this projects it onto the line from a to b and clamps to the leg.
    // With a at 0°E, b at 1°E and the boat at 0.5°E, the fraction is 0.5. The ends must differ, or
    // it divides zero by zero.
    const double fraction = std::clamp(-(ax * dx + ay * dy) / (dx * dx + dy * dy), 0.0, 1.0);
    // The fraction has no unit, so it applies to the unscaled longitudes directly.
    const ProgressVector foot = progressVector(a.lat + fraction * dy, a.lon + fraction * (b.lon - a.lon));
    return {progressArc(progressVector(boat.lat, boat.lon), foot) * 3440.065,
            progressArc(foot, progressVector(b.lat, b.lon)) * 3440.065};
}

// Harbour legs up to a quarter mile: the sphere gives what a plane in degrees gave, within 5 cm.
TEST(RouteProgressTest, ShortLegsKeepThePlaneFiguresWithinCentimetres)
{
    // Five centimetres in nautical miles, about 0.000027.
    constexpr double centimetresNm = 0.05 / 1852;
    std::mt19937 random(1852);
    std::uniform_real_distribution<double> latitude(-60, 60);
    std::uniform_real_distribution<double> longitude(-170, 170);
    // In degrees. A quarter of a minute of arc is about a quarter mile; dividing by √2 keeps the
    // diagonal within that when both offsets are at their largest.
    std::uniform_real_distribution<double> offset(-0.25 / 60 / std::numbers::sqrt2, 0.25 / 60 / std::numbers::sqrt2);
    for (int i = 0; i < 2000; ++i) {
        const double lat = latitude(random);
        // Longitude offsets are divided by this to cover the same distance as latitude ones.
        // Latitudes stop at 60°, so it does not fall below about 0.5.
        const double scale = std::cos(lat * std::numbers::pi / 180);
        const NavPoint a{lat, longitude(random)};
        const NavPoint b{a.lat + offset(random), a.lon + offset(random) / scale};
        const NavPoint boat{a.lat + offset(random), a.lon + offset(random) / scale};
        const std::vector<NavigationRouteWaypoint> route{progressPoint(a.lat, a.lon, progressTime(0, 0)),
                                                         progressPoint(b.lat, b.lon, progressTime(1, 0))};
        const auto p = RouteProgress::compute(route, boat, std::nullopt, progressTime(0, 30));
        ASSERT_TRUE(p);
        const auto [off, toGo] = progressFlatLeg(a, b, boat);
        EXPECT_NEAR(p->crossTrackNm, off, centimetresNm) << i;
        EXPECT_NEAR(p->remainingNm, toGo, centimetresNm) << i;
    }
}

TEST(RouteProgressTest, SingleWaypoint)
{
    // With no leg to project onto, the one point serves as both nearest point and destination: the
    // same degree is counted as distance off and distance to go. An hour before its ETA the delay
    // is -60.
    const auto p = RouteProgress::compute({progressPoint(0, 0, progressTime(12, 0))}, {1, 0}, 6, progressTime(11, 0));
    ASSERT_TRUE(p);
    EXPECT_NEAR(p->crossTrackNm, kProgressDegreeNm, 1e-9);
    EXPECT_NEAR(p->remainingNm, kProgressDegreeNm, 1e-9);
    EXPECT_EQ(p->plannedAtBoat, progressTime(12, 0));
    EXPECT_NEAR(p->delayMin, -60, 1e-9);
    EXPECT_EQ(p->nextIndex, 0);
}

struct ArrivalSogCase
{
    std::string name;
    std::optional<double> sog;
    bool present;
    friend void PrintTo(const ArrivalSogCase &c, std::ostream *os) { *os << c.name; }
};

// The boat is always on the route here and a result is expected each time: an unusable speed
// removes only the arrival estimate.
class ArrivalAtSogTest : public ::testing::TestWithParam<ArrivalSogCase> {};
TEST_P(ArrivalAtSogTest, NeedsHalfAKnot)
{
    const auto p = RouteProgress::compute(equatorRoute(), {0, 0.5}, GetParam().sog, progressTime(12, 0));
    ASSERT_TRUE(p);
    EXPECT_EQ(p->arrivalAtSog.has_value(), GetParam().present);
}
// The limit of 0.5 kn is inclusive. NaN and infinity count as no speed at all, so neither can
// produce a meaningless arrival date.
INSTANTIATE_TEST_SUITE_P(RouteProgress, ArrivalAtSogTest, ::testing::Values(
    ArrivalSogCase{"Absent", std::nullopt, false},
    ArrivalSogCase{"JustBelow", 0.4, false},
    ArrivalSogCase{"Threshold", 0.5, true},
    ArrivalSogCase{"NaN", kProgressNaN, false},
    ArrivalSogCase{"Infinite", std::numeric_limits<double>::infinity(), false}),
    [](const auto &row) { return row.param.name; });

TEST(RouteProgressTest, EtasThatGoBackGiveFiniteFigures)
{
    auto route = equatorRoute();
    route[0].eta = progressTime(13, 0).toString(Qt::ISODate);
    route[1].eta = progressTime(12, 0).toString(Qt::ISODate);
    const auto p = RouteProgress::compute(route, {0.1, 0.5}, 6, progressTime(12, 40));
    ASSERT_TRUE(p);
    // The first leg now runs from 13:00 back to 12:00, and its middle is still 12:30: the
    // interpolation simply goes backwards.
    EXPECT_EQ(p->plannedAtBoat, progressTime(12, 30));
    EXPECT_TRUE(std::isfinite(p->delayMin));
    EXPECT_TRUE(std::isfinite(p->crossTrackNm));
    EXPECT_TRUE(std::isfinite(p->remainingNm));
}

TEST(RouteProgressTest, NoResultForUnusableInput)
{
    EXPECT_FALSE(RouteProgress::compute({}, {0, 0}, 6, progressTime(12, 0)));
    auto unreadable = equatorRoute();
    // A space in place of T and no zone make this ETA unreadable. It sits on the last point while
    // the boat is at the first, so one bad ETA anywhere is enough to lose the result.
    unreadable[2].eta = QStringLiteral("2024-05-01 14:00");
    EXPECT_FALSE(RouteProgress::compute(unreadable, {0, 0}, 6, progressTime(12, 0)));
    EXPECT_FALSE(RouteProgress::compute(equatorRoute(), {kProgressNaN, 0}, 6, progressTime(12, 0)));
    EXPECT_FALSE(RouteProgress::compute(equatorRoute(), {0, std::numeric_limits<double>::infinity()}, 6, progressTime(12, 0)));
    EXPECT_FALSE(RouteProgress::compute(equatorRoute(), {91, 0}, 6, progressTime(12, 0)));
    auto beyondPole = equatorRoute();
    beyondPole[1].lat = 95;
    EXPECT_FALSE(RouteProgress::compute(beyondPole, {0, 0}, 6, progressTime(12, 0)));
    EXPECT_FALSE(RouteProgress::compute(equatorRoute(), {0, 0}, 6, QDateTime()));
}

struct DelayCase
{
    std::string name;
    double delayMin;
    std::string label;
    // True when behind the plan, false when ahead, and empty when on time or when the delay is not
    // a finite number.
    std::optional<bool> late;
    friend void PrintTo(const DelayCase &c, std::ostream *os) { *os << c.name; }
};

class FormatDelayTest : public ::testing::TestWithParam<DelayCase> {};
TEST_P(FormatDelayTest, Writes)
{
    const auto delay = RouteProgress::formatDelay(GetParam().delayMin);
    EXPECT_EQ(delay.label.toStdString(), GetParam().label);
    EXPECT_EQ(delay.late, GetParam().late);
}
// The delay is rounded to whole minutes before anything else is decided, with halves going away
// from zero: 4.4 becomes 4 and is still on time, 4.5 becomes 5 and is late. That order also turns
// 59.5 into "1 h" and not "60 min". Past an hour, minutes take two digits and vanish when zero, so
// 61 gives "1 h 01" and 120 gives "2 h". The sign goes into the wording and not the figure.
INSTANTIATE_TEST_SUITE_P(RouteProgress, FormatDelayTest, ::testing::Values(
    DelayCase{"Zero", 0, "dans les temps", std::nullopt},
    DelayCase{"JustOnTime", 4.4, "dans les temps", std::nullopt},
    DelayCase{"JustOnTimeAhead", -4.4, "dans les temps", std::nullopt},
    DelayCase{"HalfRoundsAwayFromZero", 4.5, "5 min de retard", true},
    DelayCase{"Ahead", -4.6, "5 min d’avance", false},
    DelayCase{"MinutesLate", 59.4, "59 min de retard", true},
    DelayCase{"RoundsToAnHour", 59.5, "1 h de retard", true},
    DelayCase{"HourAndAMinute", 61, "1 h 01 de retard", true},
    DelayCase{"HourAndFive", 65, "1 h 05 de retard", true},
    DelayCase{"HourAndAQuarter", 75, "1 h 15 de retard", true},
    DelayCase{"TwoHours", 120, "2 h de retard", true},
    DelayCase{"HoursAhead", -135, "2 h 15 d’avance", false},
    DelayCase{"NaN", kProgressNaN, "—", std::nullopt},
    DelayCase{"Infinite", -std::numeric_limits<double>::infinity(), "—", std::nullopt}),
    [](const auto &row) { return row.param.name; });

} // namespace
