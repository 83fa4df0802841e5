/*
 * Checks the range and arrival figures from a boat to a point, the automatic choice of the next
 * route point and the expiry of a route, with inputs whose answers can be worked out by hand.
 * Small helpers build the boats, routes along the equator and routes that carry nothing but ETAs,
 * and the tests hand these to the NavGeo functions. Wherever a call needs the current time it gets
 * the fixed kGeoNow, so no result depends on the day the tests run.
 */
#include "Waypoints/NavGeo.h"

#include <QtCore/QTimeZone>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr double kGeoDegreeNm = 60.04046073261873; // one degree of the sphere of 3440.065 NM
constexpr double kGeoNaN = std::numeric_limits<double>::quiet_NaN();
const QDateTime kGeoNow = QDateTime(QDate(2024, 5, 1), QTime(12, 0), QTimeZone::utc());

// The default date is one minute before kGeoNow, so an ETA counted from the boat's date differs
// from one counted from now. Pass std::nullopt explicitly for a boat without a date.
BoatState geoBoat(double lat, double lon, std::optional<double> sog, std::optional<double> cog,
                  std::optional<QDateTime> date = kGeoNow.addSecs(-60))
{
    BoatState boat;
    boat.lat = lat;
    boat.lon = lon;
    boat.sog = sog;
    boat.cog = cog;
    boat.date = date;
    return boat;
}

TEST(NavGeoNavigationTest, StraightAtThePointClosesAtFullSpeed)
{
    const QDateTime boatDate = kGeoNow.addSecs(-60);
    // Dividing 3 NM by the length of a degree puts the point exactly 3 NM due north: at 6 knots
    // straight towards it that takes 3 / 6 h = 30 minutes.
    const auto nav = NavGeo::navigation(geoBoat(0, 0, 6, 0, boatDate), {3 / kGeoDegreeNm, 0}, kGeoNow);
    ASSERT_TRUE(nav);
    EXPECT_NEAR(nav->distanceNm, 3, 1e-9);
    EXPECT_NEAR(nav->bearing, 0, 1e-9);
    EXPECT_NEAR(*nav->vmg, 6, 1e-12);
    EXPECT_NEAR(*nav->durationMinutes, 30, 1e-9);
    EXPECT_EQ(*nav->eta, boatDate.addSecs(30 * 60)); // from the boat's date, not from now
}

TEST(NavGeoNavigationTest, AbeamOfThePointHasAVmgButNoArrival)
{
    // The point bears 0° and the course is 90°, so the VMG is 6 × cos 90°, which floating point
    // leaves near zero rather than exactly zero. Such a VMG must not be divided into the distance.
    const auto nav = NavGeo::navigation(geoBoat(0, 0, 6, 90), {3 / kGeoDegreeNm, 0}, kGeoNow);
    ASSERT_TRUE(nav);
    ASSERT_TRUE(nav->vmg);
    EXPECT_NEAR(*nav->vmg, 0, 1e-9);
    EXPECT_FALSE(nav->durationMinutes);
    EXPECT_FALSE(nav->eta);
}

TEST(NavGeoNavigationTest, WithoutSogOnlyRangeAndBearing)
{
    const auto nav = NavGeo::navigation(geoBoat(0, 0, std::nullopt, 0), {0, 1}, kGeoNow);
    ASSERT_TRUE(nav);
    // On the equator one degree of longitude is as long as one degree of latitude, so the same
    // constant serves for an eastward leg.
    EXPECT_NEAR(nav->distanceNm, kGeoDegreeNm, 1e-9);
    EXPECT_NEAR(nav->bearing, 90, 1e-9);
    EXPECT_FALSE(nav->vmg);
    EXPECT_FALSE(nav->durationMinutes);
    EXPECT_FALSE(nav->eta);
}

TEST(NavGeoNavigationTest, NonFiniteSpeedGivesNoVmg)
{
    // A NaN speed must end up like a missing one, not as a NaN inside a filled optional.
    const auto nav = NavGeo::navigation(geoBoat(0, 0, kGeoNaN, 0), {1, 0}, kGeoNow);
    ASSERT_TRUE(nav);
    EXPECT_FALSE(nav->vmg);
}

TEST(NavGeoNavigationTest, WithoutBoatDateArrivalCountsFromNow)
{
    const auto nav = NavGeo::navigation(geoBoat(0, 0, 6, 0, std::nullopt), {3 / kGeoDegreeNm, 0}, kGeoNow);
    ASSERT_TRUE(nav && nav->eta);
    EXPECT_EQ(*nav->eta, kGeoNow.addSecs(30 * 60));
}

TEST(NavGeoNavigationTest, NoUsablePositionNoResult)
{
    BoatState noPosition;
    noPosition.sog = 5;
    EXPECT_FALSE(NavGeo::navigation(noPosition, {1, 1}, kGeoNow));
    EXPECT_FALSE(NavGeo::navigation(geoBoat(kGeoNaN, 0, 5, 0), {1, 1}, kGeoNow));
    // Latitude 91 lies outside ±90, so a bad target is refused just as a bad boat position is.
    EXPECT_FALSE(NavGeo::navigation(geoBoat(0, 0, 5, 0), {91, 1}, kGeoNow));
}

// Point i lies at (0, i) with an ETA i hours after kGeoNow. Neighbours are about 60 NM apart, so a
// boat close to one point is far from the others.
std::vector<NavigationRouteWaypoint> geoRoute(int count)
{
    std::vector<NavigationRouteWaypoint> points;
    for (int i = 0; i < count; ++i) {
        NavigationRouteWaypoint p;
        p.lat = 0;
        p.lng = i;
        p.eta = kGeoNow.addSecs(3600 * i).toString(Qt::ISODate);
        points.push_back(p);
    }
    return points;
}

struct NextIndexCase
{
    std::string name;
    std::optional<NavPoint> boat;
    std::vector<NavigationRouteWaypoint> route;
    std::optional<int> expected;
    // GoogleTest finds this overload by argument lookup and prints the case name when a case
    // fails, instead of the raw bytes of the struct.
    friend void PrintTo(const NextIndexCase &c, std::ostream *os) { *os << c.name; }
};

std::vector<NavigationRouteWaypoint> geoRouteWithBadPoint()
{
    auto route = geoRoute(5);
    // The boat in this case sits on point 0, yet no index is expected: one invalid point anywhere
    // rules out the whole route.
    route[3].lat = 95;
    return route;
}

std::vector<NavigationRouteWaypoint> geoRouteWithTwin()
{
    auto route = geoRoute(5);
    route[3] = route[1]; // equally near: the first wins
    return route;
}

class AutomaticNextIndexTest : public ::testing::TestWithParam<NextIndexCase> {};
TEST_P(AutomaticNextIndexTest, Chooses)
{
    EXPECT_EQ(NavGeo::automaticNextIndex(GetParam().boat, GetParam().route), GetParam().expected);
}
// The first two rows bracket the arrival radius: 0.2 NM from point 2 moves on to 3, 0.3 NM stays
// on 2. On the last point there is nothing to move on to, so 4 stays 4. A missing or NaN boat
// position falls back to index 0, whereas an empty route has no index at all.
INSTANTIATE_TEST_SUITE_P(NavGeo, AutomaticNextIndexTest, ::testing::Values(
    NextIndexCase{"WithinTheRadiusMovesOn", NavPoint{0.2 / kGeoDegreeNm, 2}, geoRoute(5), 3},
    NextIndexCase{"OutsideTheRadiusStays", NavPoint{0.3 / kGeoDegreeNm, 2}, geoRoute(5), 2},
    NextIndexCase{"OnTheLastPointStays", NavPoint{0, 4}, geoRoute(5), 4},
    NextIndexCase{"FirstOfEquallyNearWins", NavPoint{0.5, 1}, geoRouteWithTwin(), 1},
    NextIndexCase{"NoBoatPosition", std::nullopt, geoRoute(5), 0},
    NextIndexCase{"NaNBoatPosition", NavPoint{kGeoNaN, 2}, geoRoute(5), 0},
    NextIndexCase{"EmptyRoute", NavPoint{0, 0}, {}, std::nullopt},
    NextIndexCase{"PointBeyondThePole", NavPoint{0, 0}, geoRouteWithBadPoint(), std::nullopt}),
    [](const auto &row) { return row.param.name; });

ActiveNavigationRoute geoRouteWithEtas(const std::vector<QString> &etas)
{
    ActiveNavigationRoute route;
    for (const QString &eta : etas) {
        NavigationRouteWaypoint p;
        p.eta = eta;
        route.waypoints.push_back(p);
    }
    return route;
}

TEST(NavGeoRouteExpiredTest, ComparesTheLatestReadableEta)
{
    // A route without one readable ETA never counts as expired.
    EXPECT_FALSE(NavGeo::routeExpired(geoRouteWithEtas({QStringLiteral("hier"), QString()}), kGeoNow));
    EXPECT_TRUE(NavGeo::routeExpired(
        geoRouteWithEtas({QStringLiteral("2024-05-01T11:00:00Z"), QStringLiteral("2024-05-01T11:59:59Z"),
                          QStringLiteral("illisible")}),
        kGeoNow));
    // An ETA equal to now is not yet past; the comparison is strict.
    EXPECT_FALSE(NavGeo::routeExpired(geoRouteWithEtas({QStringLiteral("2024-05-01T12:00:00Z")}), kGeoNow));
    // The latest ETA comes first here, so taking the last element instead of the maximum would
    // fail.
    EXPECT_FALSE(NavGeo::routeExpired(
        geoRouteWithEtas({QStringLiteral("2024-05-01T13:00:00.000Z"), QStringLiteral("2024-05-01T11:00:00Z")}),
        kGeoNow));
    EXPECT_FALSE(NavGeo::routeExpired(ActiveNavigationRoute{}, kGeoNow));
}

} // namespace
